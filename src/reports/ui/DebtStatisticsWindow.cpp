/*
 * Runs the debt and credit statistics of the current book in one read and shows them in two grids.
 * The constructor lays out both panels with headings only; a successful run fills the grids and is
 * kept in m_run. The Excel command takes its groups from that kept run instead of reading the
 * filter again.
 */
#include "reports/ui/DebtStatisticsWindow.h"

#include "store/DataModule.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QTableView>

namespace zqb {

namespace {

const QString kDates = QStringLiteral("日        期");

const QStringList kDebtHeads { QStringLiteral("债权人"), QStringLiteral("笔数"), QStringLiteral("未还金额") };
const QStringList kCreditHeads { QStringLiteral("债务人"), QStringLiteral("笔数"), QStringLiteral("未收金额") };

} // namespace

DebtStatisticsWindow::DebtStatisticsWindow(const WindowContext& context, QWidget* parent)
    : StatisticsBase(context, QStringLiteral("TfrmPage2"), QStringLiteral("债务债权统计表"), kDates, parent)
{
    addStatButtons();
    m_debtGrid = statGrid(QStringLiteral("DBGridB"));
    m_creditGrid = statGrid(QStringLiteral("DBGridD"));
    QGroupBox* debts = statPanel(QStringLiteral("债务"), QStringLiteral("GroupB"), m_debtGrid);
    QGroupBox* credits = statPanel(QStringLiteral("债权"), QStringLiteral("GroupD"), m_creditGrid);
    layOut(debts, credits);

    showStatGroups(m_debtGrid, kDebtHeads, {});
    showStatGroups(m_creditGrid, kCreditHeads, {});
}

void DebtStatisticsWindow::ButStatClick()
{
    const StatFilter filter = statFilter();
    DebtCreditRun run;
    if (!runRead(m_context, [&] {
            run = debtCreditStatistics(m_context.dm->book(), filter, filters().from(), filters().to());
        }))
        return;
    // Reached only after a successful read, so a failed one leaves the earlier rows and m_run in
    // step.
    showStatGroups(m_debtGrid, kDebtHeads, run.debts.groups);
    showStatGroups(m_creditGrid, kCreditHeads, run.credits.groups);
    // Moved last, because both grids still read their groups from run above.
    m_run = std::move(run);
    enableAfterRun();
}

void DebtStatisticsWindow::ButExcelClick()
{
    if (!m_run)
        return;
    exportSheet(debtCreditReport(m_context.dm->book(), *m_run, m_context.install.footerAddress()));
}

} // namespace zqb
