#pragma once
// "还债" of a debt, "收债" of a credit: one repayment (collection) of the
// record current when the dialog opened. Accepted after the save; the
// window then reloads.
#include "ledger/RecordKind.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace zqb {

class LookupCombo;

class RepayDialog : public QDialog {
    Q_OBJECT
public:
    RepayDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    const RecordKind& m_kind;
    qint64 m_recordId;
    QDateEdit* m_date;
    QLineEdit* m_amount;
    LookupCombo* m_account;
    LookupCombo* m_member;
    QLineEdit* m_remark;
};

} // namespace zqb
