// Bills of WeChat Pay, Alipay and a bank: recognised by their headings, each
// row previewed as the record it becomes, booked all or nothing through the
// ledger, and never booked twice.
#include "import/Bill.h"

#include "BillFixtures.h"
#include "TestDb.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace zqb;
using namespace zqb::test;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// GoogleTest builds a new fixture for each test, so rules, records and balances start afresh. A
// test first obtains a layout, which fills the shared table, then previews that table and books
// the rows.
class BillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two names set on the state are the fallback categories: a previewed income that no
        // rule matches gets 工资, an expense 餐饮.
        db.openBook(u("家"));
        db.state.IName = u("工资");
        db.state.OName = u("餐饮");
        // Four accounts open at 1000 each, and the balances expected later are counted from that
        // figure.
        for (const char* account : { "微信零钱", "工资卡", "支付宝余额", "余额宝" })
            Database::exec(u("INSERT INTO SAccount (BName, AName, theType, AMoney, FName, theState) VALUES (?, ?, '电子账户', 1000, '爸爸', '启用')"),
                           { db.state.bookName, u(account) });
        Database::exec(u("INSERT INTO SFamily (BName, FName) VALUES (?, '爸爸')"), { db.state.bookName });
    }

    // Leaves the parsed table in the member that preview() reads, so it must run before preview().
    // Bytes that cannot be read, or are not recognised, give an empty table or a default layout,
    // and the failure shows in the caller's checks.
    BillLayout layout(const QByteArray& bytes)
    {
        table = parseBillCsv(bytes).table.value_or(BillTable {});
        return recogniseBill(table).value_or(BillLayout {});
    }

    // Fetches the rules from the database on each call, so a rule saved after layout() still
    // counts.
    QList<BillRow> preview(const BillLayout& l, const BillSettings& settings)
    {
        const BillEntries entries = readBillEntries(table, l);
        EXPECT_EQ(entries.error, QString());
        return previewBill(l, entries.entries, settings, billRules(db.state.bookName), db.state);
    }

    // kind|category|account->to|amount|status of each previewed row.
    static QStringList describe(const QList<BillRow>& rows)
    {
        // The date comes first in each line, and the amount is in cents: 35.50 reads as 3550. Only
        // a transfer has a second account, written after the arrow.
        QStringList out;
        for (const BillRow& r : rows)
            out << QStringList { r.entry.date, billKindWord(r.kind), r.category,
                                 r.toAccount.isEmpty() ? r.account : r.account + u("->") + r.toAccount,
                                 QString::number(r.entry.cents), billStatusWord(r.status) }
                       .join(u'|');
        return out;
    }

    // Ordered by ID, so the accounts keep the order in which SetUp inserted them.
    QStringList balances()
    {
        return db.rows(u("SELECT AName, AMoney FROM SAccount WHERE BName = ? ORDER BY ID"), { db.state.bookName });
    }

    // Counts the journal lines carrying the import event word, whatever their book. Callers that
    // book several bills must compare two readings.
    int journalLines() { return db.rows(u("SELECT count(*) FROM UList WHERE theE = '导入'")).value(0).toInt(); }

    TestDb db;
    // Carries the parsed bill from layout() to preview(); the statement test fills it directly.
    BillTable table;
};

// One bill with what must come of it. The preview lists amounts in cents and includes the ignored
// rows; the records list amounts in yuan and hold only the rows marked 新.
struct SourceCase {
    const char* name;
    QByteArray (*bytes)();
    BillSource source;
    BillSettings settings;
    QStringList preview;
    QStringList records; // table|date|category or route|amount|account after booking
};

} // namespace

// Runs preview, booking and a second preview for three sources over one database. Journal lines
// and account balances pile up from case to case, so they are compared with readings taken inside
// the loop.
TEST_F(BillTest, eachSourceIsPreviewedBookedOnceAndNeverAgain)
{
    // The rule kinds differ in effect: 支出 turns a text in the bill into a category, 账户 turns one
    // into an account of the book. The third rule is what brings 工资卡 into the WeChat rows.
    saveBillRule(db.state.bookName, u("支出"), u("美团"), u("外出就餐"));
    saveBillRule(db.state.bookName, u("支出"), u("滴滴"), u("交通"));
    saveBillRule(db.state.bookName, u("账户"), u("招商银行"), u("工资卡"));
    const std::vector<SourceCase> cases {
        { "wechat", weChatBill, BillSource::WeChat, { u("微信零钱"), u("爸爸"), {} },
          { u("2024-05-01|支出|外出就餐|微信零钱|3550|新"), u("2024-05-02|收入|工资|微信零钱|20000|新"),
            u("2024-05-03|支出|交通|工资卡|1800|新"), u("2024-05-04|转账||微信零钱->工资卡|5000|新"),
            u("2024-05-05|支出|餐饮|微信零钱|2000|忽略"), u("2024-05-06|收入|工资|微信零钱|2000|忽略"),
            u("2024-05-07|支出|餐饮|微信零钱|1500|忽略") },
          { u("OutTable|2024-05-01|外出就餐|35.5|微信零钱"), u("InTable|2024-05-02|工资|200|微信零钱"),
            u("OutTable|2024-05-03|交通|18|工资卡"), u("ChangeT|2024-05-04|微信零钱->工资卡|50|") } },
        { "alipay", alipayBill, BillSource::AlipayMobile, { u("支付宝余额"), u("爸爸"), u("余额宝") },
          { u("2024-06-01|支出|餐饮|支付宝余额|3200|新"), u("2024-06-02|转账||支付宝余额->余额宝|10000|新"),
            u("2024-06-03|支出|餐饮|支付宝余额|9900|忽略"), u("2024-06-04|不记账||支付宝余额|9900|忽略"),
            u("2024-06-05|收入|工资|支付宝余额|50000|新") },
          { u("OutTable|2024-06-01|餐饮|32|支付宝余额"), u("ChangeT|2024-06-02|支付宝余额->余额宝|100|"),
            u("InTable|2024-06-05|工资|500|支付宝余额") } },
        { "alipay-web", alipayWebBill, BillSource::AlipayWeb, { u("支付宝余额"), u("爸爸"), {} },
          { u("2024-07-01|支出|餐饮|支付宝余额|4500|新"), u("2024-07-02|不记账||支付宝余额|30000|忽略"),
            u("2024-07-03|支出|餐饮|支付宝余额|6000|忽略") },
          { u("OutTable|2024-07-01|餐饮|45|支付宝余额") } },
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BillLayout l = layout(c.bytes());
        // A wrong source makes the later comparisons meaningless, so this stops the whole test,
        // the remaining cases included. The trace above names the case.
        ASSERT_EQ(int(l.source), int(c.source));
        QList<BillRow> rows = preview(l, c.settings);
        EXPECT_EQ(describe(rows), c.preview);

        // Empties the record tables so that the queries below see this bill's records alone. The
        // journal is left as it is.
        Database::exec(u("DELETE FROM InTable"));
        Database::exec(u("DELETE FROM OutTable"));
        Database::exec(u("DELETE FROM ChangeT"));
        const int lines = journalLines();
        const BillBooked booked = bookBill(l, rows, *db.dm);
        // A transfer counts as one booked record, although it touches two accounts.
        EXPECT_EQ(booked.booked, int(c.records.size()));
        QStringList records;
        records << db.rows(u("SELECT 'InTable', IDate, IName, IMoney, AName FROM InTable"))
                << db.rows(u("SELECT 'OutTable', ODate, OName, OMoney, AName FROM OutTable"))
                << db.rows(u("SELECT 'ChangeT', CDate, OldN || '->' || NewN, CMoney, '' FROM ChangeT"));
        // The tables are read one after another, while the expected records follow the order of
        // the bill. Sorting both sides makes them comparable.
        records.sort();
        QStringList expected = c.records;
        expected.sort();
        EXPECT_EQ(records, expected);
        // Every booked row wrote its journal lines (two for a transfer) with the event word.
        const int transfers = int(std::count_if(c.records.cbegin(), c.records.cend(),
                                                [](const QString& r) { return r.startsWith(u("ChangeT")); }));
        // WeChat gives 4 records and 1 transfer, so 5 lines; the mobile Alipay bill 3 + 1 = 4; the
        // web bill, without a transfer, 1.
        EXPECT_EQ(journalLines() - lines, int(c.records.size()) + transfers);

        // The same bill again: every row a duplicate, nothing booked.
        const QStringList before = balances();
        // The loop covers the rows ignored the first time too: they must come back as duplicates,
        // not as ignored again.
        QList<BillRow> again = preview(l, c.settings);
        for (const BillRow& r : again)
            EXPECT_EQ(r.status, BillStatus::Duplicate) << r.entry.line;
        EXPECT_EQ(bookBill(l, again, *db.dm).booked, 0);
        EXPECT_EQ(balances(), before);
    }
}

// Follows the same WeChat bill into the account balances and into the running balance that the
// journal keeps.
TEST_F(BillTest, balancesMoveByWhatIsBooked)
{
    const BillLayout l = layout(weChatBill());
    saveBillRule(db.state.bookName, u("账户"), u("招商银行"), u("工资卡"));
    QList<BillRow> rows = preview(l, { u("微信零钱"), u("爸爸"), {} });
    bookBill(l, rows, *db.dm);
    // 1000 − 35.50 + 200 − 50 on 零钱; 工资卡 pays 18.00 and receives 50.00.
    EXPECT_EQ(balances(), (QStringList { u("微信零钱|1114.5"), u("工资卡|1032"), u("支付宝余额|1000"), u("余额宝|1000") }));
    // The line with the highest ID for an account holds its balance after the last booking, so it
    // must agree with the account itself.
    EXPECT_EQ(db.rows(u("SELECT AMoney FROM UList WHERE AName = '微信零钱' ORDER BY ID DESC LIMIT 1")),
              QStringList { u("1114.5") });
}

// Makes the database refuse one insert in the middle of a booking and checks that the rows
// accepted before it are undone as well.
TEST_F(BillTest, aFailureHalfWayBooksNothing)
{
    const BillLayout l = layout(weChatBill());
    QList<BillRow> rows = preview(l, { u("微信零钱"), u("爸爸"), {} });
    const QStringList before = balances();
    // The trigger stops incomes only. The preview lists an expense ahead of the first income, so
    // booking in that order has already written to OutTable when the error comes.
    Database::exec(u("CREATE TRIGGER boom BEFORE INSERT ON InTable BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    // The database error must reach the caller; swallowed, it would leave the user believing the
    // bill was booked.
    EXPECT_THROW(bookBill(l, rows, *db.dm), DbError);
    Database::exec(u("DROP TRIGGER boom"));
    EXPECT_EQ(balances(), before);
    // UBillSeen belongs in this list: a row remembered there after a rollback would count as
    // booked and be refused at the next attempt. The names go in through arg() because SQL cannot
    // bind a table name.
    for (const char* name : { "OutTable", "InTable", "ChangeT", "UList", "UBillSeen" })
        EXPECT_EQ(db.rows(u("SELECT count(*) FROM %1").arg(u(name))), QStringList { u("0") }) << name;
}

TEST_F(BillTest, rulesGiveCategoriesAndTheLongestTextWins)
{
    const BillLayout l = layout(weChatBill());
    saveBillRule(db.state.bookName, u("支出"), u("美团"), u("外卖"));
    saveBillRule(db.state.bookName, u("支出"), u("美团外卖"), u("外出就餐"));
    // The same kind and text replaces the rule.
    saveBillRule(db.state.bookName, u("收入"), u("张三"), u("红包"));
    saveBillRule(db.state.bookName, u("收入"), u("张三"), u("礼金"));
    const QList<BillRow> rows = preview(l, { u("微信零钱"), u("爸爸"), {} });
    // Both expense rules match this row, since 美团 is contained in 美团外卖. The longer text is the
    // more exact one and decides.
    EXPECT_EQ(rows.at(0).category, u("外出就餐"));
    EXPECT_TRUE(rows.at(0).categoryByRule);
    EXPECT_EQ(rows.at(1).category, u("礼金"));
    // One remaining row shows that the second save overwrote the first rather than leaving two
    // rules to compete.
    EXPECT_EQ(db.rows(u("SELECT count(*) FROM UBillRule WHERE theText = '张三'")), QStringList { u("1") });
}

TEST_F(BillTest, aHandEnteredRecordOfTheSameDayAmountAndAccountIsAPossibleDuplicate)
{
    // The amount 35.5 equals the 3550 cents of the bill's first row. The category differs from
    // nothing the check needs: date, amount and account are enough.
    Database::exec(u("INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName) VALUES (?, '2024-05-01', '餐饮', 35.5, '微信零钱', '爸爸')"),
                   { db.state.bookName });
    const BillLayout l = layout(weChatBill());
    QList<BillRow> rows = preview(l, { u("微信零钱"), u("爸爸"), {} });
    EXPECT_EQ(rows.at(0).status, BillStatus::MaybeDuplicate);
    const BillBooked booked = bookBill(l, rows, *db.dm);
    // A possible duplicate is left out of the booking unless its status is changed first, and it
    // is counted among the duplicates.
    EXPECT_EQ(booked.duplicates, 1);
    // The three counts cover all 7 rows: 2 + 1 + 4. Four are ignored here, against three in the
    // source test, because no rule names an account for 招商银行.
    EXPECT_EQ(billBookedMessage(booked), u("已导入 2 条，重复 1 条未导入，忽略 4 条。"));
}

TEST_F(BillTest, aStatementIsReadThroughItsRememberedColumns)
{
    // Fills the table without layout(), because the next line needs to see that a bank statement
    // is not recognised by its headings.
    table = parseBillCsv(bankBill()).table.value_or(BillTable {});
    ASSERT_FALSE(recogniseBill(table));
    BillLayout l = guessStatement(table);
    // Row and column positions count from 0, and −1 marks a column the statement lacks. This one
    // has separate income and expense columns, hence no single amount column.
    EXPECT_EQ(l.headingRow, 2);
    EXPECT_EQ(l.columns.date, 0);
    EXPECT_EQ(l.columns.income, 3);
    EXPECT_EQ(l.columns.expense, 4);
    EXPECT_EQ(l.columns.amount, -1);
    EXPECT_EQ(l.columns.counterparty, 2);
    EXPECT_EQ(l.columns.goods, 1);
    EXPECT_EQ(l.columns.number, 6);
    EXPECT_FALSE(rememberedLayout(db.state.bookName, l.headings));
    // The column choice is stored as a rule of kind 列, with a key made from the headings as its
    // text, so a later statement with the same headings finds it.
    saveBillRule(db.state.bookName, u("列"), layoutKey(l.headings), l.columns.toText());
    const std::optional<BillColumns> remembered = rememberedLayout(db.state.bookName, l.headings);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->toText(), l.columns.toText());

    QList<BillRow> rows = preview(l, { u("工资卡"), u("爸爸"), {} });
    // The totals line after the data is not a transaction.
    EXPECT_EQ(describe(rows), (QStringList { u("2024-08-01|收入|工资|工资卡|800000|新"),
                                             u("2024-08-02|支出|餐饮|工资卡|12050|新") }));
    EXPECT_EQ(bookBill(l, rows, *db.dm).booked, 2);
    EXPECT_NE(l.sourceKey(), BillLayout {}.sourceKey());
}

// Uses no fixture: parsing, recognising and reading the entries work on bytes and tables alone,
// without a database.
TEST(BillRead, badInputIsRefusedWithAClearMessage)
{
    // A data row whose amount or date does not read refuses the whole bill.
    QByteArray broken = weChatBill();
    broken.replace("¥18.00", "十八元");
    BillTable table = parseBillCsv(broken).table.value_or(BillTable {});
    const std::optional<BillLayout> l = recogniseBill(table);
    ASSERT_TRUE(l);
    BillEntries entries = readBillEntries(table, *l);
    // The message gives the line in the file and the heading of the faulty cell. The good rows
    // around it are withheld too, so no part of the bill can be booked.
    EXPECT_EQ(entries.error, u("第20行 金额(元) 不是数字！账单没有导入。"));
    EXPECT_TRUE(entries.entries.isEmpty());

    QByteArray badDate = weChatBill();
    // This damages the date of the same row as above, so the line number stays 20 and only the
    // heading and the reason change. The headings are untouched, so the bill is still recognised.
    badDate.replace("2024-05-03 09:00:00", "五月三日");
    table = parseBillCsv(badDate).table.value_or(BillTable {});
    EXPECT_EQ(readBillEntries(table, *recogniseBill(table)).error, u("第20行 交易时间 不是日期！账单没有导入。"));

    // A heading missing: not taken for a WeChat bill.
    QByteArray noAmount = weChatBill();
    noAmount.replace("金额(元)", "数额");
    EXPECT_FALSE(recogniseBill(parseBillCsv(noAmount).table.value_or(BillTable {})));

    // GBK is read as GBK, UTF-8 as UTF-8; bytes that are neither are refused.
    EXPECT_EQ(recogniseBill(parseBillCsv(alipayBill()).table.value_or(BillTable {}))->source, BillSource::AlipayMobile);
    // The byte 0xFF occurs in neither UTF-8 nor GBK, so both readings must fail.
    EXPECT_EQ(parseBillCsv(QByteArray("\x81\x20\xff\xfe,a,b\n", 9)).error, u("文件的文字编码无法识别，账单没有导入。"));
    EXPECT_EQ(parseBillCsv(QByteArray()).error, u("文件中没有数据，账单没有导入。"));
    // One byte over the limit is the smallest size to be refused; the content itself is plain
    // text.
    EXPECT_EQ(parseBillCsv(QByteArray(kBillMaxBytes + 1, 'a')).error, u("文件太大或已损坏，不能导入。"));
    // Too many columns in a row.
    EXPECT_EQ(parseBillCsv(QByteArray(200, ',')).error, u("文件太大或已损坏，不能导入。"));
}

TEST(BillRead, aWorkbookOfTheBillReadsAsItsCsv)
{
    const BillTable csv = parseBillCsv(weChatBill()).table.value_or(BillTable {});
    ASSERT_FALSE(csv.rows.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(u("微信支付账单.xlsx"));
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "微信支付账单明细");
    for (qsizetype r = 0; r < csv.rows.size(); ++r)
        for (qsizetype c = 0; c < csv.rows[r].size(); ++c)
            if (!csv.rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(csv.lineOf(int(r)) - 1), lxw_col_t(c),
                                       csv.rows[r][c].toUtf8().constData(), nullptr);
    // Closing is what writes the file, so it has to succeed before the workbook is read back.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const BillTableResult read = readBillTable(path);
    ASSERT_TRUE(read.table) << read.error.toStdString();
    EXPECT_EQ(read.table->lines, csv.lines);
    // The loop below indexes both tables with the same number, so a difference in length must end
    // the test here.
    ASSERT_EQ(read.table->rows.size(), csv.rows.size());
    for (qsizetype r = 0; r < csv.rows.size(); ++r) {
        // Empty cells were not written to the sheet, so a row may come back shorter. Trailing
        // empty cells are removed on both sides; an empty cell in the middle still counts.
        QStringList expected = csv.rows[r];
        while (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        QStringList got = read.table->rows[r];
        while (!got.isEmpty() && got.last().isEmpty())
            got.removeLast();
        EXPECT_EQ(got, expected) << r;
    }
    EXPECT_EQ(recogniseBill(*read.table)->source, BillSource::WeChat);
}

TEST(BillRead, quotedFieldsKeepTheirCommasAndQuotes)
{
    // Covers a comma inside quotes, a doubled quote standing for one, both kinds of line end, and
    // a line break inside a field, which must not start a new row.
    const BillTableResult r = parseBillCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"multi\nline\",2,3\n");
    ASSERT_TRUE(r.table);
    EXPECT_EQ(r.table->rows.at(0), (QStringList { u("a"), u("b,c"), u("say \"hi\"") }));
    EXPECT_EQ(r.table->rows.at(1), (QStringList { u("multi\nline"), u("2"), u("3") }));
}

TEST(BillSchema, anOlderFileReceivesTheLaterTablesAndIndexesOnce)
{
    TestDb db;
    // The drops name no IF EXISTS, so they also show that a new database already has these
    // objects. In SQLite a table takes its indexes with it.
    Database::exec(u("DROP INDEX ixUListSource"));
    Database::exec(u("DROP TABLE UBillSeen"));
    Database::exec(u("DROP TABLE UBillRule"));
    upgradeSchema();
    // The pattern matches tables and indexes alike. Names sort by byte value, which puts the
    // capital U before the small i.
    EXPECT_EQ(db.rows(u("SELECT name FROM sqlite_master WHERE name LIKE '%UBill%' ORDER BY name")),
              (QStringList { u("UBillRule"), u("UBillSeen"), u("ixUBillRuleBook"), u("ixUBillSeenKey") }));
    EXPECT_EQ(db.rows(u("SELECT count(*) FROM sqlite_master WHERE name = 'ixUListSource'")), QStringList { u("1") });
    // A second upgrade finds everything in place and must pass without an error; an exception here
    // would fail the test.
    upgradeSchema();
}
