// The packed rows of a list: values come back as the engine gave them after
// pages are joined and key columns dropped, and a sort here puts rows exactly
// where the engine's ORDER BY would, whatever mix of values a column holds.
#include "TestDb.h"

#include "store/Database.h"
#include "store/ListRows.h"

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {

class ListRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::run(QStringLiteral("CREATE TEMP TABLE t (id INTEGER PRIMARY KEY, v, w)"));
        // Every kind of value, ties on v (2 and 2.0, equal spellings, the
        // same name twice), and texts whose bytes and pinyin orders differ.
        const QVariantList values { QVariant(), qlonglong(2), 2.0, -0.5, qlonglong(-3), 1e300, qlonglong(10), 0.0, -0.0,
            -1e300, qlonglong(0), qlonglong(-9007199254740993LL), QString(), QStringLiteral("住房"),
            QStringLiteral("阿姨"), QStringLiteral("餐饮"), QStringLiteral("住房"), QStringLiteral("类别10"),
            QStringLiteral("类别2"), QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), QStringLiteral("Zebra"),
            QStringLiteral("abc"), QByteArray("\x00\x01", 2), QByteArray("b"), QVariant() };
        Transaction fill;
        for (qsizetype i = 0; i < values.size(); ++i) {
            // NULL binds as '' through the program's rule: the engine's own NULL here.
            const QString v = values.at(i).isValid() ? QStringLiteral("?") : QStringLiteral("NULL");
            const QVariantList bound = values.at(i).isValid() ? QVariantList { values.at(i), qlonglong(i % 3) }
                                                              : QVariantList { qlonglong(i % 3) };
            Database::run(QStringLiteral("INSERT INTO t (v, w) VALUES (%1, ?)").arg(v), bound);
        }
        fill.commit();
    }

    static QList<qint64> ids(const ListRows& rows)
    {
        QList<qint64> out;
        for (qsizetype row = 0; row < rows.size(); ++row)
            out << rows.integer(row, 0);
        return out;
    }

    TestDb db;
};

// Every mix of kinds, and a column of one kind alone (sorted as numbers).
TEST_F(ListRowsTest, SortsAsTheEngineOrders)
{
    for (const char* only : { "1", "typeof(v) = 'integer'", "typeof(v) = 'real'", "typeof(v) = 'text'" })
        for (const bool pinyin : { false, true })
            for (const bool descending : { false, true })
                for (const bool byW : { false, true }) {
                    const QString direction = descending ? QStringLiteral(" DESC") : QString();
                    const QString collation = pinyin ? QStringLiteral(" COLLATE PINYIN") : QString();
                    const QString order = (byW ? QStringLiteral("w, ") : QString()) + QStringLiteral("v") + collation
                        + direction + QStringLiteral(", id") + direction;
                    const QString from
                        = QStringLiteral("SELECT id, v, w FROM t WHERE %1 ORDER BY ").arg(QLatin1String(only));
                    const ListRows engine = ListRows::read(from + order);
                    ListRows ours = ListRows::read(from + QStringLiteral("id DESC"));
                    std::vector<ListRows::Order> keys { { 1, pinyin, descending }, { 0, false, descending } };
                    if (byW)
                        keys.insert(keys.begin(), { 2, false, false });
                    ASSERT_TRUE(ours.sort(keys));
                    EXPECT_EQ(ids(ours), ids(engine)) << only << ": " << order.toStdString();
                }
}

TEST_F(ListRowsTest, JoinedPagesGiveBackEveryValueAsTheEngineDoes)
{
    const QString sql = QStringLiteral("SELECT v, id, w FROM t WHERE id %1 ? ORDER BY id");
    ListRows rows = ListRows::read(sql.arg(QStringLiteral("<=")), { qlonglong(9) });
    rows.append(ListRows::read(sql.arg(QStringLiteral(">")), { qlonglong(9) }));
    rows.keepColumns(2);
    ASSERT_EQ(rows.columnCount(), 2);
    Rows engine = Database::exec(QStringLiteral("SELECT v, id FROM t ORDER BY id"));
    qsizetype row = 0;
    for (; engine.next(); ++row)
        for (int column = 0; column < 2; ++column) {
            const QVariant expected = engine.value(column);
            const QVariant got = rows.value(row, column);
            EXPECT_EQ(got.metaType(), expected.metaType()) << row << ',' << column;
            EXPECT_EQ(got, expected) << row << ',' << column;
            EXPECT_EQ(got.isNull(), expected.isNull()) << row << ',' << column;
        }
    EXPECT_EQ(rows.size(), row);
    EXPECT_FALSE(rows.value(row, 0).isValid());
    EXPECT_FALSE(rows.value(0, 2).isValid());
}

} // namespace
