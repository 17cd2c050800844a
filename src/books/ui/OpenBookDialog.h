#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace zqb {

class LookupCombo;
class PasswordEdit;

// The login: pick a book, type its password.
class OpenBookDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenBookDialog(const WindowContext& context, QWidget* parent = nullptr);
    // The book just created: shown picked in place of the remembered one.
    void preselect(const QString& book) { m_preselect = book; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void CBBookPicked();
    void CheckRememberPassClick(bool ticked);
    void ButOpenClick();
    void loadBanner();

    WindowContext m_context;
    bool m_shown = false;
    QString m_preselect;
    QTextBrowser* m_banner;
    LookupCombo* m_book;
    PasswordEdit* m_password;
    QCheckBox* m_rememberBook;
    QCheckBox* m_rememberPassword;
    QPushButton* m_open;
};

} // namespace zqb
