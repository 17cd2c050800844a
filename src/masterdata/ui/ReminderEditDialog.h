#pragma once
#include "masterdata/Reminders.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Edits the threshold and hint of one reminder; kind and member stay. Accepted
// after a save, so the caller reloads its list.
class ReminderEditDialog : public QDialog {
    Q_OBJECT
public:
    ReminderEditDialog(const WindowContext& context, const ReminderRow& row, QWidget* parent = nullptr);
    // The row as stored under that ID.
    ReminderEditDialog(const WindowContext& context, qint64 id, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    qint64 m_id;
    QLineEdit* m_kind;
    QLineEdit* m_member;
    QLineEdit* m_amount;
    QLineEdit* m_hint;
};

} // namespace zqb
