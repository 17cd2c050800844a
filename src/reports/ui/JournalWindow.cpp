#include "reports/ui/JournalWindow.h"

#include "reports/Journal.h"
#include "reports/ui/JournalEditDialog.h"
#include "store/Amount.h"
#include "store/ExcelReport.h"
#include "store/Formats.h"
#include "store/PrintLayout.h"
#include "store/ui/BookGrid.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/ExcelExport.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zqb {
namespace {

const QString kDate = QStringLiteral("日        期");
const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");
const QString kRemark = QStringLiteral("摘        要");
const QString kKind = QStringLiteral("收支类别");
const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");

QList<FilterSpec> journalFilters()
{
    return {
        filterRow(kDate, FilterSpec::DateRange, QStringLiteral("theDate"), QStringLiteral("Date")),
        filterRow(kAccount, FilterSpec::Lookup, QStringLiteral("AName"), QStringLiteral("Account"), PickKind::Account),
        filterRow(kMember, FilterSpec::Lookup, QStringLiteral("FName"), QStringLiteral("Family"), PickKind::Family),
        filterRow(kRemark, FilterSpec::Contains, QStringLiteral("Remark"), QStringLiteral("Remark")),
        filterRow(kKind, FilterSpec::Lookup, QStringLiteral("theType"), QStringLiteral("SZType"), PickKind::SZType),
    };
}

QString sumText(qint64 cents)
{
    return moneyText(double(cents) / 100.0);
}

} // namespace

JournalWindow::JournalWindow(const WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmPage3"));
    setWindowTitle(QStringLiteral("资金流动日志"));

    m_filters = new FilterGroup(m_context, journalFilters(), this);

    m_sortCheck = new QCheckBox(QStringLiteral("排        序"), this);
    m_sortCheck->setObjectName(QStringLiteral("CheckSort"));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComSort"));
    m_sort->setAccessibleName(m_sortCheck->text());
    m_sort->addItems(reports::journalSortCaptions());

    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        return b;
    };
    m_query = button(QStringLiteral("查询"), "ButQuery");
    m_excel = button(QStringLiteral("Excel"), "ButExcel");
    m_print = button(QStringLiteral("打印"), "ButPrint");
    m_exit = button(QStringLiteral("退出"), "ButExit");
    m_excel->setEnabled(false);
    m_print->setEnabled(false);

    auto* side = new QGridLayout;
    side->addWidget(m_sortCheck, 0, 0);
    side->addWidget(m_sort, 0, 1);
    side->addWidget(m_query, 1, 0);
    side->addWidget(m_excel, 1, 1);
    side->addWidget(m_print, 2, 0);
    side->addWidget(m_exit, 2, 1);
    side->setRowStretch(3, 1);
    auto* top = new QHBoxLayout;
    m_filters->setMaximumWidth(620);
    top->addWidget(m_filters, 1);
    top->addSpacing(12);
    top->addLayout(side);
    top->addStretch();

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setTitleSort(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    m_in = new QLabel(this);
    m_in->setObjectName(QStringLiteral("LabelIn"));
    m_out = new QLabel(this);
    m_out->setObjectName(QStringLiteral("LabelOut"));
    setTotalTexts({}, {}, {});
    auto* status = new QHBoxLayout;
    status->addWidget(m_count);
    status->addSpacing(32);
    status->addWidget(m_in);
    status->addSpacing(32);
    status->addWidget(m_out);
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(status);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString& text, const char* name, void (JournalWindow::*run)()) {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, run);
        m_items << action;
    };
    item(QStringLiteral("删除当前选中日志 &D"), "MenuDelete", &JournalWindow::DeleteClick);
    m_menu->addSeparator();
    item(QStringLiteral("删除所有日志 &A"), "MenuDeleteAll", &JournalWindow::DeleteAllClick);
    m_menu->addSeparator();
    item(QStringLiteral("修改日志 &M"), "MenuEdit", &JournalWindow::EditClick);
    item(QStringLiteral("重新计算本次余额 &J"), "MenuRecompute", &JournalWindow::RecomputeClick);
    enableMenu(false);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_menuOn)
            m_menu->exec(m_grid->viewport()->mapToGlobal(at));
    });

    connect(m_query, &QPushButton::clicked, this, &JournalWindow::ButQueryClick);
    connect(m_excel, &QPushButton::clicked, this, &JournalWindow::ButExcelClick);
    connect(m_print, &QPushButton::clicked, this, &JournalWindow::ButPrintClick);
    connect(m_exit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

JournalWindow::JournalWindow(const WindowContext& context, const JournalFilter& filter, QWidget* parent)
    : JournalWindow(context, parent)
{
    if (!filter.member.isEmpty()) {
        m_filters->setText(kMember, filter.member);
        m_kept = { equalCondition(QStringLiteral("FName"), filter.member) };
    } else if (!filter.account.isEmpty()) {
        m_filters->setText(kAccount, filter.account);
        m_kept = { equalCondition(QStringLiteral("AName"), filter.account) };
    }
    Ref();
}

void JournalWindow::enableMenu(bool on)
{
    m_menuOn = on;
    for (QAction* action : m_items)
        action->setEnabled(on);
}

QString JournalWindow::sortCaption() const
{
    return m_sortCheck->isChecked() ? m_sort->currentText() : QString();
}

QString JournalWindow::totalsText() const
{
    return m_count->text() + QLatin1Char(' ') + m_in->text() + QLatin1Char(' ') + m_out->text();
}

void JournalWindow::ButQueryClick()
{
    m_kept = m_filters->conditions();
    enableMenu(true);
    Ref();
}

void JournalWindow::Ref()
{
    const ListQuery listed = reports::journalQuery(m_kept, sortCaption());
    if (!m_grid->showList(listed, m_grid->currentRow()))
        return;
    m_excel->setEnabled(true);
    m_print->setEnabled(true);
    setTotalTexts({}, {}, {});
    // A newer listing makes these totals moot: their scan is skipped.
    QTimer::singleShot(0, this, [this, listed, run = ++m_totalsRun] { showTotals(listed, run); });
}

void JournalWindow::showTotals(const ListQuery& listed, int run)
{
    if (run != m_totalsRun)
        return;
    reports::JournalTotals totals;
    if (!runRead(m_context, [&] { totals = reports::journalTotals(listed, m_context.dm->book()); }))
        return;
    setTotalTexts(QString::number(totals.count), sumText(totals.inCents), sumText(totals.outCents));
}

void JournalWindow::setTotalTexts(const QString& count, const QString& in, const QString& out)
{
    m_count->setText(QStringLiteral("记录：") + count);
    m_in->setText(QStringLiteral("收入合计：") + in);
    m_out->setText(QStringLiteral("支出合计：") + out);
}

void JournalWindow::ButExcelClick()
{
    ListModel& model = *m_grid->listModel();
    QList<QStringList> rows;
    if (!runRead(m_context, [&] { rows = excelRows(model, reports::journalExcelColumns()); }))
        return;
    ExcelReport report = reports::journalExcel(m_context.dm->book(), rows, m_filters->from(), m_filters->to());
    exportReport(m_context, report, this);
    // The export walks the list to its end.
    m_grid->setCurrentRow(m_grid->rowCount() - 1);
}

void JournalWindow::ButPrintClick()
{
    PrintDocument document;
    document.layout = reports::journalPrintLayout();
    document.book = m_context.dm->book();
    document.footerAddress = m_context.install.footerAddress();
    document.printedAt = m_context.seams.clock->now();
    const ListQuery printed = reports::journalQuery(m_kept, sortCaption());
    if (!runRead(m_context, [&] { document.rows = reports::journalPrintRows(printed, document.book); }))
        return;
    if (m_context.seams.printing)
        m_context.seams.printing->preview(document);
}

void JournalWindow::DeleteClick()
{
    if (m_grid->rowCount() == 0)
        return;
    if (!m_context.seams.messages->question(kDeleteQuestion, QStringLiteral("删除")))
        return;
    const qint64 id = m_grid->currentId();
    if (runAction(m_context, [&] { reports::deleteJournalLine(id, m_context.dm->book()); }) == Outcome::Done)
        Ref();
}

void JournalWindow::DeleteAllClick()
{
    if (m_grid->rowCount() == 0)
        return;
    if (!m_context.seams.messages->question(kDeleteQuestion, QStringLiteral("删除")))
        return;
    const ListQuery listed = reports::journalQuery(m_kept);
    if (runAction(m_context, [&] { reports::deleteListedJournal(listed, m_context.dm->book()); }) == Outcome::Done)
        Ref();
}

void JournalWindow::EditClick()
{
    if (m_grid->rowCount() == 0)
        return;
    JournalEditDialog dialog(m_context, m_grid->currentId(), this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void JournalWindow::RecomputeClick()
{
    if (m_grid->rowCount() == 0)
        return;
    // The lines as shown, in the order shown (a title click included).
    const ListQuery shown = m_grid->listModel()->query();
    const QString account = m_filters->text(kAccount);
    const Outcome outcome = runAction(
        m_context, [&] { return reports::recomputeBalances(shown, account, m_context.dm->book()); },
        { { Field::Account, m_filters->input(kAccount) } });
    if (outcome == Outcome::Done)
        Ref();
}

} // namespace zqb
