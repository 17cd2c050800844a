#pragma once
#include <QLineEdit>

namespace zqb {

// A password box that masks every character with "@" and takes at most
// maxLength characters.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr, int maxLength = 20);
};

} // namespace zqb
