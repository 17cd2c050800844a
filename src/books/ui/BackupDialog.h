#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace zqb {

// Backs the database up to a file of the user's choice and switches the
// automatic backup at exit; however it closes, the switch is saved.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(const WindowContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void ButPathClick();
    void ButBackupClick();
    // The switch as ticked, into the table and the open-book state.
    void storeSwitch();

    WindowContext m_context;
    QLineEdit* m_path;
    QCheckBox* m_auto;
    std::optional<bool> m_stored; // the state last stored, or tried
};

} // namespace zqb
