#pragma once
#include "app/AppContext.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace zqb {

// Backs the database up to a file of the user's choice and switches the
// automatic backup at exit; however it closes, the switch is saved.
class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(const AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void ButPathClick();
    void ButBackupClick();

    AppContext m_context;
    QLineEdit* m_path;
    QCheckBox* m_auto;
};

} // namespace zqb
