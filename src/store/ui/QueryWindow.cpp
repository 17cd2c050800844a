/*
 * Builds a query window from its QuerySpec and carries out its buttons. A run turns the filter
 * conditions and sort boxes into a statement for the grid, then reads the totals, and only after
 * both succeed are the kept conditions, the record count and the labels replaced. Later actions
 * lean on that state: printing uses the kept conditions, and the streamed export uses the grid's
 * query with the stored count. In a window with a detail list, a click in the main grid fills it.
 */
#include "store/ui/QueryWindow.h"

#include "store/Formats.h"
#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zqb {

// The base class is initialised before m_spec, so objectName and caption are read while `spec` is
// still whole. In the body the parameter has been moved from; use m_spec there.
QueryWindow::QueryWindow(const WindowContext& context, QuerySpec spec, QWidget* parent)
    : ReportWindow(context, spec.objectName, spec.caption, parent), m_spec(std::move(spec))
{
    // Must come before topRow() below, which places the filter group this creates.
    makeFilters(m_spec.filters);

    auto* side = new QVBoxLayout;
    // Without sort choices both boxes stay null, and sortCaption() and descending() then answer
    // with an empty text and false.
    if (!m_spec.sorts.isEmpty()) {
        auto* sortGroup = new QGroupBox(QStringLiteral("排序条件"), this);
        sortGroup->setObjectName(QStringLiteral("GroupBox2"));
        auto* label = new QLabel(QStringLiteral("排序条件："), sortGroup);
        m_sort = new QComboBox(sortGroup);
        m_sort->setObjectName(QStringLiteral("ComSort"));
        // Editable as the user knows it: a text naming no column sorts nothing.
        m_sort->setEditable(true);
        for (const SortChoice& sort : m_spec.sorts)
            m_sort->addItem(sort.caption);
        m_sort->setAccessibleName(QStringLiteral("排序条件："));
        label->setBuddy(m_sort);
        m_direction = new QComboBox(sortGroup);
        m_direction->setObjectName(QStringLiteral("ComOrder"));
        // descending() tests for index 1, so 降序 has to stay the second entry.
        m_direction->addItems({ QStringLiteral("升序"), QStringLiteral("降序") });
        m_direction->setAccessibleName(QStringLiteral("排序方向"));
        auto* line = new QHBoxLayout(sortGroup);
        line->addWidget(label);
        line->addWidget(m_sort, 1);
        line->addWidget(m_direction);
        side->addWidget(sortGroup);
    }
    // The order of these calls is the order in the two-column grid: with printing, 查询 and Excel
    // fill the first row, 打印 and 退出 the second; without it 退出 moves up to the third place.
    addButton(QStringLiteral("查询"), "ButQuery", false, &QueryWindow::ButQueryClick);
    addButton(QStringLiteral("Excel"), "ButExcel", true, &QueryWindow::ButExcelClick);
    if (m_spec.print)
        addButton(QStringLiteral("打印"), "ButPrint", true, &QueryWindow::ButPrintClick);
    addExitButton();
    side->addLayout(buttonGrid(2));
    side->addStretch();

    m_grid = makeBookGrid();

    // The labels start with their captions alone; run() rewrites caption and figure together.
    // m_sums keeps the order of sumLabels, which run() also uses to index the totals.
    m_count = addStatus(QStringLiteral("LabelCount"), m_spec.countLabel);
    for (int i = 0; i < m_spec.sumLabels.size(); ++i)
        m_sums << addStatus(QStringLiteral("LabelSum%1").arg(i + 1), m_spec.sumLabels.at(i));
    QHBoxLayout* status = statusLine(QList<QLabel*> { m_count } + m_sums, 32);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow(side));
    if (m_spec.detail) {
        m_detail = new BookGrid(m_context, this);
        m_detail->setObjectName(QStringLiteral("DBGrid2"));
        m_detail->setAccessibleName(m_spec.caption + QStringLiteral("明细"));
        auto* lists = new QSplitter(Qt::Vertical, this);
        // The status line shares the upper pane with the main list, so the count and sums stay
        // under that list when the splitter is dragged.
        auto* upper = new QWidget(lists);
        auto* upperLayout = new QVBoxLayout(upper);
        upperLayout->setContentsMargins(0, 0, 0, 0);
        upperLayout->addWidget(m_grid, 1);
        upperLayout->addLayout(status);
        lists->addWidget(upper);
        lists->addWidget(m_detail);
        lists->setStretchFactor(0, 3);
        lists->setStretchFactor(1, 2);
        layout->addWidget(lists, 1);
        connect(m_grid, &QAbstractItemView::clicked, this, &QueryWindow::showDetail);
    } else {
        layout->addWidget(m_grid, 1);
        layout->addLayout(status);
    }
}

QString QueryWindow::sortCaption() const { return m_sort ? m_sort->currentText() : QString(); }

bool QueryWindow::descending() const { return m_direction && m_direction->currentIndex() == 1; }

void QueryWindow::run(bool enableOutputs)
{
    // Taken once, so that the list, the totals and m_kept all rest on the same conditions.
    const QList<Condition> conditions = filters().conditions();
    if (!m_grid->showList(queryList(m_spec, conditions, sortCaption(), descending())))
        return;
    QueryTotals totals;
    if (!runRead(m_context, [&] { totals = queryTotals(m_spec, conditions, m_context.dm->book()); }))
        return;
    m_kept = conditions;
    m_listed = totals.count;
    m_ran = true;
    m_count->setText(m_spec.countLabel + QString::number(totals.count));
    for (int i = 0; i < m_sums.size(); ++i) {
        // A sum that is missing or has no value leaves its caption standing alone, which keeps it
        // distinct from a sum of zero.
        const std::optional<qint64> cents = i < totals.cents.size() ? totals.cents.at(i) : std::nullopt;
        m_sums.at(i)->setText(m_spec.sumLabels.at(i) + (cents ? centsText(*cents, m_spec.moneyStatus) : QString()));
    }
    // With enableOutputs false the waiting buttons are left as they are; ones enabled by an
    // earlier run stay on.
    if (enableOutputs)
        enableAfterRun();
    emit ran();
}

ExcelReport QueryWindow::excelLayout() const
{
    const QueryExport& excel = m_spec.excel;
    ExcelReport report;
    report.book = m_context.dm->book();
    report.word = excel.word;
    if (excel.range)
        report.range = std::pair { filters().from(), filters().to() };
    report.columns = excel.columns;
    report.page = excel.page;
    report.footerAddress = m_context.install.footerAddress();
    return report;
}

// Holds every row in memory: the rows are taken from the grid's model first, then each is added to
// the totals, so the sums come from the same texts that are exported.
ExcelReport QueryWindow::excelReport()
{
    const QueryExport& excel = m_spec.excel;
    ExcelReport report = excelLayout();
    report.rows = excelRows(*m_grid->listModel(), excel.columns);
    ExcelTotals totals(report.columns, excel.summed, true, excel.moneyTotals);
    for (const QStringList& row : std::as_const(report.rows))
        totals.add(row);
    report.totals = totals.texts();
    return report;
}

ExcelReport QueryWindow::streamedExcelReport()
{
    const QueryExport& excel = m_spec.excel;
    // report.rows and report.totals stay empty here. The source gets the query, the record count
    // of the last run and a fresh ExcelTotals with nothing added to it yet.
    ExcelReport report = excelLayout();
    // The list as it is shown now, in a title click's order too.
    report.source = excelListSource(m_grid->listModel()->query(), report.book, m_listed, excel.columns,
        ExcelTotals(excel.columns, excel.summed, true, excel.moneyTotals));
    return report;
}

void QueryWindow::ButQueryClick() { run(); }

void QueryWindow::ButExcelClick()
{
    ExcelReport report;
    // Both choices can vary by subclass: streamsExport() picks the path and excelReport() may be
    // overridden. If the read fails, nothing is exported and the current row stays put.
    if (!runRead(m_context, [&] { report = streamsExport() ? streamedExcelReport() : excelReport(); }))
        return;
    // The export walked the list: its last loaded record is current. The
    // rest is not read into the grid for it (a long list would be held twice).
    exportSheet(std::move(report), m_grid);
}

void QueryWindow::ButPrintClick()
{
    // The button does not exist without a print spec, but the method is protected and a subclass
    // could still call it.
    if (!m_spec.print)
        return;
    PrintDocument document;
    const bool read = runRead(m_context, [&] {
        // Uses m_kept rather than the filter fields, so editing a filter after the run does not
        // change which records are printed.
        document = queryPrintDocument(m_spec, m_kept, sortCaption(), descending(), m_context.dm->book(),
                                      m_context.install.footerAddress(), m_context.seams.clock->now());
    });
    if (read)
        preview(document);
}

void QueryWindow::showDetail()
{
    // An empty list has no record whose ID could be looked up.
    if (!m_detail || m_grid->rowCount() == 0)
        return;
    m_detail->showList(queryDetail(m_spec, m_grid->cell(QStringLiteral("ID")).toLongLong()));
}

} // namespace zqb
