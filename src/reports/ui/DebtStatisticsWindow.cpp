#include "reports/ui/DebtStatisticsWindow.h"

#include "store/DataModule.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/ExcelExport.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zqb {

namespace {

const QString kDates = QStringLiteral("日        期");

const QStringList kDebtHeads { QStringLiteral("债权人"), QStringLiteral("笔数"), QStringLiteral("未还金额") };
const QStringList kCreditHeads { QStringLiteral("债务人"), QStringLiteral("笔数"), QStringLiteral("未收金额") };

} // namespace

DebtStatisticsWindow::DebtStatisticsWindow(const WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmPage2"));
    setWindowTitle(QStringLiteral("债务债权统计表"));

    m_filters = statFilterGroup(m_context, kDates, this);
    m_buttons = statButtons(this);

    m_debtGrid = statGrid(QStringLiteral("DBGridB"), this);
    m_creditGrid = statGrid(QStringLiteral("DBGridD"), this);
    QGroupBox* debts = statPanel(QStringLiteral("债务"), QStringLiteral("GroupB"), m_debtGrid, this);
    QGroupBox* credits = statPanel(QStringLiteral("债权"), QStringLiteral("GroupD"), m_creditGrid, this);
    layOutStatWindow(this, m_filters, m_buttons, debts, credits);

    showStatGroups(m_debtGrid, kDebtHeads, {}, 150);
    showStatGroups(m_creditGrid, kCreditHeads, {}, 150);

    connect(m_buttons.run, &QPushButton::clicked, this, &DebtStatisticsWindow::ButStatClick);
    connect(m_buttons.excel, &QPushButton::clicked, this, &DebtStatisticsWindow::ButExcelClick);
}

void DebtStatisticsWindow::ButStatClick()
{
    const StatFilter filter = statFilter(*m_filters, kDates);
    DebtCreditRun run;
    if (!runRead(m_context, [&] {
            run = debtCreditStatistics(m_context.dm->book(), filter, m_filters->from(), m_filters->to());
        }))
        return;
    showStatGroups(m_debtGrid, kDebtHeads, run.debts.groups, 150);
    showStatGroups(m_creditGrid, kCreditHeads, run.credits.groups, 150);
    m_run = std::move(run);
    m_buttons.excel->setEnabled(true);
}

void DebtStatisticsWindow::ButExcelClick()
{
    if (!m_run)
        return;
    exportReport(m_context, debtCreditReport(m_context.dm->book(), *m_run, m_context.install.footerAddress()), this);
}

} // namespace zqb
