#pragma once
#include "masterdata/Accounts.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

class LookupCombo;

// The account as stored now, read for a dialog; an engine error shows its
// box and gives a row with only the ID.
AccountRow storedAccount(const WindowContext& context, qint64 id);

// Edits one account's type, owner, name and remark; a new name is rewritten
// everywhere the account is named. Accepted after a save; the caller then
// reloads its list.
class AccountEditDialog : public QDialog {
    Q_OBJECT
public:
    AccountEditDialog(const WindowContext& context, const AccountRow& row, QWidget* parent = nullptr);
    // The row as stored now (empty fields when it is gone).
    AccountEditDialog(const WindowContext& context, qint64 id, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    qint64 m_id;
    QString m_oldName;
    LookupCombo* m_type;
    LookupCombo* m_member;
    QLineEdit* m_name;
    QLineEdit* m_remark;
};

} // namespace zqb
