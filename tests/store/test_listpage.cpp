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

    static QStringList ids(const QList<QVariantList>& rows)
    {
        QStringList out;
        for (const QVariantList& row : rows)
            out << row.value(0).toString();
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
    const QList<QVariantList> rows = readListPage(query, kBook, 0, 500, names);
    ASSERT_EQ(rows.size(), 120);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const int order = comparePinyin(rows.at(i - 1).value(1).toString(), rows.at(i).value(1).toString());
        ASSERT_LE(order, 0) << i;
        if (order == 0) {
            ASSERT_LT(rows.at(i - 1).value(0).toLongLong(), rows.at(i).value(0).toLongLong()) << i;
        }
    }
    EXPECT_EQ(rows.first().value(1).toString(), QString()); // the empty name first
    EXPECT_TRUE(readListPage(query, kBook, 120, 10, names).isEmpty());
}

} // namespace
