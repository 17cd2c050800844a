// The summary a note is listed and searched by, and the note's save checks.
#include "notes/Notes.h"

#include "TestDb.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
}

// The 240 limit counts GBK bytes: two for a Chinese character, one for an ASCII letter, so 300
// Chinese characters are cut to 120 and 250 letters to 240. In the edge case 119 characters take
// 238 bytes and "a" makes 239. The next one would need 241, and the cut ends there: the "b" behind
// it is not pulled forward, although one byte is left. Plain spaces, CR and LF are dropped before
// the cut, while the full-width space stays.
TEST(NoteSummary, squeezesAndCutsAt240GbkBytes)
{
    const QString chinese300 = QString(300, QChar(0x4E2D)); // 中
    const QString ascii250 = QString(250, QLatin1Char('a'));
    // 119 Chinese (238 bytes) then "ab": 240 bytes; a Chinese after 239 does not fit.
    const QString edge = QString(119, QChar(0x4E2D)) + u("a中b");
    const struct {
        QString text;
        QString summary;
    } cases[] = {
        { u("早上 跑步\r\n中午 吃饭\n晚上 看书"), u("早上跑步中午吃饭晚上看书") },
        { u("一\r二\n三"), u("一二三") },
        { u("全角　空格 保留"), u("全角　空格保留") },
        { chinese300, QString(120, QChar(0x4E2D)) },
        { ascii250, QString(240, QLatin1Char('a')) },
        { edge, QString(119, QChar(0x4E2D)) + u("a") },
        { QString(119, QChar(0x4E2D)) + u("ab"), QString(119, QChar(0x4E2D)) + u("ab") },
        { u(""), u("") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteSummary(c.text), c.summary) << c.text.toStdString();
}

class NoteSaving : public ::testing::Test {
protected:
    TestDb db;
    void SetUp() override { db.openBook(u("我家")); }
};

TEST_F(NoteSaving, checksInOrderAndBlankTitlesCountAsEmpty)
{
    // The first row lacks member, title and text at once, so its message proves that the member is
    // checked first.
    const struct {
        NoteValues note;
        const char* message;
        Field field;
    } cases[] = {
        { { 0, u("2026-12-20"), u(""), u(""), u("") }, "家庭成员 不能为空！请重新选择！", Field::Member },
        { { 0, u("2026-12-20"), u("爸爸"), u("   "), u("x") }, "标题 不能为空！请重新录入！", Field::Title },
        { { 0, u("2026-12-20"), u("爸爸"), u("标题"), u("") }, "内容 不能为空！请重新录入！", Field::Text },
    };
    // Copied by value because the array is const and saveNote writes the new ID into the note it
    // is given.
    for (auto c : cases) {
        const Checked refused = saveNote(c.note, u("我家"));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, u(c.message));
        EXPECT_EQ(refused->field, c.field);
    }
    EXPECT_EQ(db.rows(u("SELECT COUNT(*) FROM UThing")), QStringList { u("0") });
}

TEST_F(NoteSaving, newEditAndDelete)
{
    NoteValues note { 0, u("2026-12-20"), u("爸爸"), u("50% 的_通配"), u("第一行 A\n第二行 B") };
    ASSERT_EQ(saveNote(note, u("我家")), std::nullopt);
    ASSERT_GT(note.id, 0);
    EXPECT_EQ(db.rows(u("SELECT BName, TDate, FName, Title, Detail, Summary FROM UThing")),
              QStringList { u("我家|2026-12-20|爸爸|50% 的_通配|第一行 A\n第二行 B|第一行A第二行B") });
    // The note now carries its ID, so the next save updates that row instead of adding one. The
    // other book's name passed with it does not move the note: BName stays as first saved.
    note.title = u("改过");
    note.date = u("2026-12-01");
    ASSERT_EQ(saveNote(note, u("别的账簿")), std::nullopt);
    EXPECT_EQ(db.rows(u("SELECT BName, TDate, Title FROM UThing")), QStringList { u("我家|2026-12-01|改过") });
    const std::optional<NoteValues> loaded = loadNote(note.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->text, note.text);
    deleteNote(note.id);
    EXPECT_FALSE(loadNote(note.id));
}
