#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace zqb {

class LookupCombo;

// "收益": principal paid back and profit (negative: a loss) of one
// investment, booked through bookReturn(). Accepted after a booking; the
// investment window then reloads.
class InvestmentReturnDialog : public QDialog {
    Q_OBJECT
public:
    InvestmentReturnDialog(const WindowContext& context, qint64 investmentId, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    qint64 m_id;
    QDateEdit* m_date;
    QLineEdit* m_principal;
    QLineEdit* m_profit;
    LookupCombo* m_account;
    LookupCombo* m_member;
    QLineEdit* m_remark;
};

} // namespace zqb
