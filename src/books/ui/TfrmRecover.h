#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Replaces the database with a checked backup file; stays open afterwards.
class TfrmRecover : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRecover(const WindowContext& context, QWidget* parent = nullptr);

private:
    void ButPathClick();
    void ButRecoverClick();
    // Lookups and overview follow the restored file; a book it lacks is closed.
    void myAfterRestore();

    WindowContext m_context;
    QLineEdit* m_path;
};

} // namespace zqb
