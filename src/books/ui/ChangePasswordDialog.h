#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

class PasswordEdit;

// Changes the open book's password; success ends the program.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    PasswordEdit* m_old;
    PasswordEdit* m_new;
    PasswordEdit* m_confirm;
};

} // namespace zqb
