/*
 * Keeps the diary's notes in UThing and describes their list, search, export and print as data.
 * Saving checks the note, derives a squeezed summary from the full text and writes both. The list
 * and the content filter work on the summary, while loading and printing take the full text. Since
 * the summary is derived, code that writes Detail has to write Summary with it.
 */
#include "notes/Notes.h"

#include "store/Database.h"
#include "store/TextLimits.h"

#include <QStringEncoder>

namespace zqb {

namespace {

// The limit counts bytes, not characters: 120 common Chinese characters or 240 ASCII ones fill it.
constexpr qsizetype kSummaryBytes = 240;

// Bytes of one character in GBK: one for ASCII, two for the rest (four for
// the few that only GB18030 has).
qsizetype gbkBytes(QStringView character, QStringEncoder& gbk)
{
    if (character.size() == 1 && character.front().unicode() < 0x80)
        return 1;
    // Without a GB18030 codec the width is estimated: two bytes for a single UTF-16 unit, four for
    // a surrogate pair.
    if (!gbk.isValid())
        return character.size() == 1 ? 2 : 4;
    const QByteArray bytes = gbk.encode(character);
    return bytes.isEmpty() ? 2 : bytes.size();
}

} // namespace

QString noteSummary(const QString& text)
{
    // The first pass drops line breaks and blanks, so they use up none of the limit; the second
    // copies characters until the next one would pass it. Tabs are kept.
    QString squeezed;
    squeezed.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char(' ') && c != QChar::LineSeparator
            && c != QChar::ParagraphSeparator)
            squeezed += c;
    QString summary;
    qsizetype bytes = 0;
    // Stateless, because characters are encoded one at a time and nothing may carry over from the
    // one before.
    QStringEncoder gbk("GB18030", QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < squeezed.size();) {
        // A surrogate pair is taken as one character, so the cut cannot fall between its halves; a
        // high surrogate at the very end counts as a single unit.
        const qsizetype width = squeezed.at(i).isHighSurrogate() && i + 1 < squeezed.size() ? 2 : 1;
        const QStringView character = QStringView(squeezed).mid(i, width);
        bytes += gbkBytes(character, gbk);
        // With 239 bytes taken, a two-byte character makes 241 and is left out whole. The loop
        // ends there, even if a one-byte character follows.
        if (bytes > kSummaryBytes)
            break;
        summary += character;
        i += width;
    }
    return summary;
}

std::optional<NoteValues> loadNote(qint64 id)
{
    // The columns stand in the order of the NoteValues fields after id, which are filled by
    // position below.
    const QList<QStringList> rows = Database::rows(
        QStringLiteral("SELECT TDate, FName, Title, Detail FROM UThing WHERE ID = ?"), { id });
    if (rows.isEmpty())
        return std::nullopt;
    const QStringList& r = rows.first();
    return NoteValues { id, r.at(0), r.at(1), r.at(2), r.at(3) };
}

Checked saveNote(NoteValues& note, const QString& book)
{
    if (note.member.trimmed().isEmpty())
        return Refusal { QStringLiteral("家庭成员 不能为空！请重新选择！"), Field::Member };
    if (note.title.trimmed().isEmpty())
        return Refusal { QStringLiteral("标题 不能为空！请重新录入！"), Field::Title };
    // Tested untrimmed, unlike member and title: a text of line breaks or blanks is accepted.
    if (note.text.isEmpty())
        return Refusal { QStringLiteral("内容 不能为空！请重新录入！"), Field::Text };
    const QString summary = noteSummary(note.text);
    // The id written back turns a second save of the same NoteValues into an update. The update
    // leaves BName alone, so an edited note stays in its book.
    if (note.id == 0) {
        Database::exec(QStringLiteral("INSERT INTO UThing (BName, TDate, FName, Title, Detail, Summary) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       { book, note.date, note.member.trimmed(), note.title, note.text, summary });
        note.id = Database::lastInsertId();
    } else {
        Database::exec(QStringLiteral("UPDATE UThing SET TDate = ?, FName = ?, Title = ?, Detail = ?, Summary = ? "
                                      "WHERE ID = ?"),
                       { note.date, note.member.trimmed(), note.title, note.text, summary, note.id });
    }
    return std::nullopt;
}

void deleteNote(qint64 id)
{
    Database::exec(QStringLiteral("DELETE FROM UThing WHERE ID = ?"), { id });
}

ListQuery noteListQuery()
{
    // The hidden Detail column is there for NoteQueryWindow, whose export reads the full text from
    // the grid under that name.
    ListQuery q;
    q.from = QStringLiteral("UThing");
    q.columns = { { QStringLiteral("账薄名称"), QStringLiteral("BName"), Column::Text, true },
                  { QStringLiteral("日期"), QStringLiteral("TDate"), Column::Date },
                  { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name },
                  { QStringLiteral("标题"), QStringLiteral("Title"), Column::Name },
                  { QStringLiteral("内容"), QStringLiteral("Summary"), Column::Text, false, 480 },
                  { QStringLiteral("Detail"), QStringLiteral("Detail"), Column::Text, true },
                  { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true } };
    return q;
}

const QuerySpec& noteQuery()
{
    // Built on the first call and shared afterwards; the returned reference stays valid while the
    // program runs.
    static const QuerySpec spec = [] {
        QuerySpec q;
        q.objectName = QStringLiteral("TfrmUThing_Q");
        q.caption = QStringLiteral("记事查询");
        q.base = noteListQuery();
        const auto row = [](const char* caption, FilterSpec::Kind kind, const char* expression, const char* name) {
            return filterRow(QString::fromUtf8(caption), kind, QString::fromLatin1(expression), QString::fromLatin1(name));
        };
        FilterSpec dates = row("记事日期", FilterSpec::DateRange, "TDate", "Date");
        dates.ticked = true;
        FilterSpec member = row("家庭成员", FilterSpec::Pick, "FName", "Family");
        member.pick = PickKind::Family;
        member.maxLength = kMaxNameLength;
        // The content filter looks at Summary, so it matches words within the cut and as they
        // stand there, without blanks between them.
        q.filters = { dates, member, row("标        题", FilterSpec::Contains, "Title", "Title"),
                      row("内        容", FilterSpec::Contains, "Summary", "Summary") };
        q.sorts = { { QStringLiteral("日期"), QStringLiteral("TDate"), Column::Date },
                    { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name },
                    { QStringLiteral("标题"), QStringLiteral("Title"), Column::Name },
                    { QStringLiteral("内容"), QStringLiteral("Summary"), Column::Text } };
        q.countLabel = QStringLiteral("记录：");
        q.sumLabels.clear();
        q.excel.word = QStringLiteral("-记事表");
        // 内容 has to stay the last column: NoteQueryWindow::excelReport() overwrites the last one
        // with the full text.
        q.excel.columns = { { QStringLiteral("日期"), 10 }, { QStringLiteral("家庭成员"), 12 },
                            { QStringLiteral("标题"), 30 }, { QStringLiteral("内容"), 60, ExcelKind::Text, true } };
        QueryPrint print;
        print.from = QStringLiteral("UThing");
        print.layout.titleWord = QStringLiteral("记事报表");
        print.layout.totals = false;
        print.layout.columns = { { QStringLiteral("序号"), QStringLiteral("ID"), false, false, 0.5 },
                                 { QStringLiteral("记事日期"), QStringLiteral("TDate"), false, false, 1 },
                                 { QStringLiteral("家庭成员"), QStringLiteral("FName"), false, false, 1 },
                                 { QStringLiteral("标题"), QStringLiteral("Title"), false, false, 2 },
                                 { QStringLiteral("内容"), QStringLiteral("Detail"), false, false, 6 } };
        q.print = print;
        return q;
    }();
    return spec;
}

} // namespace zqb
