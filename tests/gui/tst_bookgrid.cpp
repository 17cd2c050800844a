// The grid's model under Qt's own model checker: every signal it sends while
// a list is loaded, paged in, read again, sorted by its titles, replaced by
// one of other columns, and cut short by a page that cannot be read.
#include "GuiTestBase.h"
#include "store/Database.h"
#include "store/ListPage.h"
#include "store/ui/BookGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

ListQuery incomes()
{
    ListQuery query;
    query.from = QStringLiteral("InTable");
    query.columns = { { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true },
        { QStringLiteral("收入日期"), QStringLiteral("IDate"), Column::Date },
        { QStringLiteral("收入类别"), QStringLiteral("IName"), Column::Name },
        { QStringLiteral("收入金额"), QStringLiteral("IMoney"), Column::Amount },
        { QStringLiteral("备注"), QStringLiteral("Remark") } };
    query.order = QStringLiteral("ID");
    return query;
}

// Another list of fewer columns, shown in the same grid.
ListQuery members()
{
    ListQuery query;
    query.from = QStringLiteral("SFamily");
    query.columns = { { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true },
        { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name } };
    query.order = QStringLiteral("ID");
    return query;
}

void addIncomes(int count)
{
    Transaction transaction;
    for (int i = 0; i < count; ++i)
        Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, BName, Remark) VALUES (?, ?, ?, ?, ?)"),
                       { QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QChar(u'0')),
                         i % 2 ? QStringLiteral("工资") : QStringLiteral("奖金"), i + 0.5, kBook, QString::number(i) });
    transaction.commit();
}

struct GridFixture : GuiFixture {
    GridFixture()
    {
        db.openBook(kBook);
        grid = std::make_unique<BookGrid>(context);
        grid->setTitleSort(true);
        grid->resize(800, 400);
    }
    void check()
    {
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    std::unique_ptr<BookGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

class TstBookGrid : public QObject {
    Q_OBJECT
private slots:
    void theModelHoldsTogetherThroughLoadsPagesAndSorts_data();
    void theModelHoldsTogetherThroughLoadsPagesAndSorts();
    void aPageReadErrorEndsTheListCleanly();
    void aTitleClickSortsTheLoadedRowsAsAReadWould();
};

void TstBookGrid::theModelHoldsTogetherThroughLoadsPagesAndSorts_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("less than a page") << 3;
    QTest::newRow("exactly a page") << ListModel::kPage;
    QTest::newRow("three pages and a bit") << 3 * ListModel::kPage + 7;
}

void TstBookGrid::theModelHoldsTogetherThroughLoadsPagesAndSorts()
{
    QFETCH(int, rows);
    GridFixture f;
    f.check();
    addIncomes(rows);
    ListModel* model = f.grid->listModel();

    // The checker asks for the next page at every change, so the pages come
    // in one after the other: none lost, none twice, in order.
    QVERIFY(f.grid->showList(incomes()));
    while (model->canFetchMore({}))
        model->fetchMore({});
    QCOMPARE(model->rowCount(), rows);
    for (int r = 0; r < rows; ++r)
        QCOMPARE(model->value(r, 0).toInt(), r + 1);

    // Read again deep in the list: the pages up to the current row come back.
    if (rows > 0)
        f.grid->setCurrentRow(rows - 1);
    QVERIFY(f.grid->reload());
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(f.grid->currentRow(), rows - 1);

    // Title sorts, both ways, then the last page in one read.
    for (int click = 0; click < 2; ++click) {
        f.grid->horizontalHeader()->sectionClicked(3);
        QCOMPARE(model->sortColumn(), 3);
        QCOMPARE(model->sortAscending(), click == 0);
        model->fetchAll();
        QCOMPARE(model->rowCount(), rows);
    }
    if (rows > 1) {
        QCOMPARE(model->value(0, 3).toDouble(), rows - 0.5);
        QCOMPARE(model->value(rows - 1, 3).toDouble(), 0.5);
    }

    // Another list of other columns in the same grid, then an empty one.
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')"), { kBook });
    QVERIFY(f.grid->showList(members()));
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->rowCount(), 1);
    Database::exec(QStringLiteral("DELETE FROM SFamily"));
    QVERIFY(f.grid->reload());
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(f.grid->currentRow(), -1);
    QVERIFY(f.grid->showList(incomes()));
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(f.seams.messages, QStringList());
}

void TstBookGrid::aPageReadErrorEndsTheListCleanly()
{
    GridFixture f;
    addIncomes(ListModel::kPage + 10);
    ListModel* model = f.grid->listModel();
    QVERIFY(f.grid->showList(incomes()));
    QSignalSpy failed(model, &ListModel::pageFailed);

    // The checker's first look asks for the second page, which fails.
    Database::exec(QStringLiteral("ALTER TABLE InTable RENAME TO InTableGone"));
    f.check();
    model->fetchMore({});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(model->rowCount(), int(ListModel::kPage));
    QVERIFY(!model->canFetchMore({}));
    QTRY_VERIFY(f.seams.lastMessage().startsWith(QLatin1Char('#')));

    // The first page of a new read fails as a whole: the list stays as it was.
    QVERIFY(!f.grid->reload());
    QCOMPARE(model->rowCount(), int(ListModel::kPage));
    QCOMPARE(model->columnCount(), 5);

    Database::exec(QStringLiteral("ALTER TABLE InTableGone RENAME TO InTable"));
    QVERIFY(f.grid->reload());
    model->fetchAll();
    QCOMPARE(model->rowCount(), int(ListModel::kPage) + 10);
}

// Every row loaded: a title click sorts them where they are, without a
// statement, into the order a read of the sorted list gives (names and
// remarks in pinyin order, "2" before "10"), and the current record stays
// current.
void TstBookGrid::aTitleClickSortsTheLoadedRowsAsAReadWould()
{
    GridFixture f;
    addIncomes(2 * ListModel::kPage + 3);
    f.check();
    ListModel* model = f.grid->listModel();
    QVERIFY(f.grid->showList(incomes()));
    model->fetchAll();
    f.grid->setCurrentRow(700);
    const qint64 id = f.grid->currentId();
    for (const int column : { 1, 2, 3, 4 })
        for (int click = 0; click < 2; ++click) {
            const quint64 before = Database::statementCount();
            f.grid->horizontalHeader()->sectionClicked(column);
            QCOMPARE(Database::statementCount(), before);
            QCOMPARE(model->sortAscending(), click == 0);
            std::optional<NameCounts> names;
            const ListRows read = readListPage(model->query(), kBook, 0, -1, names);
            QCOMPARE(model->rowCount(), int(read.size()));
            for (int r = 0; r < model->rowCount(); ++r)
                QCOMPARE(model->value(r, 0), read.value(r, 0));
            QCOMPARE(f.grid->currentId(), id);
        }
}

QTEST_MAIN(TstBookGrid)
#include "tst_bookgrid.moc"
