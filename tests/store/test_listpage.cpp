// A list in the order of a name column is read page by page from the names
// each page covers; whatever the page size, direction or filter, the pages
// laid end to end must be exactly the list read in one statement.
#include "TestDb.h"

#include "store/Database.h"
#include "store/ListPage.h"

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("家庭账");

// Canonically equal spellings: the pinyin order makes them one name, bytes
// make them two, and their rows interleave by ID.
const QString kComposed = QStringLiteral("caf\u00e9");
const QString kDecomposed = QStringLiteral("cafe\u0301");

class ListPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(kBook);
        // Byte order and pinyin order differ: 阿 < 餐 < 交 < 住, 类别2 < 类别10.
        const QStringList names { QStringLiteral("住房"), QStringLiteral("餐饮"), QStringLiteral("交通"),
            QStringLiteral("阿姨工资"), QStringLiteral("类别10"), QStringLiteral("类别2"), kComposed, kDecomposed,
            QString() };
        const QStringList members { QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五") };
        Transaction fill;
        for (int i = 0; i < 120; ++i) {
            // Uneven runs: some names have one row, some dozens.
            const QString name = names.at((i * i + i / 7) % names.size());
            Database::run(QStringLiteral("INSERT INTO OutTable (BName, ODate, OName, OMoney, FName) VALUES (?, ?, ?, ?, ?)"),
                { kBook, QStringLiteral("2026-%1-01").arg(i % 12 + 1, 2, 10, QChar(u'0')), name, i, members.at(i % 3) });
            // Another book's rows, with a name of their own, never show.
            Database::run(QStringLiteral("INSERT INTO OutTable (BName, OName, FName) VALUES (?, ?, ?)"),
                { QStringLiteral("别的账"), i % 2 ? QStringLiteral("别的类别") : name, members.at(0) });
        }
        fill.commit();
    }

    static ListQuery expenses()
    {
        ListQuery q;
        q.from = QStringLiteral("OutTable");
        q.columns = { { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count },
            { QStringLiteral("支出类别"), QStringLiteral("OName"), Column::Name },
            { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name },
            { QStringLiteral("日期"), QStringLiteral("ODate"), Column::Date } };
        return q;
    }

    static QStringList ids(const ListRows& rows)
    {
        QStringList out;
        for (qsizetype row = 0; row < rows.size(); ++row)
            out << rows.value(row, 0).toString();
        return out;
    }

    TestDb db;
};

TEST_F(ListPageTest, PagesOfANameOrderAreTheWholeListInOrder)
{
    ASSERT_EQ(comparePinyin(kComposed, kDecomposed), 0);
    const QList<Condition> none;
    const QList<Condition> summer { rangeCondition(QStringLiteral("ODate"), QStringLiteral("2026-05-01"),
        QStringLiteral("2026-08-31")) };
    for (const int column : { 1, 2 })
        for (const bool ascending : { true, false })
            for (const QList<Condition>* filter : { &none, &summer }) {
                const ListQuery query = expenses().filtered(*filter).sortedBy(column, ascending);
                ASSERT_EQ(query.nameOrder, expenses().columns.at(column).expression);
                std::optional<NameCounts> unused;
                const QStringList whole = ids(readListPage(query, kBook, 0, -1, unused));
                ASSERT_EQ(whole.size(), filter->isEmpty() ? 120 : 40);
                for (const int size : { 1, 3, 7, 500 }) {
                    std::optional<NameCounts> names;
                    QStringList paged;
                    for (int offset = 0; offset < whole.size() + size; offset += size)
                        paged += ids(readListPage(query, kBook, offset, size, names));
                    EXPECT_EQ(paged, whole) << "column " << column << (ascending ? " up" : " down") << " size "
                                            << size << (filter->isEmpty() ? "" : " summer");
                }
            }
}

TEST_F(ListPageTest, WholeListFollowsThePinyinOrderWithIdsBreakingTies)
{
    const ListQuery query = expenses().sortedBy(1, true);
    std::optional<NameCounts> names;
    const ListRows rows = readListPage(query, kBook, 0, 500, names);
    ASSERT_EQ(rows.size(), 120);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const int order = comparePinyin(rows.value(i - 1, 1).toString(), rows.value(i, 1).toString());
        ASSERT_LE(order, 0) << i;
        if (order == 0) {
            ASSERT_LT(rows.integer(i - 1, 0), rows.integer(i, 0)) << i;
        }
    }
    EXPECT_EQ(rows.value(0, 1).toString(), QString()); // the empty name first
    EXPECT_TRUE(readListPage(query, kBook, 120, 10, names).isEmpty());
}

// Pages that seek from the last row's key, laid end to end (and a first page
// followed by the rest in one read), are the list read in one statement: in
// every column order, each direction, with ties on the key and empty keys,
// under a filter and in the lists' own orders.
TEST_F(ListPageTest, SeekingPagesAreTheWholeListInOrder)
{
    {
        Transaction fill;
        for (int i = 0; i < 40; ++i)
            Database::run(QStringLiteral("INSERT INTO OutTable (BName, ODate, OName, OMoney, FName, Remark) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                { kBook, i % 5 ? QStringLiteral("2026-03-01") : QString(), QStringLiteral("餐饮"), (i % 4) * 2.5,
                    QStringLiteral("张三"), i % 3 == 1 ? QStringLiteral("午饭") : QString() });
        fill.commit();
    }
    ListQuery list = expenses();
    list.columns << Column { QStringLiteral("金额"), QStringLiteral("OMoney"), Column::Amount }
                 << Column { QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text };
    const QList<Condition> spring { rangeCondition(QStringLiteral("ODate"), QStringLiteral("2026-01-01"),
        QStringLiteral("2026-04-30")) };
    QList<std::pair<ListQuery, QString>> cases;
    for (const int column : { 0, 1, 2, 3, 4, 5 })
        for (const bool ascending : { true, false }) {
            const QString name = QStringLiteral("column %1 %2").arg(column).arg(ascending ? "up" : "down");
            cases.append({ list.sortedBy(column, ascending), name });
            cases.append({ list.filtered(spring).sortedBy(column, ascending), name + QStringLiteral(" spring") });
        }
    for (const char* order : { "ODate DESC, ID DESC", "ODate, ID", "OName COLLATE PINYIN DESC, OMoney, ID DESC" }) {
        ListQuery own = list;
        own.order = QString::fromLatin1(order);
        cases.append({ own, QString::fromLatin1(order) });
    }
    for (const auto& [query, name] : cases) {
        std::optional<NameCounts> unused;
        const QStringList whole = ids(readListPage(query, kBook, 0, -1, unused));
        ASSERT_GE(whole.size(), 40) << name.toStdString();
        for (const int size : { 1, 7, 500 }) {
            std::optional<NameCounts> names;
            QVariantList after;
            QStringList paged;
            for (int offset = 0; offset < whole.size() + size; offset += size)
                paged += ids(readListPage(query, kBook, offset, size, names, &after));
            EXPECT_EQ(paged, whole) << name.toStdString() << " size " << size;
        }
        std::optional<NameCounts> names;
        QVariantList after;
        QStringList firstAndRest = ids(readListPage(query, kBook, 0, 7, names, &after));
        EXPECT_EQ(after.isEmpty(), false) << name.toStdString();
        firstAndRest += ids(readListPage(query, kBook, 7, -1, names, &after));
        EXPECT_EQ(firstAndRest, whole) << name.toStdString();
    }
}

// No index serves a remark order: a book that holds most of the table is
// read by going through the table, one that holds few by its index. Either
// way the first page is the head of the whole list and only the book's rows.
TEST_F(ListPageTest, FirstPageByRemarkIsTheHeadOfTheListForLargeAndSmallBooks)
{
    const QString small = QStringLiteral("别的账");
    {
        const QStringList remarks { QString(), QStringLiteral("午饭"), QStringLiteral("早餐 12"),
            QStringLiteral("早餐 2"), QStringLiteral("abc"), QStringLiteral("Abc"), QStringLiteral("阿姨") };
        Transaction fill;
        for (int i = 0; i < 400; ++i)
            Database::run(QStringLiteral("INSERT INTO OutTable (BName, OName, Remark) VALUES (?, ?, ?)"),
                { i % 5 ? kBook : small, QStringLiteral("餐饮"), remarks.at((i * 3 + i / 11) % remarks.size()) });
        fill.commit();
    }
    ListQuery list = expenses();
    list.columns << Column { QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text };
    for (const QString& book : { kBook, small })
        for (const bool ascending : { true, false }) {
            const ListQuery query = list.sortedBy(4, ascending);
            std::optional<NameCounts> unused;
            const QStringList whole = ids(readListPage(query, book, 0, -1, unused));
            ASSERT_EQ(whole.size(), book == kBook ? 440 : 200);
            for (const int size : { 1, 7, 500 }) {
                std::optional<NameCounts> names;
                QVariantList after;
                EXPECT_EQ(ids(readListPage(query, book, 0, size, names, &after)), whole.mid(0, size))
                    << book.toStdString() << (ascending ? " up " : " down ") << size;
            }
        }
}

// Amounts sort as the numbers they are stored as, straight from the amount
// index: no sort of the book's expenses before the first page.
TEST_F(ListPageTest, AmountOrderComesFromTheIndex)
{
    ListQuery list = expenses();
    list.columns << Column { QStringLiteral("金额"), QStringLiteral("OMoney"), Column::Amount };
    for (const bool ascending : { true, false }) {
        const ListQuery query = list.sortedBy(4, ascending);
        QStringList plan;
        for (const QStringList& step : Database::rows(QStringLiteral("EXPLAIN QUERY PLAN ") + query.selectSql()
                     + QStringLiteral(" LIMIT 500"),
                 query.values(kBook)))
            plan << step.value(3);
        EXPECT_FALSE(plan.join(QLatin1Char(';')).contains(QStringLiteral("TEMP B-TREE"))) << plan.join(QLatin1Char(';')).toStdString();
        std::optional<NameCounts> names;
        const ListRows rows = readListPage(query, kBook, 0, -1, names);
        for (qsizetype i = 1; i < rows.size(); ++i)
            ASSERT_TRUE(ascending ? rows.value(i - 1, 4).toDouble() <= rows.value(i, 4).toDouble()
                                  : rows.value(i - 1, 4).toDouble() >= rows.value(i, 4).toDouble())
                << i;
    }
}

} // namespace
