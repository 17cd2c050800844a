/*
 * Builds the query window over the plans of one kind and carries out its actions. The constructor
 * sets up the kind buttons, two filter groups, the grid and the status labels, and then, by mode,
 * either the run button with its progress bar or the export button and the delete menu. A query
 * turns the filters into m_listed, which reload(), the export's name heading and "delete all" read
 * later, so they follow the last query and not filters edited since. m_shownKind remembers whose
 * name row is visible, so a change of kind can carry the tick from the old row to the new one.
 */
#include "plans/ui/PlanListWindow.h"

#include "plans/ui/PlanRunner.h"
#include "store/ExcelReport.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zqb {
namespace {

const QString kDateCaption = QStringLiteral("计划日期");
const QString kDeleted = QStringLiteral("数据删除成功！");

// The name filter row of each kind; debts and credits share the
// counterparty row, captioned "债权人" or "债务人".
QString nameRow(const QString& kind)
{
    // The result is the caption a row has in leftFilters(), and it serves as the key for check(),
    // input() and setTicked().
    if (kind == QStringLiteral("收入"))
        return QStringLiteral("收入类别");
    if (kind == QStringLiteral("支出"))
        return QStringLiteral("支出类别");
    if (kind == QStringLiteral("投资"))
        return QStringLiteral("投资类别");
    // Words not matched above end here, so the row keeps the key "债权人" even while its visible
    // caption reads "债务人".
    return QStringLiteral("债权人");
}

// The constructor goes through these keys to hide the rows of the other kinds. They must match the
// lookup captions in leftFilters() and the results of nameRow().
const QStringList kNameRows { QStringLiteral("收入类别"), QStringLiteral("支出类别"), QStringLiteral("投资类别"),
    QStringLiteral("债权人") };

// The four lookups all carry "PName" and differ in pick list and in their own name. kindChanged()
// moves the tick between them.
QList<FilterSpec> leftFilters()
{
    const auto lookup = [](const char* caption, PickKind pick, const char* name) {
        return filterRow(QString::fromUtf8(caption), FilterSpec::Lookup, QStringLiteral("PName"),
                         QString::fromLatin1(name), pick);
    };
    // Unticked at first, so overdue plans are listed too.
    const FilterSpec dates
        = filterRow(kDateCaption, FilterSpec::DateRange, QStringLiteral("PDate"), QStringLiteral("Date"));
    FilterSpec remark
        = filterRow(QStringLiteral("备        注"), FilterSpec::Contains, QStringLiteral("Remark"), QStringLiteral("Remark"));
    remark.maxLength = 36;
    return { dates, lookup("收入类别", PickKind::InType, "InName"), lookup("支出类别", PickKind::OutType, "OutName"),
        lookup("投资类别", PickKind::TZType, "TName"), lookup("债权人", PickKind::PType, "PName"), remark };
}

QList<FilterSpec> rightFilters()
{
    return { filterRow(QStringLiteral("账户名称"), FilterSpec::Lookup, QStringLiteral("AName"), QStringLiteral("AName"),
                       PickKind::Account),
             filterRow(QStringLiteral("家庭成员"), FilterSpec::Lookup, QStringLiteral("FName"), QStringLiteral("FName"),
                       PickKind::Family) };
}

// A filter group without a frame of its own, inside the window's one.
FilterGroup* plain(FilterGroup* group, const char* name, QWidget* parent)
{
    group->setParent(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setFlat(true);
    // The selector matches by class, so a group box nested in this one would lose its frame as
    // well.
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }"));
    return group;
}

} // namespace

// The mode decides what exists: m_progress stays null in List mode, and the delete menu is not
// added in Execute mode. No query is run here, so m_queried stays false until runQuery() is
// called.
PlanListWindow::PlanListWindow(const WindowContext& context, Mode mode, const QString& objectName,
                               const QString& caption, QWidget* parent)
    : ReportWindow(context, objectName, caption, parent)
{
    const bool executes = mode == Mode::Execute;

    auto* group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));

    auto* kindRow = new QHBoxLayout;
    m_kinds = new QButtonGroup(this);
    // Button ids count from 1 in planKinds() order: id 1 is planKinds().at(0). kind() and
    // setKind() rely on this offset.
    int number = 1;
    for (const PlanKind& kind : planKinds()) {
        auto* radio = new QRadioButton(kind.word, group);
        radio->setObjectName(QStringLiteral("RB%1").arg(number));
        m_kinds->addButton(radio, number++);
        kindRow->addWidget(radio);
    }
    kindRow->addStretch();
    // Checked before idToggled is connected below, so this first choice does not start a query.
    m_kinds->button(1)->setChecked(true);

    m_filters = plain(makeFilters(leftFilters(), QString()), "FilterPlan", group);
    m_more = plain(new FilterGroup(m_context, rightFilters(), group, QString()), "FilterWho", group);
    const QDate today = m_context.seams.clock->today();
    // One month from today by the context's clock. addMonths() clips to the month's last day: 31
    // January gives a range up to 28 or 29 February.
    m_filters->setRange(today, today.addMonths(1));

    addButton(QStringLiteral("查询"), "ButQuery", false, &PlanListWindow::runQuery);
    if (executes)
        addButton(QStringLiteral("执行"), "ButExecute", true, &PlanListWindow::ButExecuteClick);
    else
        addButton(QStringLiteral("Excel"), "ButExcel", true, &PlanListWindow::ButExcelClick);
    addExitButton();

    auto* rows = new QGridLayout(group);
    rows->addLayout(kindRow, 0, 0, 1, 2);
    rows->addWidget(m_filters, 1, 0, Qt::AlignTop);
    rows->addWidget(m_more, 1, 1, Qt::AlignTop);
    rows->addLayout(buttonGrid(1), 0, 2, 2, 1);
    rows->setColumnStretch(0, 3);
    rows->setColumnStretch(1, 2);
    if (executes) {
        m_progress = new QProgressBar(group);
        m_progress->setObjectName(QStringLiteral("ProgressBar1"));
        m_progress->setAccessibleName(QStringLiteral("执行进度"));
        // 0 to 1 with value 0 is an empty, idle bar. A range of 0 to 0 would show Qt's busy
        // animation, which runPlans() uses at the start of a run.
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        rows->addWidget(m_progress, 2, 0, 1, 3);
    }

    m_grid = makeBookGrid();

    m_count = addStatus(QStringLiteral("LabelCount"), QStringLiteral("笔数："));
    m_sum = addStatus(QStringLiteral("LabelSum"), QStringLiteral("合计金额："));
    // Wide enough for any count and sum, so a reload never clips them.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("笔数：9999999")));
    m_sum->setMinimumWidth(m_sum->fontMetrics().horizontalAdvance(QStringLiteral("合计金额：-999999999999.99")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_grid, 1);
    layout->addLayout(statusLine({ m_count, m_sum }, 24));

    if (!executes) {
        addMenuItem(m_grid, QStringLiteral("删除选中计划 &D"), "N1", &PlanListWindow::deleteSelected);
        addMenuItem(m_grid, QStringLiteral("全部删除 &A"), "N2", &PlanListWindow::deleteAll);
    }

    // The switch itself, not the click: a key or a screen reader switches too.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A switch toggles two buttons, the old one off and the new one on. Acting on the checked
        // one gives one query per switch.
        if (checked)
            kindChanged();
    });

    // Must agree with the checked button from the start, because the first kindChanged() takes it
    // as the row to hide.
    m_shownKind = kind();
    for (const QString& row : kNameRows) {
        const bool shown = row == nameRow(m_shownKind);
        m_filters->check(row)->setVisible(shown);
        m_filters->input(row)->setVisible(shown);
    }
}

QString PlanListWindow::kind() const
{
    // checkedId() is -1 when no button is checked; that, or an id beyond the list, falls back to
    // the first kind.
    const int id = m_kinds->checkedId();
    return id >= 1 && id <= planKinds().size() ? planKinds().at(id - 1).word : planKinds().first().word;
}

void PlanListWindow::setKind(const QString& word)
{
    // An unknown word matches no kind and changes nothing. Clicking the button that is already
    // checked toggles nothing either, so no query follows.
    for (int i = 0; i < planKinds().size(); ++i)
        if (planKinds().at(i).word == word)
            m_kinds->button(i + 1)->click();
}

QString PlanListWindow::nameCaption() const
{
    return planKind(kind())->caption;
}

void PlanListWindow::kindChanged()
{
    const QString word = kind();
    const QString before = nameRow(m_shownKind), after = nameRow(word);
    // Debts and credits give the same row: its tick and input are left alone, and the caption set
    // below is what changes.
    if (before != after) {
        // One name box that follows the kind: the tick moves with it.
        const bool ticked = m_filters->isTicked(before);
        // The old row loses its tick before it is hidden, so no hidden row goes on holding one.
        m_filters->setTicked(before, false);
        m_filters->check(before)->setVisible(false);
        m_filters->input(before)->setVisible(false);
        m_filters->setTicked(after, ticked);
        m_filters->check(after)->setVisible(true);
        m_filters->input(after)->setVisible(true);
    }
    // This changes the visible text; the code goes on finding the row by its nameRow() key.
    m_filters->check(after)->setText(planKind(word)->caption);
    m_filters->input(after)->setAccessibleName(planKind(word)->caption);
    m_shownKind = word;
    runQuery();
}

void PlanListWindow::runQuery()
{
    // Both groups contribute to one list of conditions, those of m_filters first.
    QList<Condition> conditions = m_filters->conditions();
    conditions += m_more->conditions();
    // Kept as a member so that a reload after a delete or a run repeats this query, whatever the
    // filter boxes say by then.
    m_listed = planListQuery(kind(), nameCaption(), conditions);
    reload();
    enableAfterRun();
    // Done once, at the first query, and skipped where menu() is null. Before that a right click
    // has no list to work on.
    if (menu() && !m_queried) {
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        m_grid->setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    }
    m_queried = true;
}

void PlanListWindow::reload()
{
    showPlans(m_context, *m_grid, m_listed, *m_count, *m_sum);
}

void PlanListWindow::ButExcelClick()
{
    // Index 3, counted from 0, is the name column, whose caption depends on the kind. at() needs a
    // filled m_listed, hence a query before the first export.
    const QString caption = m_listed.columns.at(3).caption;
    const QStringList captions { QStringLiteral("类别"), QStringLiteral("日期"), caption, QStringLiteral("金额"),
        QStringLiteral("账户名称"), QStringLiteral("家庭成员"), QStringLiteral("备注") };
    QList<QStringList> rows;
    // If reading the rows fails, the export ends before exportSheet() is reached.
    if (!runRead(m_context, [&] { rows = excelRows(*m_grid->listModel(), captions); }))
        return;
    exportSheet(planReport(m_context.dm->book(), caption, rows));
}

void PlanListWindow::ButExecuteClick()
{
    PlanRun run;
    // The || evaluates runPlans() first, so run.executed is read after the run. After a "no", run
    // is untouched and the list stays as it is.
    if (runPlans(m_context, m_grid->listModel()->query(), m_progress, run) || run.executed > 0)
        reload();
}

void PlanListWindow::deleteSelected()
{
    if (!m_queried || m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    const qint64 id = m_grid->currentId();
    // An outcome other than Done gives neither the success message nor a reload.
    if (runAction(m_context, [&] { deletePlan(id); }) != Outcome::Done)
        return;
    m_context.seams.messages->information(kDeleted);
    reload();
}

void PlanListWindow::deleteAll()
{
    if (!m_queried)
        return;
    if (!m_context.seams.messages->question(QStringLiteral("确认要全部删除吗？该删除将不可恢复！"), QStringLiteral("删除")))
        return;
    // The delete receives the query and the book, not the grid's rows, so its extent is the query
    // last run even if the filters were edited afterwards.
    if (runAction(m_context, [&] { deleteListed(m_listed, m_context.dm->book()); }) != Outcome::Done)
        return;
    m_context.seams.messages->information(kDeleted);
    reload();
}

} // namespace zqb
