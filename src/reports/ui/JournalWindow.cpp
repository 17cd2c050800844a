/*
 * Lists the journal lines that match a kept set of conditions and runs the export, print, delete,
 * edit and recompute commands on them. A query click or the filtered constructor fills m_kept; Ref
 * combines it with the sort choice, fills the grid and lets the totals follow. Edits to the filter
 * conditions therefore do not change the list until the next query. Print and delete-all build
 * their query from m_kept again, while export and recompute take the grid's own. The commands that
 * change lines call Ref once they succeed.
 */
#include "reports/ui/JournalWindow.h"

#include "reports/Journal.h"
#include "reports/ui/JournalEditDialog.h"
#include "store/Amount.h"
#include "store/ExcelReport.h"
#include "store/Formats.h"
#include "store/PrintLayout.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {
namespace {

// The captions are also the keys by which this window reaches a filter row, as in
// filters()->text(kAccount), so the row and its lookups must share one constant.
const QString kDate = QStringLiteral("日        期");
const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");
const QString kRemark = QStringLiteral("摘        要");
const QString kKind = QStringLiteral("收支类别");
const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");

// The column names AName and FName appear again in the filtered constructor's conditions; change
// them in both places.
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

// Totals are summed in whole cents and divided only for display: 12345 becomes 123.45 before
// formatting.
QString sumText(qint64 cents)
{
    return moneyText(double(cents) / 100.0);
}

} // namespace

JournalWindow::JournalWindow(const WindowContext& context, QWidget* parent)
    : ReportWindow(context, QStringLiteral("TfrmPage3"), QStringLiteral("资金流动日志"), parent)
{
    makeFilters(journalFilters());

    m_sortCheck = new QCheckBox(QStringLiteral("排        序"), this);
    m_sortCheck->setObjectName(QStringLiteral("CheckSort"));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComSort"));
    m_sort->setAccessibleName(m_sortCheck->text());
    // The chosen caption goes back to journalQuery as it stands, so the box must offer exactly
    // these texts.
    m_sort->addItems(reports::journalSortCaptions());

    addButton(QStringLiteral("查询"), "ButQuery", false, &JournalWindow::ButQueryClick);
    addButton(QStringLiteral("Excel"), "ButExcel", true, &JournalWindow::ButExcelClick);
    addButton(QStringLiteral("打印"), "ButPrint", true, &JournalWindow::ButPrintClick);
    addExitButton();
    for (QPushButton* b : buttons())
        b->setMinimumWidth(88);

    auto* side = new QGridLayout;
    side->addWidget(m_sortCheck, 0, 0);
    side->addWidget(m_sort, 0, 1);
    buttonGrid(2, side, 1);
    auto* top = new QHBoxLayout;
    filters()->setMaximumWidth(620);
    top->addWidget(filters(), 1);
    top->addSpacing(12);
    top->addLayout(side);
    top->addStretch();

    m_grid = makeBookGrid();
    m_grid->setTitleSort(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_count = addStatus(QStringLiteral("LabelCount"));
    m_in = addStatus(QStringLiteral("LabelIn"));
    m_out = addStatus(QStringLiteral("LabelOut"));
    setTotalTexts({}, {}, {});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(statusLine({ m_count, m_in, m_out }, 32));

    enableMenu(false);
    addMenuItem(m_grid, QStringLiteral("删除当前选中日志 &D"), "MenuDelete", &JournalWindow::DeleteClick);
    addMenuSeparator();
    addMenuItem(m_grid, QStringLiteral("删除所有日志 &A"), "MenuDeleteAll", &JournalWindow::DeleteAllClick);
    addMenuSeparator();
    addMenuItem(m_grid, QStringLiteral("修改日志 &M"), "MenuEdit", &JournalWindow::EditClick);
    addMenuItem(m_grid, QStringLiteral("重新计算本次余额 &J"), "MenuRecompute", &JournalWindow::RecomputeClick);
}

// Delegates first, so the filter rows and the grid exist before they are used. A member takes
// precedence when both names are given; when both are empty, m_kept stays empty and the list opens
// without a condition.
JournalWindow::JournalWindow(const WindowContext& context, const JournalFilter& filter, QWidget* parent)
    : JournalWindow(context, parent)
{
    if (!filter.member.isEmpty()) {
        filters()->setText(kMember, filter.member);
        // Set directly and not taken from the filter inputs, so the name is the only condition of
        // the opening list and the date range does not narrow it.
        m_kept = { equalCondition(QStringLiteral("FName"), filter.member) };
    } else if (!filter.account.isEmpty()) {
        filters()->setText(kAccount, filter.account);
        m_kept = { equalCondition(QStringLiteral("AName"), filter.account) };
    }
    Ref();
}

// Empty while the box is unchecked, which gives journalQuery no sort choice.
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
    m_kept = filters()->conditions();
    // Done here and not in Ref, because the filtered constructor also calls Ref and must leave the
    // menu off.
    enableMenu(true);
    Ref();
}

void JournalWindow::Ref()
{
    const ListQuery listed = reports::journalQuery(m_kept, sortCaption());
    // When the listing fails, the totals and the buttons stay as they were.
    if (!m_grid->showList(listed, m_grid->currentRow()))
        return;
    enableAfterRun();
    // Clears the old sums at once, so they do not stand beside the new rows while the totals are
    // pending.
    setTotalTexts({}, {}, {});
    // The query is captured by value because the callback can run after Ref has returned. The
    // totals thus belong to the lines listed here, even if the sort box changes meanwhile.
    totalsAfterRows([this, listed] { showTotals(listed); });
}

// If the read fails, the labels keep the blank values Ref gave them.
void JournalWindow::showTotals(const ListQuery& listed)
{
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
    // The lines as shown, in the order shown (a title click included).
    const ListQuery shown = m_grid->listModel()->query();
    // Declared outside the lambda so that it outlives the read, and moved into the export because
    // it is not needed afterwards.
    ExcelReport report;
    if (!runRead(m_context, [&] {
            report = reports::journalExcel(shown, m_context.dm->book(), filters()->from(), filters()->to());
        }))
        return;
    exportSheet(std::move(report), m_grid);
}

void JournalWindow::ButPrintClick()
{
    PrintDocument document;
    document.layout = reports::journalPrintLayout();
    document.book = m_context.dm->book();
    document.footerAddress = m_context.install.footerAddress();
    document.printedAt = m_context.seams.clock->now();
    // Built from the kept conditions and the sort box, so the order of a title click does not
    // reach the printout, unlike the Excel sheet.
    const ListQuery printed = reports::journalQuery(m_kept, sortCaption());
    // The rows come last, and the preview opens only when they could be read.
    if (!runRead(m_context, [&] { document.rows = reports::journalPrintRows(printed, document.book); }))
        return;
    preview(document);
}

void JournalWindow::DeleteClick()
{
    // With no rows there is no current line to delete, so the question is not asked.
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
    // Covers the lines that match the last query's conditions, not only the selected one and not
    // what the inputs say now. If m_kept is empty, no condition narrows the deletion. The sort
    // choice is left out because order does not matter here.
    const ListQuery listed = reports::journalQuery(m_kept);
    if (runAction(m_context, [&] { reports::deleteListedJournal(listed, m_context.dm->book()); }) == Outcome::Done)
        Ref();
}

void JournalWindow::EditClick()
{
    if (m_grid->rowCount() == 0)
        return;
    // The dialog is modal and takes the id once, when it opens; leaving it without a save keeps
    // the list as it is.
    JournalEditDialog dialog(m_context, m_grid->currentId(), this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

// The balance runs from line to line, so the order of the list decides the result: counted from 0,
// +100 then -30 gives 100 and 70, while the reverse order gives -30 and 70.
void JournalWindow::RecomputeClick()
{
    if (m_grid->rowCount() == 0)
        return;
    // The lines as shown, in the order shown (a title click included).
    const ListQuery shown = m_grid->listModel()->query();
    // Read from the filter input at the moment of the click, not from m_kept. The same input is
    // paired with Field::Account below.
    const QString account = filters()->text(kAccount);
    const Outcome outcome = runAction(
        m_context, [&] { return reports::recomputeBalances(shown, account, m_context.dm->book()); },
        { { Field::Account, filters()->input(kAccount) } });
    // The list is read again so that the grid shows the new balances.
    if (outcome == Outcome::Done)
        Ref();
}

} // namespace zqb
