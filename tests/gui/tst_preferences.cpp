// The three preference dialogs: sort codes, default items and switches, and
// the reminder sound.
#include "masterdata/ui/DefaultsDialog.h"
#include "masterdata/ui/SortSettingsDialog.h"
#include "masterdata/ui/SoundSettingsDialog.h"

#include "GuiTestBase.h"
#include "store/ui/LookupCombo.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// Decodes the literal as UTF-8, so Chinese SQL text, captions and paths come out the same whatever
// the locale.
QString s(const char* text) { return QString::fromUtf8(text); }

// Recorded messages are compared as title, bar and text, so an expected message is this prefix
// followed by its wording.
const QString kInfo = kAppTitle + QLatin1Char('|');

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("preferences-") + QString::fromUtf8(name)); }


// Object names of the checked radios across both groups. Sorting makes the result independent of
// widget order, and RadioJZPX names come before RadioPX names. A group with no selection adds
// nothing, so one stray code leaves a single name.
QStringList checkedRadios(QWidget* dialog)
{
    QStringList names;
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->isChecked())
            names << radio->objectName();
    names.sort();
    return names;
}

// The values are spliced into the statement as SQL text, so they must be fourteen literals in
// column order: six names, then eight switches. Only the book name is bound. BPassKG and BPass get
// fixed values so that a later query can show whether a save left them alone.
void smrxRow(const char* book, const char* values)
{
    Database::exec(s("INSERT INTO SMRX (BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, "
                     "D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T) VALUES (?, 1, 'kept', %1)").arg(s(values)),
                   {s(book)});
}

// What the sound dialog asked of the player and the file dialog.
class RecordingPlayer final : public Sound, public Files {
public:
    // Sound and file dialog calls share one list, so a comparison also checks their order.
    QStringList log;
    // The path openFile hands back, in place of a user's choice. It starts as a null string and
    // must be set before the open button is clicked.
    QString answer;
    void play(const QString& file) override { log << s("play ") + file; }
    void stop() override { log << s("stop"); }
    QString openFile(const QString& title, const QString& filter, const QString&) override
    {
        log << s("open ") + title + s(" ") + filter;
        return answer;
    }
    // This and folder return a null string and add nothing to the log.
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
};

// Makes the parent folder first, because QFile does not create missing directories. The file is
// flushed and closed when it goes out of scope, so its contents are on disk once this returns.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY records it and leaves this helper only; the calling test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker differs from the contents the tests write, so a lost file shows up in a comparison as
// missing and not as empty.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TstPreferences : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a _data slot with the slot of the same name and runs that one once per row.
    // Column names and types must match the QFETCH calls.
    void sortSettingsSaveAndEndTheProgram_data();
    void sortSettingsSaveAndEndTheProgram();
    void sortSettingsExitWritesNothing();
    void defaultsShowTheStoredRow();
    void defaultsSaveWithEmptyTickedReachesTheOpenBook();
    void defaultsWithoutARowStartBlank();
    void soundPlaysOnlyFilesThatExist();
    void soundReplace();
    void soundReplaceRefusals_data();
    void soundReplaceRefusals();
};

void TstPreferences::sortSettingsSaveAndEndTheProgram_data()
{
    // storedPick goes into thePX and the RadioPX group, storedRecord into theJZPX and the
    // RadioJZPX group. The saved column joins them in that order, so 2|4 means thePX 2 and theJZPX
    // 4.
    QTest::addColumn<int>("storedPick");
    QTest::addColumn<int>("storedRecord");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("saved");
    // Saving without a click must write back what was loaded: 5 and 3 stay 5|3.
    QTest::newRow("new book") << 5 << 3 << QStringList{s("RadioJZPX3"), s("RadioPX5")} << QStringList() << s("5|3");
    QTest::newRow("both changed") << 5 << 3 << QStringList{s("RadioJZPX3"), s("RadioPX5")}
                                  << QStringList{s("RadioPX2"), s("RadioJZPX4")} << s("2|4");
    // A code that is no option shows no selection and is saved as it was.
    QTest::newRow("stray pick code") << 0 << 2 << QStringList{s("RadioJZPX2")} << QStringList{s("RadioJZPX1")}
                                     << s("0|1");
    // The mirror case: 7 matches no record option, so only RadioPX4 is checked, and the untouched
    // 7 is saved again.
    QTest::newRow("stray record code") << 4 << 7 << QStringList{s("RadioPX4")} << QStringList() << s("4|7");
}

void TstPreferences::sortSettingsSaveAndEndTheProgram()
{
    QFETCH(int, storedPick);
    QFETCH(int, storedRecord);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, clicks);
    QFETCH(QString, saved);
    GuiFixture f;
    // A second book that is not the current one. Its row shows whether the save reaches beyond the
    // open book.
    f.db.openBook(s("乙"));
    f.db.openBook(s("我家账簿"));
    // The codes are stored before the dialog is built, since the radios are expected to reflect
    // them.
    Database::exec(s("UPDATE SBook SET thePX = ?, theJZPX = ? WHERE BName = '我家账簿'"), {storedPick, storedRecord});
    SortSettingsDialog dialog(f.context);
    dialog.show();
    shot(&dialog, "SZ_PX");
    QCOMPARE(dialog.windowTitle(), s("我家账簿 排序设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupPX")->title(), s("下拉选择排序设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupJZPX")->title(), s("记账列表排序设置"));
    QCOMPARE(child<QRadioButton>(&dialog, "RadioPX5")->text(), s("不排序"));
    QCOMPARE(child<QRadioButton>(&dialog, "RadioJZPX3")->text(), s("按顺序降序"));
    checkLabelsNameFields(&dialog, {});
    QCOMPARE(checkedRadios(&dialog), shown);

    for (const QString& name : clicks)
        QVERIFY(clickEnabled(&dialog, name.toLatin1().constData()));
    QVERIFY(clickEnabled(&dialog, "ButSave"));
    QCOMPARE(f.seams.messages, QStringList{kInfo + s("我家账簿 排序设置 保存成功，请重新打开竹桥宝！")});
    // Saving ends the program exactly once, which fits the message asking the user to open it
    // again.
    QCOMPARE(f.hooks.ended, 1);
    QVERIFY(!dialog.isVisible());
    // Ordered by ID, the book opened first comes first; it must still hold 5|3 whatever was saved
    // for the other.
    QCOMPARE(f.db.rows(s("SELECT BName, thePX, theJZPX FROM SBook ORDER BY ID")),
             (QStringList{s("乙|5|3"), s("我家账簿|") + saved}));
    QVERIFY(f.seams.clean());
}

void TstPreferences::sortSettingsExitWritesNothing()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    SortSettingsDialog dialog(f.context);
    dialog.show();
    // Makes an unsaved change first, so the exit has something to discard. The stored codes must
    // still read 5|3 afterwards.
    QVERIFY(clickEnabled(&dialog, "RadioPX1"));
    QVERIFY(clickEnabled(&dialog, "ButExit"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.hooks.ended, 0);
    QCOMPARE(f.db.rows(s("SELECT thePX, theJZPX FROM SBook")), QStringList{s("5|3")});
    QVERIFY(f.seams.messages.isEmpty());
}

namespace {

// Book 甲 with two members, an enabled and a disabled account, one entry of
// each list, and an SMRX row whose expense default is no longer listed.
void seedLists(GuiFixture& f)
{
    f.db.openBook(s("甲"));
    for (const char* sql : {"INSERT INTO SFamily (FName, BName) VALUES ('爸爸', '甲')",
                            "INSERT INTO SFamily (FName, BName) VALUES ('妈妈', '甲')",
                            "INSERT INTO SAccount (AName, BName, theState) VALUES ('现金', '甲', '启用')",
                            "INSERT INTO SAccount (AName, BName, theState) VALUES ('旧卡', '甲', '停用')",
                            "INSERT INTO InD (IName, BName, theState) VALUES ('工资', '甲', '启用')",
                            "INSERT INTO OutD (OName, BName, theState) VALUES ('食品', '甲', '启用')",
                            "INSERT INTO TD (TName, BName, theState) VALUES ('股票', '甲', '启用')",
                            "INSERT INTO PD (PName, BName, theState) VALUES ('张三', '甲', '启用')"})
        Database::exec(s(sql));
    // Covers three cases at once: a name missing from its list (已删除), an empty name for the
    // investment type, and a switch stored as -1, which must count as on.
    smrxRow("甲", "'妈妈', '现金', '工资', '已删除', '', '张三', 0, 1, 0, 0, 0, -1, 1, 0");
}

// Same order as the name columns FName to PName in smrxRow, so expected lists can be read by
// position.
const char* const kLookups[] = {"DBComFamily", "DBComAccount", "DBComInType", "DBComOutType", "DBComTZType", "DBComPType"};
// Same order as the switch columns D_I to TX_T, so character n of switchStates belongs to the nth
// switch value of a row.
const char* const kSwitches[] = {"CheckD_I", "CheckD_O", "CheckD_C", "CheckD_B", "CheckD_D", "CheckD_T", "CheckTX_M", "CheckTX_T"};

// A blank lookup still takes its place as an empty string, so the list keeps one entry per name in
// kLookups.
QStringList lookupTexts(QWidget* dialog)
{
    QStringList texts;
    for (const char* name : kLookups)
        texts << child<LookupCombo>(dialog, name)->text();
    return texts;
}

// One digit per switch, 1 for checked, in kSwitches order.
QString switchStates(QWidget* dialog)
{
    QString states;
    for (const char* name : kSwitches)
        states += child<QCheckBox>(dialog, name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

void TstPreferences::defaultsShowTheStoredRow()
{
    GuiFixture f;
    seedLists(f);
    DefaultsDialog dialog(f.context);
    dialog.show();
    shot(&dialog, "MRX");
    QCOMPARE(dialog.windowTitle(), s("甲 默认项设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupDefaults")->title(), s("甲 默认项设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupDisplay")->title(), s("显示设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupReminder")->title(), s("甲 计划提醒设置"));
    checkLabelsNameFields(&dialog, {s("家庭成员："), s("账户名称："), s("收入类别："), s("支出类别："), s("投资类别："),
                         s("往来人员：")});
    // A stored name that is no longer listed shows nothing.
    QCOMPARE(lookupTexts(&dialog), (QStringList{s("妈妈"), s("现金"), s("工资"), QString(), QString(), s("张三")}));
    // Two accounts are seeded, but 旧卡 is 停用, which leaves 现金 alone.
    QCOMPARE(child<LookupCombo>(&dialog, "DBComAccount")->count(), 1); // enabled accounts only
    // The stored values 0, 1, 0, 0, 0, -1, 1, 0 become 01000110; the -1 reads as checked.
    QCOMPARE(switchStates(&dialog), s("01000110"));
    QCOMPARE(child<QCheckBox>(&dialog, "CheckTX_M")->text(), s("打开软件播放计划提醒音乐"));
    // The 空 boxes are found by caption and must start unticked, even for the investment type,
    // whose stored name is empty.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == s("空"))
            QVERIFY(!box->isChecked());
    // Eight switches plus six 空 boxes, as many as there are lookups.
    QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 14);
}

void TstPreferences::defaultsSaveWithEmptyTickedReachesTheOpenBook()
{
    GuiFixture f;
    seedLists(f);
    // Another book's row with every name and switch filled, so a save that touched it would show
    // in the final query.
    smrxRow("乙", "'x', 'x', 'x', 'x', 'x', 'x', 1, 1, 1, 1, 1, 1, 1, 1");
    DefaultsDialog dialog(f.context);
    dialog.show();
    // The account stays shown but 空 wins; the expense default gets a name.
    QVERIFY(clickEnabled(&dialog, "CheckEmptyAccount"));
    QVERIFY(clickEnabled(&dialog, "CheckEmptyPType"));
    QVERIFY(typeInto(&dialog, s("支出类别："), s("食品")));
    QVERIFY(typeInto(&dialog, s("投资类别："), s("股票")));
    // Four clicks toggle from 01000110: D_I goes on, D_O off, TX_M off and TX_T on, giving
    // 10000101. D_T is left alone, yet its stored -1 is expected back as 1.
    QVERIFY(clickEnabled(&dialog, "CheckD_I"));
    QVERIFY(clickEnabled(&dialog, "CheckD_O"));
    QVERIFY(clickEnabled(&dialog, "CheckTX_M"));
    QVERIFY(clickEnabled(&dialog, "CheckTX_T"));
    // Ticking 空 does not clear the visible name; the difference appears only in the saved row,
    // where AName is empty.
    QCOMPARE(child<LookupCombo>(&dialog, "DBComAccount")->text(), s("现金"));
    QVERIFY(clickEnabled(&dialog, "ButSave"));

    QCOMPARE(f.seams.messages, QStringList{kInfo + s("甲 默认项设置 保存成功！")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The comparison in ORDER BY yields 0 for 甲 and 1 for 乙, so the open book comes first. The
    // kept password columns show that the save updates the row without resetting its other fields.
    QCOMPARE(f.db.rows(s("SELECT BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, D_I, D_O, D_C, "
                         "D_B, D_D, D_T, TX_M, TX_T FROM SMRX ORDER BY BName = '乙'")),
             (QStringList{s("甲|1|kept|妈妈||工资|食品|股票||1|0|0|0|0|1|0|1"),
                          s("乙|1|kept|x|x|x|x|x|x|1|1|1|1|1|1|1|1")}));
    // The open book has them now, without a restart.
    const BookState& st = f.db.state;
    QCOMPARE((QStringList{st.FName, st.AName, st.IName, st.OName, st.TName, st.PName}),
             (QStringList{s("妈妈"), QString(), s("工资"), s("食品"), s("股票"), QString()}));
    QCOMPARE((QList<bool>{st.D_I, st.D_O, st.D_C, st.D_B, st.D_D, st.D_T, st.TX_M, st.TX_T}),
             (QList<bool>{true, false, false, false, false, true, false, true}));
    QVERIFY(f.seams.clean());
}

void TstPreferences::defaultsWithoutARowStartBlank()
{
    GuiFixture f;
    seedLists(f);
    // seedLists already added a row for this book, so this makes a second one.
    smrxRow("甲", "'爸爸', '', '', '', '', '', 1, 1, 1, 1, 1, 1, 1, 1");
    DefaultsDialog dialog(f.context);
    dialog.show();
    // Two rows for the book: which one holds is unknown, so none is shown.
    QCOMPARE(lookupTexts(&dialog), QStringList(6, QString()));
    QCOMPARE(switchStates(&dialog), s("00000000"));
    QVERIFY(clickEnabled(&dialog, "ButExit"));
    QCOMPARE(f.db.rows(s("SELECT count(*) FROM SMRX WHERE FName = '爸爸'")), QStringList{s("1")});
    QVERIFY(f.seams.messages.isEmpty());
}

void TstPreferences::soundPlaysOnlyFilesThatExist()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    RecordingPlayer player;
    // One object serves as both player and file dialog, so their calls land in the same log. The
    // seams are set before the dialog is built from the context.
    f.context.seams.sound = &player;
    f.context.seams.files = &player;
    const QString sound = f.db.folder() + s("/Music/1.mp3");
    SoundSettingsDialog dialog(f.context);
    dialog.show();
    shot(&dialog, "Sound");
    QCOMPARE(dialog.windowTitle(), s("计划提醒声音设置"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupCurrent")->title(), s("当前声音"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupNew")->title(), s("更换声音"));
    checkLabelsNameFields(&dialog, {s("声音路径：")});
    auto* current = child<QLineEdit>(&dialog, "EditCurrent");
    // The field shows native separators, while the player is later expected to receive the path
    // with forward slashes.
    QCOMPARE(current->text(), QDir::toNativeSeparators(sound));
    QVERIFY(current->isReadOnly());

    // No sound file has been written yet and no new one chosen. Both buttons are enabled, but
    // clicking them must not reach the player.
    QVERIFY(clickEnabled(&dialog, "ButPlay"));
    QVERIFY(clickEnabled(&dialog, "ButListen"));
    QVERIFY(player.log.isEmpty());

    // The file appears while the dialog is already open, and the next click on ButPlay plays it,
    // so existence has to be checked at click time.
    write(sound, "old");
    // The name has a space and Chinese characters, so the path must survive the trip through the
    // field and back to the player.
    const QString other = f.db.folder() + s("/其它 声音.mp3");
    write(other, "new");
    player.answer = other;
    QVERIFY(clickEnabled(&dialog, "ButOpen"));
    QCOMPARE(child<QLineEdit>(&dialog, "EditNew")->text(), QDir::toNativeSeparators(other));
    QVERIFY(clickEnabled(&dialog, "ButPlay"));
    QVERIFY(clickEnabled(&dialog, "ButListen"));
    // Choosing a file plays nothing by itself. ButPlay then uses the current sound and ButListen
    // the newly chosen one.
    QCOMPARE(player.log, (QStringList{s("open 打开声音文件 mp3文件|*.mp3"), s("play ") + sound, s("play ") + other}));
    QVERIFY(f.seams.messages.isEmpty());
}

void TstPreferences::soundReplace()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    RecordingPlayer player;
    f.context.seams.sound = &player;
    const QString sound = f.db.folder() + s("/Music/1.mp3");
    write(sound, "old");
    const QString other = f.db.folder() + s("/new.mp3");
    write(other, "new sound");
    SoundSettingsDialog dialog(f.context);
    dialog.show();
    // Fills the field directly, so this test needs no file dialog.
    child<QLineEdit>(&dialog, "EditNew")->setText(other);
    QVERIFY(clickEnabled(&dialog, "ButReplace"));
    // Replacing stops playback and does not start the new sound.
    QCOMPARE(player.log, QStringList{s("stop")});
    QCOMPARE(f.seams.messages, QStringList{kInfo + s("替换成功！")});
    QVERIFY(child<QLineEdit>(&dialog, "EditNew")->text().isEmpty());
    QCOMPARE(read(sound), QByteArray("new sound"));
    // The folder must end up with the one sound file, with no temporary or backup copy beside it.
    QCOMPARE(QDir(f.db.folder() + s("/Music")).entryList(QDir::Files), QStringList{s("1.mp3")});
    QVERIFY(f.seams.clean());
}

void TstPreferences::soundReplaceRefusals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << s("请打开声音文件！");
    // Three spaces count as no path and get the same message as an empty field.
    QTest::newRow("blank") << s("   ") << s("请打开声音文件！");
    QTest::newRow("missing") << s("/no/such/file.mp3") << s("替换失败！");
    // A placeholder: the real path lies in the fixture's folder, which does not exist yet when the
    // rows are built. The test swaps it in.
    QTest::newRow("a folder") << s("<folder>") << s("替换失败！");
}

void TstPreferences::soundReplaceRefusals()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    GuiFixture f;
    f.db.openBook(s("甲"));
    RecordingPlayer player;
    f.context.seams.sound = &player;
    const QString sound = f.db.folder() + s("/Music/1.mp3");
    write(sound, "old");
    if (typed == s("<folder>"))
        typed = f.db.folder() + s("/Music");
    SoundSettingsDialog dialog(f.context);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    child<QLineEdit>(&dialog, "EditNew")->setText(typed);
    QVERIFY(clickEnabled(&dialog, "ButReplace"));
    // The player is stopped even when the replacement is then refused.
    QCOMPARE(player.log, QStringList{s("stop")});
    QCOMPARE(f.seams.messages, QStringList{kInfo + message});
    // After a refusal the focus is on the open button and the typed path stays in the field, ready
    // for another try.
    QCOMPARE(dialog.focusWidget(), child<QWidget>(&dialog, "ButOpen"));
    QCOMPARE(child<QLineEdit>(&dialog, "EditNew")->text(), typed);
    // A refused replacement must leave the old sound intact and add no file next to it.
    QCOMPARE(read(sound), QByteArray("old"));
    QCOMPARE(QDir(f.db.folder() + s("/Music")).entryList(QDir::Files), QStringList{s("1.mp3")});
}

// Supplies main with an application object and runs the test slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstPreferences)
#include "tst_preferences.moc"
