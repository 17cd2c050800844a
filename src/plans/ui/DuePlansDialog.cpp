/*
 * Lists the plans still unexecuted by the start-up date with their count and sum, and executes
 * them on request. The constructor builds the widgets and ends with reload, which needs the grid
 * and both labels to exist. A run either closes the dialog or reloads what is left, and closing
 * refreshes the main window's overview.
 */
#include "plans/ui/DuePlansDialog.h"

#include "plans/ui/PlanRunner.h"
#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

DuePlansDialog::DuePlansDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_listed(duePlanQuery(context.state->startDate))
{
    setObjectName(QStringLiteral("TfrmPlan_Now"));
    setWindowTitle(QStringLiteral("到今天未执行的计划"));
    setModal(true);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    m_sum = new QLabel(this);
    m_sum->setObjectName(QStringLiteral("LabelSum"));
    // Room for a long text is reserved up front, so the row does not shift as the figures change.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("笔数：9999999")));
    m_sum->setMinimumWidth(m_sum->fontMetrics().horizontalAdvance(QStringLiteral("合计金额：-999999999999.99")));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("执行进度"));
    // A range of 0 to 0 would turn the bar into Qt's busy indicator; 0 to 1 at value 0 shows it
    // empty.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    DialogButtonRow buttons = makeDialogButtons(this, { { QStringLiteral("执行"), QStringLiteral("ButExecute") },
                                                          { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_count);
    bar->addSpacing(24);
    bar->addWidget(m_sum);
    bar->addLayout(buttons.layout, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    layout->addWidget(m_progress);

    connect(buttons.buttons.at(0), &QPushButton::clicked, this, &DuePlansDialog::ButExecuteClick);
    connect(buttons.buttons.at(1), &QPushButton::clicked, this, &QDialog::reject);

    resize(860, 440);
    reload();
}

QStringList DuePlansDialog::statusTexts() const
{
    return { m_count->text(), m_sum->text() };
}

void DuePlansDialog::reload()
{
    showPlans(m_context, *m_grid, m_listed, *m_count, *m_sum);
}

void DuePlansDialog::ButExecuteClick()
{
    PlanRun run;
    const bool ran = runPlans(m_context, m_grid->listModel()->query(), m_progress, run);
    // One due plan left unexecuted is enough to keep the dialog open: with 4 of 5 executed, notRun
    // holds 1, stopped() is true and the list is reloaded.
    if (ran && !run.stopped()) {
        accept();
        return;
    }
    // A run that stopped leaves the plans still due listed.
    if (ran || run.executed > 0)
        reload();
}

// Both accept and reject end here, so the overview is refreshed whichever way the dialog closes;
// main may be null.
void DuePlansDialog::done(int result)
{
    if (m_context.main)
        m_context.main->refreshOverview();
    QDialog::done(result);
}

} // namespace zqb
