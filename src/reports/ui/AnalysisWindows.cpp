/*
 * Runs an income or expense analysis and shows its result as a table, a bar chart, a line chart
 * and a pie. One window class serves both sides: the kind given at construction supplies table,
 * columns, captions and groupings. A run reads into a local result first and stores it only on
 * success; the table, the charts and the export then all work from that stored result, so changed
 * filters have no effect until the next run. The pie is laid out again whenever its plot area
 * changes, because its size and its labels depend on the room.
 */
#include "reports/ui/AnalysisWindows.h"

#include "reports/Statistics.h"
#include "store/ExcelReport.h"
#include "store/Formats.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace zqb {

namespace {

const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");
// Name of the slice that gathers the smaller rows once there are too many for the pie.
const QString kPieRest = QStringLiteral("其它");

QList<FilterSpec> filterRows(const AnalysisKind& kind)
{
    // The record table decides which type list the lookup offers: the income types for InTable,
    // the expense types for any other table.
    const PickKind types = kind.table == QStringLiteral("InTable") ? PickKind::InType : PickKind::OutType;
    return { filterRow(kind.dateFilter, FilterSpec::DateRange, kind.dateColumn, QStringLiteral("Date")),
             filterRow(kind.typeFilter, FilterSpec::Lookup, kind.typeColumn, QStringLiteral("Type"), types),
             filterRow(kAccount, FilterSpec::Lookup, QStringLiteral("AName"), QStringLiteral("Account"),
                       PickKind::Account),
             filterRow(kMember, FilterSpec::Lookup, QStringLiteral("FName"), QStringLiteral("Family"),
                       PickKind::Family) };
}

double yuan(qint64 cents) { return double(cents) / 100; }

// The group axis under bars and lines: every name while they fit, else every
// n-th one so thousands of days stay readable.
QAbstractAxis* groupAxis(const QList<AnalysisRow>& rows)
{
    const int n = int(rows.size());
    if (n <= IncomeAnalysisWindow::kLabelledGroups) {
        auto* axis = new QBarCategoryAxis;
        for (const AnalysisRow& row : rows)
            axis->append(row.item);
        if (n > 8)
            axis->setLabelsAngle(-90); // upright they would be cut to "…"
        return axis;
    }
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At most 12 labels: 1000 rows give a step of 84 and labels at 0, 84 and so on up to 924. Each
    // label sits on its row's index, where the bar or point is drawn.
    const int step = int(std::ceil(double(n) / 12));
    for (int i = 0; i < n; i += step)
        axis->append(rows.at(i).item, i);
    // Half a place is left free on both sides, so the first and the last bar are not cut in the
    // middle.
    axis->setRange(-0.5, n - 0.5);
    axis->setLabelsAngle(-90);
    return axis;
}

QValueAxis* amountAxis(const QList<AnalysisRow>& rows)
{
    // Both ends start at 0, so the zero line stays in view for sums all above or all below it. If
    // every sum is 0 the range would have no height, and it becomes 0 to 1.
    double low = 0, high = 0;
    for (const AnalysisRow& row : rows) {
        low = std::min(low, yuan(row.cents));
        high = std::max(high, yuan(row.cents));
    }
    auto* axis = new QValueAxis;
    axis->setRange(low, high > low ? high : low + 1);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

// The series on the chart over the group axis and the amount axis.
void addOverGroups(QChart* chart, QAbstractSeries* series, const QList<AnalysisRow>& rows)
{
    // The order matters: a series can only be attached to an axis when both already belong to the
    // chart. The axes are made new for each drawing, and the chart owns them until clearChart
    // takes them out.
    chart->addSeries(series);
    QAbstractAxis* groups = groupAxis(rows);
    chart->addAxis(groups, Qt::AlignBottom);
    series->attachAxis(groups);
    QValueAxis* amounts = amountAxis(rows);
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
}

void clearChart(QChart* chart)
{
    // Removing the series also deletes them, but removeAxis hands the axis back to the caller, so
    // it must be deleted here or each run would leave two behind per chart.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

IncomeAnalysisWindow::IncomeAnalysisWindow(const WindowContext& context, const AnalysisKind& kind, QWidget* parent)
    : ReportWindow(context, kind.objectName, kind.caption, parent), m_kind(kind)
{
    makeFilters(filterRows(m_kind));
    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(QStringLiteral("ComItem"));
    m_grouping->addItems(m_kind.groupings);
    // The index is the enum value, here and when a run reads it back, so the kind's groupings must
    // be listed in the order of Grouping.
    m_grouping->setCurrentIndex(int(Grouping::Month));

    addButton(QStringLiteral("统计"), "ButStat", false, &IncomeAnalysisWindow::ButTJClick);
    addButton(QStringLiteral("Excel"), "ButExcel", true, &IncomeAnalysisWindow::ButExcelClick);
    addExitButton();

    auto* side = new QGridLayout;
    auto* itemLine = new QHBoxLayout;
    itemLine->addWidget(buddyLabel("统计的项", m_grouping, this));
    itemLine->addWidget(m_grouping, 1);
    side->addLayout(itemLine, 0, 0);
    buttonGrid(1, side, 1);

    m_grid = makeTable(QStringLiteral("DBGrid1"), m_kind.caption);
    m_model = tableModel(m_grid);
    m_model->setHorizontalHeaderLabels({ QStringLiteral("统计的项"), QStringLiteral("金额") });
    hideRowNumbers(m_grid);
    m_grid->setColumnWidth(0, 120);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    // The order fixes the chart numbers used in the rest of the class: 0 is the bars, 1 the lines,
    // 2 the pie.
    const QStringList tabNames { QStringLiteral("柱图"), QStringLiteral("折线图"), QStringLiteral("饼图") };
    for (int i = 0; i < tabNames.size(); ++i) {
        auto* chart = new QChart;
        chart->setTitle(m_kind.caption);
        // Only layoutPie switches a legend on, for slices whose label finds no room; the bars and
        // lines have a single series and do without.
        chart->legend()->setVisible(false);
        chart->legend()->setAlignment(Qt::AlignRight);
        // The chart takes all of its tab.
        chart->setMargins(QMargins(4, 4, 4, 4));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setBackgroundRoundness(0);
        auto* view = new QChartView(chart, m_tabs);
        view->setObjectName(QStringLiteral("Chart%1").arg(i + 1));
        view->setRenderHint(QPainter::Antialiasing);
        view->setAccessibleName(tabNames.at(i));
        m_views << view;
        m_tabs->addTab(view, tabNames.at(i));
    }

    // Connected after the loop, since chart(2) is null before its view exists. Showing the legend
    // also narrows the plot area, so the labels are then placed again for the smaller room.
    connect(chart(2), &QChart::plotAreaChanged, this, &IncomeAnalysisWindow::layoutPie);

    auto* split = new QSplitter(this);
    split->addWidget(m_grid);
    split->addWidget(m_tabs);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({ 260, 740 });

    m_count = addStatus(QStringLiteral("LabelCount"));
    m_sum = addStatus(QStringLiteral("LabelSum"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow(side));
    layout->addWidget(split, 1);
    layout->addLayout(statusLine({ m_count, m_sum }, 24));
}

QChart* IncomeAnalysisWindow::chart(int tab) const
{
    // Null for a tab number outside the list.
    return tab >= 0 && tab < m_views.size() ? m_views.at(tab)->chart() : nullptr;
}

void IncomeAnalysisWindow::ButTJClick()
{
    const QList<Condition> conditions = filters().conditions();
    // A combo box without a selection reports -1, which is turned into the first grouping.
    const Grouping grouping = Grouping(std::max(m_grouping->currentIndex(), 0));
    AnalysisResult result;
    // When the read does not succeed the method ends here, and table, charts and stored result
    // stay those of the run before.
    if (!runRead(m_context, [&] { result = analyse(m_kind, grouping, conditions, m_context.dm->book()); }))
        return;
    m_result = result;
    showResult();
    drawCharts();
    enableAfterRun();
}

void IncomeAnalysisWindow::showResult()
{
    // Removes the rows but keeps the column heads, which clear() would drop as well.
    m_model->setRowCount(0);
    for (const AnalysisRow& row : std::as_const(m_result.rows)) {
        auto* item = new QStandardItem(row.item);
        auto* amount = new QStandardItem(moneyText(yuan(row.cents)));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({ item, amount });
    }
    m_grid->setColumnWidth(0, 120);
    if (!m_result.rows.isEmpty())
        m_grid->selectRow(0);
    // With no rows the count reads 0 and the sum is left blank, so it does not look like records
    // adding up to 0.
    m_count->setText(QStringLiteral("数量：%1").arg(m_result.rows.size()));
    m_sum->setText(QStringLiteral("合计金额：")
                   + (m_result.rows.isEmpty() ? QString() : moneyText(yuan(m_result.totalCents))));
}

void IncomeAnalysisWindow::drawCharts()
{
    // All charts are emptied before the check for rows, so a run that finds nothing does not leave
    // the previous drawing on show.
    for (QChartView* view : std::as_const(m_views))
        clearChart(view->chart());
    const QList<AnalysisRow>& rows = m_result.rows;
    if (rows.isEmpty())
        return;

    QChart* bars = chart(0);
    auto* set = new QBarSet(QStringLiteral("金额"));
    if (rows.size() > kLabelledGroups)
        set->setPen(Qt::NoPen); // thin bars would be all outline
    for (const AnalysisRow& row : rows)
        *set << yuan(row.cents);
    auto* barSeries = new QBarSeries;
    barSeries->append(set);
    barSeries->setBarWidth(rows.size() > kLabelledGroups ? 1.0 : 0.6);
    addOverGroups(bars, barSeries, rows);

    QChart* lines = chart(1);
    auto* lineSeries = new QLineSeries;
    lineSeries->setName(QStringLiteral("金额"));
    // The row index is the x value, so a point stands above the same label as the bar of its row.
    for (int i = 0; i < rows.size(); ++i)
        lineSeries->append(i, yuan(rows.at(i).cents));
    lineSeries->setPointsVisible(rows.size() <= kLabelledGroups);
    addOverGroups(lines, lineSeries, rows);

    // A share of a whole only means something for positive sums.
    QChart* pie = chart(2);
    auto* pieSeries = new QPieSeries;
    // These point into m_result.rows and are used only within this call, during which the list
    // must not change.
    QList<const AnalysisRow*> positive;
    for (const AnalysisRow& row : rows) {
        if (row.cents > 0)
            positive << &row;
    }
    // Hundreds of slivers read as nothing: past IncomeAnalysisWindow::kPieSlices the biggest keep
    // their slices (in list order) and the rest share one.
    qint64 restCents = 0;
    // One place is reserved for the rest. If the limit were 10 and 14 rows were positive, the 9
    // biggest would stay and the other 5 be added up, which makes 10 slices. The copy is sorted,
    // not the list itself, and with equal amounts the row listed earlier is kept.
    if (positive.size() > IncomeAnalysisWindow::kPieSlices) {
        QList<const AnalysisRow*> biggest = positive;
        std::stable_sort(biggest.begin(), biggest.end(),
                         [](const AnalysisRow* a, const AnalysisRow* b) { return a->cents > b->cents; });
        const QSet<const AnalysisRow*> big(biggest.begin(), biggest.begin() + (IncomeAnalysisWindow::kPieSlices - 1));
        QList<const AnalysisRow*> kept;
        for (const AnalysisRow* row : std::as_const(positive)) {
            if (big.contains(row))
                kept << row;
            else
                restCents += row->cents;
        }
        positive = kept;
    }
    // The pie's whole is the sum of the positive rows only, so that its shares make up 100%. Rows
    // of 300.00, 100.00 and -50.00 give a whole of 400.00 and slices of 75.00% and 25.00%.
    qint64 pieCents = restCents;
    for (const AnalysisRow* row : std::as_const(positive))
        pieCents += row->cents;
    const auto slice = [&](const QString& name, qint64 cents) {
        pieSeries->append(name + QLatin1Char(' ') + shareText(cents, pieCents), yuan(cents));
    };
    for (const AnalysisRow* row : std::as_const(positive))
        slice(row->item, row->cents);
    if (restCents > 0)
        slice(kPieRest, restCents);
    pie->addSeries(pieSeries);
    // Called directly as well, because a new run need not change the plot area, and then no signal
    // would arrive. The series must be on the chart by now, as layoutPie fetches it from there.
    layoutPie();
}

void IncomeAnalysisWindow::layoutPie()
{
    QChart* pie = chart(2);
    auto* series = qobject_cast<QPieSeries*>(pie->series().value(0));
    const QRectF area = pie->plotArea();
    // The signal can come before the first run or after one without positive rows. Then there is
    // no series or no slice, and the code below, which takes the first slice, must not be reached.
    if (!series || series->isEmpty() || area.isEmpty())
        return;
    const QList<QPieSlice*> slices = series->slices();
    const QFontMetricsF metrics(slices.first()->labelFont());
    const qreal textHeight = metrics.height();
    qreal widest = 0;
    for (const QPieSlice* slice : slices)
        widest = std::max(widest, metrics.horizontalAdvance(slice->label()));
    // As large as the pie can be with a label at its top, bottom and sides
    // still inside the plot area (the chart hides a label that leaves it).
    const qreal arm = 1 + slices.first()->labelArmLengthFactor();
    const qreal room = 8;
    // An area of 600 by 400 with text 16 high and at most 100 wide leaves 200 - 16 - 8 = 176
    // upwards and 300 - 100 - 8 = 192 sideways. The smaller, 176, divided by an arm of 1.15 gives
    // a radius of about 153. In a tiny area the difference can turn negative, so the text height
    // is the least radius.
    const qreal radius = std::max(
        std::min(area.height() / 2 - textHeight - room, area.width() / 2 - widest - room) / arm, textHeight);
    // The chart wants the diameter as a share of the area's shorter side: 306 of 400 is about
    // 0.77. The cap is needed because the least radius above may exceed the area.
    series->setPieSize(std::min(2 * radius / std::min(area.width(), area.height()), 1.0));

    // The biggest slices are named first; a label that would cover one
    // already placed is named in the legend instead, so none goes missing.
    QList<QPieSlice*> bySize = slices;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const QPieSlice* a, const QPieSlice* b) { return a->value() > b->value(); });
    QList<QRectF> placed;
    bool inLegend = false;
    for (QPieSlice* slice : std::as_const(bySize)) {
        // Angles run clockwise from twelve o'clock; the arm ends at the
        // text's lower corner, on the left of a right-hand label.
        const qreal mid = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
        // Screen y grows downwards, hence the minus: 0 degrees points up and 90 degrees to the
        // right.
        const QPointF end = area.center() + QPointF(std::sin(mid), -std::cos(mid)) * radius * arm;
        const qreal width = metrics.horizontalAdvance(slice->label());
        // A label on the right half starts at the arm's end, one on the left half stops there, and
        // both stand on top of it. The margin of 3 and 2 pixels keeps neighbours from touching.
        const QRectF text = QRectF(std::sin(mid) >= 0 ? end.x() : end.x() - width, end.y() - textHeight, width,
                                   textHeight)
                                .adjusted(-3, -2, 3, 2);
        // Only labels already accepted block a place. One that is moved to the legend takes no
        // room, so a smaller slice after it may still be labelled.
        const bool fits = area.contains(text)
            && std::none_of(placed.cbegin(), placed.cend(), [&text](const QRectF& other) { return other.intersects(text); });
        slice->setLabelVisible(fits);
        if (fits)
            placed << text;
        inLegend = inLegend || !fits;
    }
    // The legend has a marker for each slice; only those of slices without a visible label stay,
    // so a name appears either at the pie or in the legend.
    for (QLegendMarker* marker : pie->legend()->markers(series)) {
        auto* pieMarker = qobject_cast<QPieLegendMarker*>(marker);
        marker->setVisible(pieMarker && !pieMarker->slice()->isLabelVisible());
    }
    pie->legend()->setVisible(inLegend);
    pie->legend()->layout()->invalidate(); // close the gaps of the markers hidden
}

void IncomeAnalysisWindow::ButExcelClick()
{
    ExcelReport report;
    report.book = m_context.dm->book();
    report.word = m_kind.word;
    report.plain = true;
    report.page = ExcelPageSetup::bottomMargin();
    report.columns = { { QStringLiteral("统计的项"), 10, ExcelKind::Text },
                       { QStringLiteral("金额"), 10, ExcelKind::Amount } };
    // Amounts are written with two decimals and no grouping marks, unlike the table, which uses
    // moneyText. Each row has the two cells of the columns above, and the totals put the number of
    // groups under the names and the sum under the amounts.
    for (const AnalysisRow& row : std::as_const(m_result.rows))
        report.rows << QStringList { row.item, QString::number(yuan(row.cents), 'f', 2) };
    report.totals = QStringList { QString::number(m_result.rows.size()),
                                  QString::number(yuan(m_result.totalCents), 'f', 2) };
    exportSheet(report, m_grid);
}

} // namespace zqb
