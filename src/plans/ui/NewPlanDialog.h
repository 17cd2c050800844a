#pragma once
// "新建计划": a plan once or as a series. 第一步 the kind, its name, account,
// member, amount and remark; 第二步 the repetition; 第三步 the date range.
#include "plans/Plans.h"
#include "store/ui/RunAction.h"
#include "store/ui/WindowContext.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace zqb {

class LookupCombo;

class NewPlanDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NewPlanDialog(const WindowContext& context, QWidget* parent = nullptr);

    // The kind word of the checked radio button.
    QString kind() const;
    // The name list shown for the kind.
    LookupCombo* nameList() const;
    RepeatRule rule() const;

private:
    void kindChanged();
    void repeatChanged();
    void ButSaveClick();

    WindowContext m_context;
    QButtonGroup* m_kinds;
    QLabel* m_nameLabel;
    QStackedWidget* m_names;
    QList<LookupCombo*> m_lists; // income, expense, investment, counterparty
    LookupCombo* m_account;
    LookupCombo* m_member;
    QLineEdit* m_amount;
    QLineEdit* m_remark;
    QButtonGroup* m_repeats;
    QSpinBox* m_n;
    QSpinBox* m_monthDay;
    QSpinBox* m_yearMonth;
    QSpinBox* m_yearDay;
    QSpinBox* m_k;
    QSpinBox* m_kDay;
    QDateEdit* m_start;
    QDateEdit* m_end;
};

} // namespace zqb
