// Sheets written by a real spreadsheet program and by openpyxl (see
// fixtures/make_fixtures.py) are read by heading whatever their format, and
// a sheet is booked whole, exactly as if entered, or not at all. Small
// sheets built byte by byte (fixtures/make_shapes.py) hold dates, formulas
// and gaps that must read as the spreadsheet shows them, and hostile shapes
// that must be refused with a message.
#include "import/Import.h"

#include "TestDb.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QString fixture(const QString& name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/") + name);
}

Sheet read(const QString& name)
{
    SheetResult result = readSheet(fixture(name));
    EXPECT_TRUE(result.sheet) << result.error.toStdString();
    return result.sheet.value_or(Sheet {});
}

// date|category|account|to|member|amount|remark of each prepared row.
QStringList describe(const PreparedImport& prepared)
{
    QStringList out;
    for (const RecordValues& r : prepared.rows)
        out << QStringList { r.date, r.category, r.account, r.toAccount, r.member, r.amount,
                             QString::number(r.remark.size()) }
                   .join(u'|');
    return out;
}

struct KindFile {
    const ImportKind* kind;
    const char* stem;
    QStringList expected;
};

const QString kLong = QStringLiteral("60");

std::vector<KindFile> kindFiles()
{
    const QStringList named = { u("2024-04-30|%1|工资卡||爸爸|1200.5|60"), u("2024-05-01|%12|现金||妈妈|300|3"),
                                u("2024-05-03|%1|工资卡||爸爸|0|0") };
    const auto with = [&](const char* name) {
        QStringList rows;
        for (const QString& r : named)
            rows << QString(r).replace(u("%12"), u(name) + u("2")).replace(u("%1"), u(name));
        return rows;
    };
    return {
        { &incomeImport(), "income", with("工资") },
        { &expenseImport(), "expense", with("餐饮") },
        { &debtImport(), "debt", with("张三") },
        { &creditImport(), "credit", with("李四") },
        { &investmentImport(), "investment", with("基金") },
        { &transferImport(), "transfer",
          { u("2024-04-30||现金|工资卡|爸爸|1200.5|60"), u("2024-05-01||工资卡|现金|妈妈|300|2"),
            u("2024-05-03||现金|零钱|爸爸|0|0") } },
    };
}

} // namespace

TEST(SheetImport, everyKindReadsTheSameFromEveryFormat)
{
    for (const KindFile& k : kindFiles()) {
        for (const char* suffix : { ".xlsx", "-calc.xlsx", ".xls", ".ods" }) {
            const QString file = QString::fromLatin1(k.stem) + QString::fromLatin1(suffix);
            SCOPED_TRACE(file.toStdString());
            const Sheet sheet = read(file);
            EXPECT_EQ(sheet.headings, k.kind->headings);
            const PreparedImport prepared = prepareImport(*k.kind, sheet);
            EXPECT_EQ(prepared.refusal, QString());
            EXPECT_EQ(describe(prepared), k.expected);
        }
    }
}

TEST(SheetImport, otherFilesReadByHeadingAndSkipBlankRows)
{
    // Columns in another order, an amount with a thousands separator, and
    // formatted empty rows below the record.
    EXPECT_EQ(describe(prepareImport(incomeImport(), read(u("income-reordered.xlsx")))),
              QStringList { u("2024-06-01|奖金|现金||爸爸|1234.56|0") });
    // The extension in capitals, and both encodings of a comma-separated file.
    EXPECT_EQ(read(u("INCOME-CAPS.XLSX")).rows.size(), 3);
    for (const char* csv : { "income-utf8.csv", "income-gbk.csv" }) {
        const QStringList rows = describe(prepareImport(incomeImport(), read(u(csv))));
        EXPECT_EQ(rows, QStringList { u("2024-05-01|工资|现金||爸爸|100|4") }) << csv;
    }
}

TEST(SheetImport, unreadableFilesAreSaidOnOpening)
{
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        { "not-a-sheet.xlsx", "无法打开文件 not-a-sheet.xlsx，它不是可以读取的电子表格，或已损坏、被其它程序占用！" },
        { "no-sheet1.xlsx", "文件 no-sheet1.xlsx 中没有名为 Sheet1 的工作表！" },
        { "missing.xls", "无法打开文件 missing.xls，它不是可以读取的电子表格，或已损坏、被其它程序占用！" },
        { "make_fixtures.py", "无法打开文件 make_fixtures.py，它不是可以读取的电子表格，或已损坏、被其它程序占用！" },
    };
    for (const auto& c : cases) {
        const SheetResult result = readSheet(fixture(u(c.file)));
        EXPECT_FALSE(result.sheet) << c.file;
        EXPECT_EQ(result.error, u(c.error));
    }
}

TEST(SheetImport, datesFormulasAndGapsReadAsTheSpreadsheetShowsThem)
{
    const struct {
        const char* file;
        QStringList rows;
    } cases[] = {
        // The 1904 date system: by a date format of the file's own, a
        // built-in one, and a bare serial in the date column.
        { "income-1904.xlsx",
          { u("2024-04-30|工资|现金||爸爸|88.5|0"), u("2024-05-01|奖金|现金||爸爸|10|0"),
            u("2024-05-02|奖金|现金||爸爸|1|0") } },
        // Computed values: amount =G2*H2, a text formula as category, and a
        // remark whose characters run on in a second record.
        { "income-formula.xls", { u("2024-04-30|工资|现金||爸爸|102|40") } },
        { "income-formula.ods", { u("2024-05-01|工资|现金||爸爸|102|6"), u("2024-05-02|工资|现金||妈妈|5|0") } },
        // Blank rows between the records, whatever stands in them.
        { "income-gap.xlsx",
          { u("2024-05-01|工资|现金||爸爸|100|0"), u("2024-05-02|工资|现金||爸爸|200|0"),
            u("2024-05-03|工资|现金||爸爸|300|0"), u("2024-05-04|工资|现金||爸爸|400|0") } },
        { "income-gap.xls",
          { u("2024-05-01|现金|现金||爸爸|10|0"), u("2024-05-02|现金|现金||爸爸|20|0"),
            u("2024-05-03|现金|现金||爸爸|30|0") } },
        // One value in the last column on 20,000 rows, under no heading.
        { "last-column.xlsx", {} },
    };
    for (const auto& c : cases) {
        const PreparedImport prepared = prepareImport(incomeImport(), read(u(c.file)));
        EXPECT_EQ(prepared.refusal, QString()) << c.file;
        EXPECT_EQ(describe(prepared), c.rows) << c.file;
    }
    // The paragraph text of an .ods cell: its spaces and spans, not its note.
    EXPECT_EQ(read(u("income-formula.ods")).rows.value(0).value(5).text, u("两  格加粗"));
}

TEST(SheetImport, hostileFilesAreRefusedWithAMessage)
{
    const QString tooBig = u("文件太大或已损坏，不能导入。");
    const auto damaged = [](const char* file) {
        return u("无法打开文件 %1，它不是可以读取的电子表格，或已损坏、被其它程序占用！").arg(u(file));
    };
    const struct {
        const char* file;
        QString error;
    } cases[] = {
        { "deep-text.xlsx", tooBig },   // a text nesting 100,000 elements
        { "far-row.xlsx", tooBig },     // row 2,000,000,000 and a cell without its place
        { "min-row.xlsx", tooBig },     // row -2^63
        { "long-column.xlsx", tooBig }, // twenty column letters
        { "bomb.xlsx", tooBig },        // a sheet part inflating past its limit,
        { "lying-bomb.xlsx", tooBig },  // and the same owning to 1,000 bytes
        { "rows-repeated.ods", tooBig },    // a value repeated on 3,000,000,000 rows
        { "columns-repeated.ods", tooBig }, // and on 2,147,483,647 columns
        { "deep-span.ods", tooBig },
        { "bad-string.xlsx", damaged("bad-string.xlsx") },
        { "sector-loop.xls", damaged("sector-loop.xls") },
        { "income-formula-no-value.xlsx",
          u("文件 income-formula-no-value.xlsx 第2行C列的公式没有保存计算结果，请用电子表格程序打开并保存后再导入。") },
        { "formula-no-value.ods",
          u("文件 formula-no-value.ods 第2行B列的公式没有保存计算结果，请用电子表格程序打开并保存后再导入。") },
        { "formula-no-string.xls",
          u("文件 formula-no-string.xls 第2行C列的公式没有保存计算结果，请用电子表格程序打开并保存后再导入。") },
    };
    for (const auto& c : cases) {
        const SheetResult result = readSheet(fixture(u(c.file)));
        EXPECT_FALSE(result.sheet) << c.file;
        EXPECT_EQ(result.error, c.error) << c.file;
    }
}

TEST(SheetImport, aFaultySheetIsRefusedNamingRowAndField)
{
    const struct {
        const ImportKind* kind;
        const char* file;
        const char* refusal;
    } cases[] = {
        { &incomeImport(), "income-no-member.xlsx", "第4行 家庭成员 不能为空！数据没有导入。" },
        { &incomeImport(), "income-no-member.xls", "第4行 家庭成员 不能为空！数据没有导入。" },
        { &incomeImport(), "income-bad-amount.xlsx", "第4行 金额 不是数字！数据没有导入。" },
        { &incomeImport(), "income-no-heading.xlsx", "缺少表头 家庭成员！数据没有导入。" },
        { &transferImport(), "transfer-same.xlsx", "第1行 到账账户 不能与 原账户 一样！数据没有导入。" },
        // An income sheet in the expense dialog lacks the expense category.
        { &expenseImport(), "income.xlsx", "缺少表头 支出类别！数据没有导入。" },
    };
    for (const auto& c : cases) {
        const PreparedImport prepared = prepareImport(*c.kind, read(u(c.file)));
        EXPECT_EQ(prepared.refusal, u(c.refusal)) << c.file;
    }
}

TEST(SheetImport, datesAndAmountsInTheirManyForms)
{
    Sheet sheet;
    sheet.headings = incomeImport().headings;
    const auto text = [](const char* t) { return SheetCell { SheetCell::Text, u(t), 0 }; };
    const auto number = [](double n) { return SheetCell { SheetCell::Number, {}, n }; };
    const auto row = [&](SheetCell date, SheetCell amount) {
        return QList<SheetCell> { date, text("工资"), amount, text("现金"), text("爸爸"), text("") };
    };
    sheet.rows = { row(number(45413), number(0.1 + 0.2)), row(text("2024年5月2日"), text("¥1,000")),
                   row(text("2024.5.3 10:30:00"), text(" -12.345 ")) };
    EXPECT_EQ(describe(prepareImport(incomeImport(), sheet)),
              (QStringList { u("2024-05-01|工资|现金||爸爸|0.3|0"), u("2024-05-02|工资|现金||爸爸|1000|0"),
                             u("2024-05-03|工资|现金||爸爸|-12.35|0") }));
    sheet.rows = { row(text("2024-02-30"), number(1)) };
    EXPECT_EQ(prepareImport(incomeImport(), sheet).refusal, u("第1行 日期 不是日期！数据没有导入。"));
}

class ImportBooking : public ::testing::Test {
protected:
    TestDb db;
    void SetUp() override { db.openBook(u("甲")); }
    void book(const ImportKind& kind, const char* file)
    {
        PreparedImport prepared = prepareImport(kind, read(u(file)));
        ASSERT_EQ(prepared.refusal, QString());
        int lastDone = 0;
        bookImport(kind, prepared.rows, *db.dm, [&](int done, int total) {
            EXPECT_EQ(total, 3);
            lastDone = done;
        });
        EXPECT_EQ(lastDone, 3);
    }
};

TEST_F(ImportBooking, incomeRowsBecomeRecordsBalancesAndJournalLines)
{
    book(incomeImport(), "income.xlsx");
    EXPECT_EQ(db.rows(u("SELECT IDate, IName, IMoney, AName, FName, length(Remark) FROM InTable ORDER BY ID")),
              (QStringList { u("2024-04-30|工资|1200.5|工资卡|爸爸|60"), u("2024-05-01|工资2|300|现金|妈妈|3"),
                             u("2024-05-03|工资|0|工资卡|爸爸|0") }));
    // Names made known without a use count; new accounts are cash of the row's member.
    EXPECT_EQ(db.rows(u("SELECT IName, theState, theCount FROM InD WHERE BName = '甲' ORDER BY ID")),
              (QStringList { u("工资|启用|0"), u("工资2|启用|0") }));
    EXPECT_EQ(db.rows(u("SELECT AName, theType, FName, AMoney, theCount FROM SAccount WHERE BName = '甲' ORDER BY ID")),
              (QStringList { u("工资卡|现金|爸爸|1200.5|0"), u("现金|现金|妈妈|300|0") }));
    EXPECT_EQ(db.rows(u("SELECT FName FROM SFamily WHERE BName = '甲' ORDER BY ID")),
              (QStringList { u("爸爸"), u("妈妈") }));
    EXPECT_EQ(db.rows(u("SELECT theDate, theType, theIn, theOut, AName, AMoney, theT, theID, theE FROM UList ORDER BY ID")),
              (QStringList { u("2024-04-30|工资|1200.5|0|工资卡|1200.5|InTable|1|导入"),
                             u("2024-05-01|工资2|300|0|现金|300|InTable|2|导入"),
                             u("2024-05-03|工资|0|0|工资卡|1200.5|InTable|3|导入") }));
}

TEST_F(ImportBooking, aTransferRaisesTheToAccountFirstWithTwoLinesOfOneRecord)
{
    book(transferImport(), "transfer.ods");
    EXPECT_EQ(db.rows(u("SELECT OldN, NewN, CMoney, Remark FROM ChangeT ORDER BY ID")).value(1),
              u("工资卡|现金|300|取现"));
    EXPECT_EQ(db.rows(u("SELECT theType, theIn, theOut, AName, theID, theE FROM UList WHERE theID = 1 ORDER BY ID")),
              (QStringList { u("转账|1200.5|0|工资卡|1|导入"), u("转账|0|1200.5|现金|1|导入") }));
    EXPECT_EQ(db.rows(u("SELECT AName, AMoney FROM SAccount WHERE BName = '甲' ORDER BY AName")),
              (QStringList { u("工资卡|900.5"), u("现金|-900.5"), u("零钱|0") }));
}

TEST_F(ImportBooking, aFailureInTheMiddleBooksNothing)
{
    PreparedImport prepared = prepareImport(incomeImport(), read(u("income.xlsx")));
    // The engine refuses the third record's journal line.
    Database::exec(u("CREATE TRIGGER refuse BEFORE INSERT ON UList WHEN NEW.theID = 3 "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(bookImport(incomeImport(), prepared.rows, *db.dm), DbError);
    for (const char* table : { "InTable", "UList", "SAccount", "SFamily", "InD" })
        EXPECT_EQ(db.rows(u("SELECT COUNT(*) FROM %1").replace(u("%1"), u(table))), QStringList { u("0") }) << table;
}
