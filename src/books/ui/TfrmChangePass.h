#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class PasswordEdit;

// Changes the open book's password; success ends the program.
class TfrmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePass(const AppContext& context, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    AppContext m_context;
    PasswordEdit* m_old;
    PasswordEdit* m_new;
    PasswordEdit* m_confirm;
};

} // namespace zqb
