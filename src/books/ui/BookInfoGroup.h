#pragma once
// The group "新账簿信息" shared by both create-book dialogs.
#include "books/NewBook.h"

#include <QGroupBox>

class QLineEdit;

namespace zqb {

class PasswordEdit;

class BookInfoGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit BookInfoGroup(QWidget* parent = nullptr);

    NewBookInput input() const;
    void setName(const QString& name);
    // The box a refusal of the create-book checks points at.
    QWidget* fieldFor(Field field) const;

    QLineEdit* name() const { return m_name; }

private:
    QLineEdit* m_name;
    QLineEdit* m_remark;
    PasswordEdit* m_password;
    PasswordEdit* m_confirm;
};

} // namespace zqb
