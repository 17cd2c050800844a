#pragma once
#include "masterdata/Accounts.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Brings an account's balance to the actual amount with a "调账" journal
// line. Accepted after a save; the caller then reloads its list.
class AccountAdjustDialog : public QDialog {
    Q_OBJECT
public:
    AccountAdjustDialog(const WindowContext& context, const AccountRow& row, QWidget* parent = nullptr);
    // The row as stored now (empty fields when it is gone).
    AccountAdjustDialog(const WindowContext& context, qint64 id, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    AccountRow m_row;
    QLineEdit* m_actual;
};

} // namespace zqb
