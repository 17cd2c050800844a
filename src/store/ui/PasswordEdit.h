#pragma once
#include <QLineEdit>

namespace zqb {

// A password box that masks every character with "@" and takes at most
// maxLength UTF-16 units, so never more than maxLength characters. An input
// that would end in half a character (an emoji cut by the limit) is refused
// whole.
class PasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr, int maxLength = 20);
};

} // namespace zqb
