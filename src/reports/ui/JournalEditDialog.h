#pragma once
// Corrects one journal line: date, kind, remark, the two amounts, account
// and member. Its balance column and the account's balance stay. Accepted
// after a save; the journal window then lists again.
#include "reports/Journal.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace zqb {

class LookupCombo;

class JournalEditDialog : public QDialog {
    Q_OBJECT
public:
    JournalEditDialog(const WindowContext& context, qint64 id, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    reports::JournalLine m_line;
    QDateEdit* m_date;
    QLineEdit* m_kind;
    QLineEdit* m_remark;
    QLineEdit* m_in;
    QLineEdit* m_out;
    LookupCombo* m_account;
    LookupCombo* m_member;
};

} // namespace zqb
