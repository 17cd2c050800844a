#include "store/ui/PasswordEdit.h"

#include <QProxyStyle>
#include <QValidator>

namespace zqb {
namespace {

class AtMaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '@';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The length limit cuts UTF-16 units: a pair cut in two is no character, and
// the box keeps its text as it was.
class WholeCharacters final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate())
                ++i;
            else if (input[i].isSurrogate())
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

PasswordEdit::PasswordEdit(QWidget* parent, int maxLength) : QLineEdit(parent)
{
    auto* style = new AtMaskStyle;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
    setMaxLength(maxLength);
    setValidator(new WholeCharacters(this));
}

} // namespace zqb
