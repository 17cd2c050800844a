// The income and expense statistics (收支统计表) over the whole large book
// (110,000 incomes and 300,000 expenses) in every grouping, in the default
// order (sum descending): our run beside the best bare statements for the
// same groups through the sqlite3 C API; and by month beside hledger
// computing the same monthly income and expense totals from the same records
// written out as an hledger journal.
//   statistics/<grouping>/{ours,raw}     category, account, member, day, month, year
//   statistics/month/hledger
//   statistics/category_index_write_1000/{wide,narrow}   the category index's write
//                                        cost with and without the amount
// The book is not analysed (a user's book never is), like every other run.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Statistics.h"
#include "store/Amount.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

struct Grouping {
    const char* word;
    StatGrouping grouping;
    const char* income; // the grouped column of each table
    const char* expense;
    int cut;            // months and years: the length of the day text kept
};

const Grouping kGroupings[] = {
    { "category", StatGrouping::Category, "IName", "OName", 0 },
    { "account", StatGrouping::Account, "AName", "AName", 0 },
    { "member", StatGrouping::Member, "FName", "FName", 0 },
    { "day", StatGrouping::Day, "IDate", "ODate", 0 },
    { "month", StatGrouping::Month, "IDate", "ODate", 7 },
    { "year", StatGrouping::Year, "IDate", "ODate", 4 },
};

// The best bare statement of one side: names grouped from the (book, name)
// index; days from the (book, date) index in its order, and months and years
// made of the day groups, so only a few thousand days are sorted instead of
// every record.
std::string bareSql(const Grouping& g, bool income)
{
    const std::string table = income ? "InTable" : "OutTable";
    const std::string amount = income ? "IMoney" : "OMoney";
    const std::string column = income ? g.income : g.expense;
    const bool names = g.cut == 0 && g.grouping != StatGrouping::Day;
    const std::string order = std::string(" ORDER BY s DESC, g") + (names ? " COLLATE PINYIN" : "");
    if (g.cut == 0)
        return "SELECT " + column + " AS g, COUNT(ID) AS n, ROUND(SUM(" + amount + "), 2) AS s FROM " + table +
               " WHERE BName = ? GROUP BY g" + order;
    return "SELECT substr(g, 1, " + std::to_string(g.cut) + ") AS g, SUM(n) AS n, ROUND(SUM(s), 2) AS s FROM (SELECT " +
           column + " AS g, COUNT(ID) AS n, SUM(" + amount + ") AS s FROM " + table +
           " WHERE BName = ? GROUP BY g) GROUP BY 1" + order;
}

fs::path folder()
{
    return benchFolder();
}

struct Setup {
    std::string file;    // a copy of the large book, beside its journal
    std::string journal; // the hledger journal of the same records
    RawDb raw;
    // The monthly totals in cents of our side, to check hledger against.
    std::map<std::string, std::pair<qint64, qint64>> months;
    std::vector<const Grouping*> checked;
};

void writeJournal(const RawDb& db, const std::string& path)
{
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        // Whole cents as text: no float formatting between the two sides.
        const std::pair<const char*, const char*> sides[] = {
            { "SELECT IDate, IName, CAST(ROUND(IMoney * 100) AS INTEGER), AName FROM InTable WHERE BName = ? "
              "ORDER BY IDate, ID",
              "income" },
            { "SELECT ODate, OName, CAST(ROUND(OMoney * 100) AS INTEGER), AName FROM OutTable WHERE BName = ? "
              "ORDER BY ODate, ID",
              "expenses" },
        };
        for (const auto& [sql, root] : sides) {
            Stmt rows(db, sql);
            rows.bindText(1, kLargeBookName);
            const bool income = std::string(root) == "income";
            while (rows.step()) {
                const long long cents = rows.columnInt(2) * (income ? -1 : 1);
                const long long whole = cents < 0 ? -cents : cents;
                char amount[32];
                std::snprintf(amount, sizeof amount, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
                out << rows.columnText(0) << ' ' << rows.columnText(1) << '\n'
                    << "    " << root << ':' << rows.columnText(1) << "  " << amount << '\n'
                    << "    assets:" << rows.columnText(3) << "\n\n";
            }
        }
        if (!out)
            throw std::runtime_error("cannot write " + partial);
    }
    fs::rename(partial, path);
}

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        const fs::path large = requireGeneratedFile("large.zqk");
        const fs::path copy = folder() / "statistics.zqk";
        const fs::path journal = folder() / "statistics.journal";
        if (!fs::exists(copy) || fs::last_write_time(copy) < fs::last_write_time(large)) {
            fs::copy_file(large, copy, fs::copy_options::overwrite_existing);
            fs::remove(journal);
        }
        fresh->file = copy.string();
        fresh->journal = journal.string();
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        registerPinyinOrder(fresh->raw.handle()); // names order as ours
        if (!fs::exists(journal))
            writeJournal(fresh->raw, fresh->journal);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    return *s;
}

IncomeExpenseRun ours(const Grouping& g)
{
    return incomeExpenseStatistics(QString::fromUtf8(kLargeBookName), g.grouping, StatOrder::SumDesc, {},
                                   QDate(2026, 11, 20), QDate(2026, 12, 20));
}

// The two sides must do the same work: the same groups in the same order,
// with the same counts and sums.
void crossCheck(Setup& s, const Grouping& g)
{
    if (std::find(s.checked.begin(), s.checked.end(), &g) != s.checked.end())
        return;
    const IncomeExpenseRun run = ours(g);
    for (const bool income : { true, false }) {
        const StatSide& side = income ? run.income : run.expense;
        Stmt st(s.raw, bareSql(g, income));
        st.bindText(1, kLargeBookName);
        qsizetype i = 0;
        while (st.step()) {
            if (i >= side.groups.size() || side.groups.at(i).name.toStdString() != st.columnText(0) ||
                side.groups.at(i).count != st.columnInt(1) || side.groups.at(i).cents != toCents(st.columnDouble(2)))
                throw std::runtime_error(std::string("our statistics by ") + g.word + " differ from the bare statement");
            if (g.grouping == StatGrouping::Month)
                (income ? s.months[std::string(st.columnText(0))].first : s.months[std::string(st.columnText(0))].second)
                    = side.groups.at(i).cents;
            ++i;
        }
        if (i != side.groups.size() || i == 0)
            throw std::runtime_error(std::string("our statistics by ") + g.word + " differ from the bare statement");
    }
    s.checked.push_back(&g);
}

void oursSide(benchmark::State& st, const Grouping& g)
{
    Setup& s = setup();
    crossCheck(s, g);
    for (auto _ : st)
        benchmark::DoNotOptimize(ours(g));
}

void rawSide(benchmark::State& st, const Grouping& g)
{
    Setup& s = setup();
    Stmt income(s.raw, bareSql(g, true));
    Stmt expense(s.raw, bareSql(g, false));
    for (auto _ : st) {
        int groups = 0;
        for (Stmt* one : { &income, &expense }) {
            one->bindText(1, kLargeBookName);
            while (one->step())
                ++groups;
            one->reset();
        }
        benchmark::DoNotOptimize(groups);
    }
}

// What the amount in the category index costs a write: 1,000 expenses of
// mixed categories inserted and rolled back, on the book as the schema has it
// (wide) and on a copy whose category index holds only (book, name).
void indexWrite(benchmark::State& st, bool wide)
{
    Setup& s = setup();
    const fs::path narrow = folder() / "statistics-narrow.zqk";
    if (!wide && (!fs::exists(narrow) || fs::last_write_time(narrow) < fs::last_write_time(s.file))) {
        fs::copy_file(s.file, narrow, fs::copy_options::overwrite_existing);
        RawDb(narrow.string()).exec("DROP INDEX ixOutTableName; CREATE INDEX ixOutTableName ON OutTable (BName, OName)");
    }
    RawDb db(wide ? s.file : narrow.string());
    db.exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
    Stmt begin(db, "BEGIN"), rollback(db, "ROLLBACK");
    Stmt insert(db, "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) "
                    "VALUES (?, '2026-12-20', ?, ?, '我的现金', '李娜', '')");
    const std::vector<const char*>& categories = expenseCategories();
    for (auto _ : st) {
        begin.run();
        for (int i = 0; i < 1000; ++i)
            insert.bindText(1, kLargeBookName).bindText(2, categories[std::size_t(i * 7) % categories.size()])
                .bindDouble(3, 0.01 * (i * 37 % 100000)).run();
        rollback.run();
    }
}

// hledger's monthly balance of the income and expense roots, read back and
// compared month by month with ours.
void hledgerSide(benchmark::State& st)
{
    Setup& s = setup();
    crossCheck(s, kGroupings[4]);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    if (program.isEmpty())
        throw std::runtime_error("hledger is not installed (scripts/bench installs it)");
    const QStringList args { QStringLiteral("-f"), QString::fromStdString(s.journal), QStringLiteral("balance"),
                             QStringLiteral("-M"), QStringLiteral("--depth"), QStringLiteral("1"),
                             QStringLiteral("-O"), QStringLiteral("csv"), QStringLiteral("income"),
                             QStringLiteral("expenses") };
    QByteArray output;
    for (auto _ : st) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            throw std::runtime_error("hledger failed: " + process.readAllStandardError().toStdString());
        output = process.readAllStandardOutput();
    }

    // "account","2007-01",...: income negative, expenses positive, in yuan.
    const QList<QByteArray> lines = output.split('\n');
    if (lines.size() < 3)
        throw std::runtime_error("hledger printed no table");
    const auto cells = [](const QByteArray& line) {
        QStringList out;
        for (const QByteArray& cell : line.split(','))
            out << QString::fromUtf8(cell).remove(QLatin1Char('"')).trimmed();
        return out;
    };
    const QStringList months = cells(lines.at(0));
    int checked = 0;
    for (const QByteArray& line : lines.mid(1)) {
        const QStringList row = cells(line);
        if (row.isEmpty() || (row.first() != QStringLiteral("income") && row.first() != QStringLiteral("expenses")))
            continue;
        const bool income = row.first() == QStringLiteral("income");
        for (int i = 1; i < row.size() && i < months.size(); ++i) {
            const auto found = s.months.find(months.at(i).toStdString());
            if (found == s.months.end())
                continue;
            const qint64 theirs = std::llabs(toCents(row.at(i).toDouble()));
            if (theirs != (income ? found->second.first : found->second.second))
                throw std::runtime_error("hledger's " + months.at(i).toStdString() + " differs from ours");
            ++checked;
        }
    }
    if (checked < 400)
        throw std::runtime_error("hledger's table holds too few months");
}

int registerAll()
{
    const auto add = [](const std::string& name, auto body) {
        return benchmark::RegisterBenchmark(name.c_str(),
                                            [body](benchmark::State& st) {
                                                try {
                                                    body(st);
                                                } catch (const std::exception& e) {
                                                    st.SkipWithError(e.what());
                                                }
                                            })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const Grouping& g : kGroupings) {
        const std::string stem = std::string("statistics/") + g.word;
        add(stem + "/ours", [&g](benchmark::State& st) { oursSide(st, g); });
        add(stem + "/raw", [&g](benchmark::State& st) { rawSide(st, g); });
    }
    add("statistics/category_index_write_1000/wide", [](benchmark::State& st) { indexWrite(st, true); });
    add("statistics/category_index_write_1000/narrow", [](benchmark::State& st) { indexWrite(st, false); });
    // A run takes seconds: one each.
    add("statistics/month/hledger", hledgerSide)->Iterations(1)->Repetitions(1);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
