#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace zqb {

// Backs the database up to a file of the user's choice and switches the
// automatic backup at exit; however it closes, the switch is saved.
class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(const WindowContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void ButPathClick();
    void ButBackupClick();

    WindowContext m_context;
    QLineEdit* m_path;
    QCheckBox* m_auto;
};

} // namespace zqb
