/*
 * Groups the income and expenses of the book and shows them in two lists side by side, with an
 * export of the last result. StatisticsBase supplies the filters, the buttons, the list panels and
 * the layout; StatisticsWindow adds the choice of grouping and order and runs the statistics. A
 * run gathers the filter, fills both lists and is then kept in m_run, from which the export is
 * made. While building the window, the buttons and both panels must exist before layOut places
 * them.
 */
#include "reports/ui/StatisticsWindow.h"

#include "store/Formats.h"
#include "store/DataModule.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zqb {

namespace {

// The captions double as keys for looking up filter rows; kDates reaches statFilter through
// m_dateCaption.
const QString kDates = QStringLiteral("收支日期");
const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");

// A fixed-choice box that keeps to its text's width instead of the row's.
QWidget* leftAligned(QWidget* input, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(input);
    line->addStretch();
    return holder;
}

// With no value the amount stays blank, which sets "not run yet" apart from a real sum of zero.
QString sumLabel(const std::optional<qint64>& cents)
{
    return QStringLiteral("合计金额：") + (cents ? moneyText(double(*cents) / 100.0) : QString());
}

} // namespace

// Keeps the date caption because statFilter needs it later to find the date row, and each derived
// window may name that row differently.
StatisticsBase::StatisticsBase(const WindowContext& context, const QString& objectName, const QString& caption,
                               const QString& dateCaption, QWidget* parent)
    : ReportWindow(context, objectName, caption, parent), m_dateCaption(dateCaption)
{
    // The date row's column differs per side; the operations apply it.
    FilterSpec dates = filterRow(dateCaption, FilterSpec::DateRange, QStringLiteral("theDate"), QStringLiteral("Date"));
    dates.ticked = true;
    makeFilters({ dates,
                  filterRow(kAccount, FilterSpec::Lookup, QStringLiteral("AName"), QStringLiteral("Account"),
                            PickKind::Account),
                  filterRow(kMember, FilterSpec::Lookup, QStringLiteral("FName"), QStringLiteral("Family"),
                            PickKind::Family) },
                QStringLiteral("统计条件"));
}

// The handlers are pure virtual here, so a click through these member pointers reaches the derived
// window's own version.
void StatisticsBase::addStatButtons()
{
    addButton(QStringLiteral("统计"), "ButStat", false, &StatisticsBase::ButStatClick);
    addButton(QStringLiteral("Excel"), "ButExcel", true, &StatisticsBase::ButExcelClick);
    addExitButton();
}

QTableView* StatisticsBase::statGrid(const QString& objectName)
{
    QTableView* grid = makeTable(objectName, QString());
    grid->setAlternatingRowColors(true);
    // Row height follows the font, with 8 pixels to spare, so larger fonts are not cut off.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->verticalHeader()->setMinimumWidth(24);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

// Replaces the whole content of a list, headings included, because the first heading changes with
// the grouping. An empty group list leaves only the headings.
void StatisticsBase::showStatGroups(QTableView* grid, const QStringList& captions, const QList<StatGroup>& groups)
{
    QStandardItemModel* model = tableModel(grid);
    // Drops the headings and columns as well as the rows, so the headings are set again next and
    // the column width is set again after filling.
    model->clear();
    model->setHorizontalHeaderLabels(captions);
    const auto right = QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    for (const StatGroup& g : groups) {
        auto* count = new QStandardItem(QString::number(g.count));
        count->setData(right, Qt::TextAlignmentRole);
        auto* sum = new QStandardItem(moneyText(double(g.cents) / 100.0));
        sum->setData(right, Qt::TextAlignmentRole);
        model->appendRow({ new QStandardItem(g.name), count, sum });
    }
    grid->setColumnWidth(0, 150);
    // Puts the cursor on the first group; with no groups there is no valid index to select.
    if (!groups.isEmpty())
        grid->setCurrentIndex(model->index(0, 0));
}

// Wraps a grid in a captioned box and moves it there from its former parent. The box gets a
// QVBoxLayout, which the StatisticsWindow constructor relies on when it adds the status line.
QGroupBox* StatisticsBase::statPanel(const QString& caption, const QString& objectName, QTableView* grid)
{
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(objectName);
    grid->setParent(group);
    grid->setAccessibleName(caption);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(grid, 1);
    return group;
}

// Arranges the finished parts. Call it after addStatButtons, since only the buttons that exist by
// then are put in the column.
void StatisticsBase::layOut(QWidget* left, QWidget* right)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons())
        column->addWidget(b);
    column->addStretch();

    // Panel3, the right half, takes half of the window's width.
    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* inner = new QVBoxLayout(panel3);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(right);
    auto* lists = new QHBoxLayout;
    // Equal stretch factors share the width evenly between the two halves.
    lists->addWidget(left, 1);
    lists->addWidget(panel3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow(column));
    layout->addLayout(lists, 1);
}

// Collects the ticked conditions; a row that is not ticked leaves its member of the filter at the
// default.
StatFilter StatisticsBase::statFilter() const
{
    StatFilter filter;
    if (filters().isTicked(m_dateCaption))
        filter.dates = std::pair { filters().from(), filters().to() };
    if (filters().isTicked(kAccount))
        filter.account = filters().text(kAccount);
    if (filters().isTicked(kMember))
        filter.member = filters().text(kMember);
    return filter;
}

// Adds the grouping and order rows to the shared filter box, then builds both lists and shows them
// empty.
StatisticsWindow::StatisticsWindow(const WindowContext& context, QWidget* parent)
    : StatisticsBase(context, QStringLiteral("TfrmPage1"), QStringLiteral("收支统计表"), kDates, parent)
{
    FilterGroup* filtersBox = &filters();
    // The cast is unchecked and holds only as long as the filter group uses a QGridLayout.
    auto* rows = static_cast<QGridLayout*>(filtersBox->layout());
    m_grouping = new QComboBox(filtersBox);
    m_grouping->setObjectName(QStringLiteral("ComItem"));
    m_grouping->addItems(statGroupingChoices());
    // Taken once before anything is added, because rowCount() grows with each new row: if it gives
    // 3, the grouping goes to row 3 and the order to row 4.
    const int next = rows->rowCount();
    rows->addWidget(buddyLabel("统计的项", m_grouping, filtersBox), next, 0);
    rows->addWidget(leftAligned(m_grouping, filtersBox), next, 1);
    m_ordered = new QCheckBox(QStringLiteral("排        序"), filtersBox);
    m_ordered->setObjectName(QStringLiteral("CheckOrder"));
    m_ordered->setChecked(true);
    m_order = new QComboBox(filtersBox);
    m_order->setObjectName(QStringLiteral("ComOrder"));
    m_order->setAccessibleName(m_ordered->text());
    m_order->addItems(statOrderChoices());
    rows->addWidget(m_ordered, next + 1, 0);
    rows->addWidget(leftAligned(m_order, filtersBox), next + 1, 1);

    addStatButtons();

    // Builds one half and stores its widgets through the reference parameters, so the member
    // pointers are set only once this has run for that side.
    const auto side = [this](const QString& caption, const QString& name, QTableView*& grid, QLabel*& count,
                             QLabel*& sum) {
        grid = statGrid(QStringLiteral("DBGrid") + name);
        QGroupBox* group = statPanel(caption, QStringLiteral("Group") + name, grid);
        count = addStatus(QStringLiteral("LabelCount") + name, QStringLiteral("笔数："), group);
        sum = addStatus(QStringLiteral("LabelSum") + name, sumLabel(std::nullopt), group);
        static_cast<QVBoxLayout*>(group->layout())->addLayout(statusLine({ count, sum }, 24));
        return group;
    };
    QGroupBox* income = side(QStringLiteral("收入"), QStringLiteral("In"), m_incomeGrid, m_incomeCount, m_incomeSum);
    QGroupBox* expense
        = side(QStringLiteral("支出"), QStringLiteral("Out"), m_expenseGrid, m_expenseCount, m_expenseSum);
    layOut(income, expense);

    // Shows the headings before the first run, worded for the grouping selected at the start.
    showStatGroups(m_incomeGrid, { groupCaption(grouping(), true), QStringLiteral("笔数"), QStringLiteral("金额") },
                   {});
    showStatGroups(m_expenseGrid, { groupCaption(grouping(), false), QStringLiteral("笔数"), QStringLiteral("金额") },
                   {});
}

// A combo box without a selection reports -1, which becomes 0, the first choice. The index is cast
// directly, so the choices must be listed in the order of the enum values.
StatGrouping StatisticsWindow::grouping() const { return StatGrouping(std::max(m_grouping->currentIndex(), 0)); }

// The order box counts only while its check box is ticked; otherwise the result is
// StatOrder::None. Its index is cast the same way as in grouping().
StatOrder StatisticsWindow::order() const
{
    return m_ordered->isChecked() ? StatOrder(std::max(m_order->currentIndex(), 0)) : StatOrder::None;
}

// Runs the statistics and shows both sides. If the read fails, the lists and m_run keep the
// previous result.
void StatisticsWindow::ButStatClick()
{
    const StatFilter filter = statFilter();
    IncomeExpenseRun run;
    const bool read = runRead(m_context, [&] {
        // The picker dates are passed on their own as well, whether or not the date row is ticked
        // in the filter.
        run = incomeExpenseStatistics(m_context.dm->book(), grouping(), order(), filter, filters().from(),
                                      filters().to());
    });
    if (!read)
        return;
    const auto show = [](QTableView* grid, QLabel* count, QLabel* sum, const QString& caption, const StatSide& side) {
        showStatGroups(grid, { caption, QStringLiteral("笔数"), QStringLiteral("金额") }, side.groups);
        count->setText(QStringLiteral("笔数：%1").arg(side.count));
        sum->setText(sumLabel(side.cents));
    };
    // The captions come from the grouping stored in the run, so they describe the result shown.
    show(m_incomeGrid, m_incomeCount, m_incomeSum, groupCaption(run.grouping, true), run.income);
    show(m_expenseGrid, m_expenseCount, m_expenseSum, groupCaption(run.grouping, false), run.expense);
    // Moved only after both lists are filled, since show still reads from run.
    m_run = std::move(run);
    enableAfterRun();
}

// Exports the last run, not the current filter settings; before any run it does nothing.
void StatisticsWindow::ButExcelClick()
{
    if (!m_run)
        return;
    // The balances are read at the time of export, but for the end date stored in the run, so
    // later changes to the pickers have no effect.
    QList<AccountAtDate> accounts;
    if (!runRead(m_context, [&] { accounts = accountBalancesAt(m_context.dm->book(), m_run->to); }))
        return;
    exportSheet(incomeExpenseReport(m_context.dm->book(), *m_run, accounts, m_context.install.footerAddress()));
}

} // namespace zqb
