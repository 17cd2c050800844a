// A WeChat bill of 10,000 rows: read, recognised and previewed against the
// book's rules and what it holds (bill/wechat_10k/preview); then booked
// through the ledger in one transaction into a fresh book (…/book), beside
// the bare statements the booking needs per row (…/raw). The connection the
// other benchmarks share is given back as it was.
//   bill/wechat_10k_preview/ours
//   bill/wechat_10k/ours (the booking)
//   bill/wechat_10k/raw
#include "BenchSupport.h"
#include "RawSqlite.h"
#include "schema_text.h"

#include "import/Bill.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

// Sizes the bill text, the check in book() and the loop of raw(), so all three stay at the same
// number of rows.
constexpr int kRows = 10000;

fs::path folder()
{
    return benchFolder() / "bill";
}

// Builds the CSV in memory: 16 filler lines, the column heads, then kRows payments at 30 a day, so
// r = 9999 falls on day 333, 2024-11-29. The same bytes come out on every call.
QByteArray weChatBill()
{
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("微信支付账单明细第%1行,,,,,,,,,,").arg(i + 1);
    lines << QStringLiteral("交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注");
    const char* payees[] = { "美团", "滴滴出行", "某超市", "国家电网", "某餐厅", "某药店", "某书店", "某水果店" };
    for (int r = 0; r < kRows; ++r) {
        const QDate day = QDate(2024, 1, 1).addDays(r / 30);
        // Rows 0, 17, 34 and so on are income, 589 of the 10,000; the others are spending.
        const bool income = r % 17 == 0;
        // Each arg() fills the lowest marker left, so the calls must keep the order of the
        // numbers; %7 stands twice and both get the ten-digit row number. Amounts go in quarters
        // from 0.25 (r = 0) to 1250.00 (r = 4999), then repeat, so two decimals show them exactly.
        lines << QStringLiteral("%1 12:%2:00,商户消费,%3,商品%4,%5,¥%6,零钱,支付成功,42%7\t,M%7\t,/")
                     .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                     .arg(r % 60, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(payees[r % 8]))
                     .arg(r)
                     .arg(income ? QStringLiteral("收入") : QStringLiteral("支出"))
                     .arg(double(r % 5000) / 4.0 + 0.25, 0, 'f', 2)
                     .arg(r, 10, 10, QLatin1Char('0'));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Its own connection closes on return, so the caller can open the file with nothing else holding
// it.
std::string freshDatabase()
{
    fs::create_directories(folder());
    const fs::path file = folder() / "bill.zqk";
    fs::remove(file);
    // SQLite could take a journal left by an interrupted run for the new file's own and roll it
    // back into it.
    fs::remove(fs::path(file.string() + "-journal"));
    RawDb db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec(kSchemaText);
    db.exec("INSERT INTO SBook (BName) VALUES ('我家')");
    db.exec("INSERT INTO SFamily (BName, FName) VALUES ('我家', '爸爸')");
    db.exec("INSERT INTO SAccount (BName, AName, theType, theState, FName) VALUES ('我家', '微信零钱', '电子账户', '启用', '爸爸')");
    // Each text is split at its bar into what to look for and the category; without a bar the
    // whole text would land in both columns. The parts enter the SQL unescaped, so they must hold
    // no apostrophe. Four of the bill's eight payees contain one of these texts.
    for (const char* rule : { "美团|外出就餐", "滴滴|交通", "国家电网|电费", "超市|日用" }) {
        const std::string r(rule);
        const auto bar = r.find('|');
        db.exec(("INSERT INTO UBillRule (BName, theKind, theText, theValue) VALUES ('我家', '支出', '" + r.substr(0, bar)
                 + "', '" + r.substr(bar + 1) + "')")
                    .c_str());
    }
    return file.string();
}

// Whatever connection was open before is open again afterwards.
class OwnConnection {
public:
    // The earlier file's name has to be taken in the initialiser, before the body points the
    // shared connection at the new file.
    explicit OwnConnection(const std::string& file) : m_before(Database::isOpen() ? Database::fileName() : QString())
    {
        Database::open(QString::fromStdString(file));
    }
    ~OwnConnection()
    {
        Database::close();
        if (!m_before.isEmpty())
            Database::open(m_before);
    }
    // A copy would close and reopen the shared connection a second time when destroyed.
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

private:
    // Empty when no connection was open; the destructor then leaves it closed.
    QString m_before;
};

struct Prepared {
    BillLayout layout;
    QList<BillRow> rows;
};

// Runs the stages in order: parse, recognise the layout, read the entries, preview. Each reports
// failure in its own way (no table, no layout, an error text), and all are turned into an
// exception here. Both callers hold an OwnConnection on the bill's database meanwhile.
Prepared prepare(const QByteArray& bytes, const BookState& book)
{
    BillTableResult read = parseBillCsv(bytes);
    if (!read.table)
        throw std::runtime_error(read.error.toStdString());
    const std::optional<BillLayout> layout = recogniseBill(*read.table);
    if (!layout)
        throw std::runtime_error("not recognised");
    const BillEntries entries = readBillEntries(*read.table, *layout);
    if (!entries.error.isEmpty())
        throw std::runtime_error(entries.error.toStdString());
    // The account and member must be the ones freshDatabase() inserts.
    const BillSettings settings { QStringLiteral("微信零钱"), QStringLiteral("爸爸"), {} };
    return { *layout, previewBill(*layout, entries.entries, settings, billRules(book.bookName), book) };
}

BookState bookState()
{
    BookState book;
    book.bookName = QStringLiteral("我家");
    book.OName = QStringLiteral("餐饮");
    book.IName = QStringLiteral("工资");
    return book;
}

// One database serves all iterations because nothing is booked here. Parsing the bytes is timed,
// making them is not.
void preview(benchmark::State& state)
{
    const QByteArray bytes = weChatBill();
    const OwnConnection connection(freshDatabase());
    const BookState book = bookState();
    for (auto _ : state) {
        Prepared p = prepare(bytes, book);
        benchmark::DoNotOptimize(p.rows.size());
    }
}

// Only bookBill and the count check are timed. Each iteration gets a fresh file, as the last one's
// holds its bookings already.
void book(benchmark::State& state)
{
    const QByteArray bytes = weChatBill();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Declared first so that it is destroyed last, after the DataModule working on it.
            const OwnConnection connection(freshDatabase());
            BookState book = bookState();
            FixedClock clock;
            DataModule dm(book, clock);
            Prepared p = prepare(bytes, book);
            state.ResumeTiming();
            const BillBooked booked = bookBill(p.layout, p.rows, dm);
            if (booked.booked != kRows)
                throw std::runtime_error("not every row booked");
            // Paused before the block ends, which keeps the destructors and the reopening of the
            // earlier file out of the time.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// Per row: the record, the balance moved and read, the journal line, the row
// remembered; one transaction.
void raw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = freshDatabase();
        RawDb db(file);
        // The commit then waits for the disk, and that wait is part of the measured time.
        db.exec("PRAGMA synchronous = FULL");
        state.ResumeTiming();
        // Preparing the statements is timed too. They are declared after db, so they are finalised
        // before it closes.
        Stmt begin(db, "BEGIN"), commit(db, "COMMIT");
        Stmt insert(db, "INSERT INTO OutTable (ODate, OName, OMoney, AName, FName, Remark, BName) VALUES (?, ?, ?, ?, '爸爸', ?, '我家')");
        Stmt down(db, "UPDATE SAccount SET AMoney = ROUND(AMoney - ?, 2) WHERE BName = '我家' AND AName = ?");
        Stmt balance(db, "SELECT AMoney FROM SAccount WHERE BName = '我家' AND AName = ? ORDER BY ID LIMIT 1");
        // Every row is booked as spending here, with theIn fixed at 0, including those the bill
        // would count as income.
        Stmt line(db, "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, "
                      "theID, theE) VALUES (?, ?, ?, 0, ?, ?, ?, '爸爸', '我家', 'OutTable', ?, '导入')");
        Stmt seen(db, "INSERT INTO UBillSeen (BName, theSource, theKey, theTable, theRID, theDate) VALUES ('我家', '微信', ?, 'OutTable', ?, ?)");
        begin.step();
        begin.reset();
        // bindText keeps only a pointer, so these strings, and date and key below, must outlive
        // the reset of each statement they are bound to.
        const std::string account = "微信零钱", category = "外出就餐", remark = "美团 商品";
        for (int r = 0; r < kRows; ++r) {
            const std::string date = QDate(2024, 1, 1).addDays(r / 30).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            const std::string key = std::to_string(4200000000LL + r);
            const double amount = double(r % 5000) / 4.0 + 0.25;
            insert.bindText(1, date);
            insert.bindText(2, category);
            insert.bindDouble(3, amount);
            insert.bindText(4, account);
            insert.bindText(5, remark);
            insert.step();
            insert.reset();
            // Must be read before the journal insert, which would replace it; both later inserts
            // refer to the record by this id.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db.handle());
            down.bindDouble(1, amount);
            down.bindText(2, account);
            down.step();
            down.reset();
            balance.bindText(1, account);
            balance.step();
            // Read before the reset, while the row is still current; it already includes this
            // row's update, being on the same connection.
            const double after = balance.columnDouble(0);
            balance.reset();
            line.bindText(1, date);
            line.bindText(2, category);
            line.bindText(3, remark);
            line.bindDouble(4, amount);
            line.bindText(5, account);
            line.bindDouble(6, after);
            line.bindInt(7, id);
            line.step();
            line.reset();
            seen.bindText(1, key);
            seen.bindInt(2, id);
            seen.bindText(3, date);
            seen.step();
            seen.reset();
        }
        // Without this the whole transaction would be rolled back when db closes.
        commit.step();
        commit.reset();
    }
}

int registerAll()
{
    // Real time counts the waits for the disk, which CPU time would miss. The count is fixed at
    // three iterations instead of being left to the library.
    for (const auto& [name, body] : { std::pair { "bill/wechat_10k_preview/ours", &preview },
                                      std::pair { "bill/wechat_10k/ours", &book }, std::pair { "bill/wechat_10k/raw", &raw } })
        benchmark::RegisterBenchmark(name, guarded(body))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return 0;
}

// Initialising this constant is what registers the benchmarks, before main runs; its value is not
// used.
[[maybe_unused]] const int registered = registerAll();

} // namespace
