#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Replaces the database with a checked backup file; stays open afterwards.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void ButPathClick();
    void ButRecoverClick();
    // Lookups and overview follow the restored file; a book it lacks is closed.
    void myAfterRestore();

    WindowContext m_context;
    QLineEdit* m_path;
};

} // namespace zqb
