#pragma once
// The client area of the main window when no child window covers it: the
// book's money by account type, credits, investments, debts and credit cards.
#include "app/Overview.h"

#include <QHash>
#include <QLabel>
#include <QWidget>

class QAction;

namespace zqb {

class OverviewPanel : public QWidget {
    Q_OBJECT
public:
    // actions: the picture commands by object name (actPanelCash, …).
    explicit OverviewPanel(const QHash<QString, QAction*>& actions, QWidget* parent = nullptr);

    void showFigures(const OverviewFigures& figures);
    // The shown amount of a figure by its label name (lblCash, …).
    QString amount(const QString& labelName) const;

private:
    QWidget* block(const QString& title, int first, int count, int firstTotal, int totalCount,
        const QHash<QString, QAction*>& actions);
    QHash<QString, QLabel*> m_amounts;
};

} // namespace zqb
