#pragma once
// Small pieces the step dialogs of debts, credits and investments share: a
// label that names its input, the amount and remark boxes, the names of a
// kind's words.
#include "store/ui/BuddyLabel.h"
#include "ledger/RecordKind.h"
#include "store/TextLimits.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace zqb::steps {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A money box that takes digits and the decimal point only; its limit never
// cuts a value put in by the program.
inline QLineEdit* amountEdit(QWidget* parent, const QString& value = {})
{
    constexpr int kAmountLength = 10;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("EditMoney"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    edit->setMaxLength(std::max<int>(kAmountLength, int(value.size())));
    edit->setText(value);
    return edit;
}

inline QLineEdit* remarkEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("EditRemark"));
    edit->setMaxLength(kMaxRemarkLength);
    return edit;
}

inline bool isDebt(const RecordKind& kind)
{
    return qstrcmp(kind.table, "Borrow") == 0;
}
inline bool isCredit(const RecordKind& kind)
{
    return qstrcmp(kind.table, "Debt") == 0;
}

// "债务" / "债权" / "投资": the word of the kind's amount captions.
inline QString kindWord(const RecordKind& kind)
{
    return isDebt(kind) ? s("债务") : isCredit(kind) ? s("债权") : s("投资");
}

// The object-name stem of a kind's dialogs: TfrmBorrow_R, TfrmDebt_V …
inline QString dialogStem(const RecordKind& kind)
{
    return isDebt(kind)  ? QStringLiteral("TfrmBorrow")
        : isCredit(kind) ? QStringLiteral("TfrmDebt")
                         : QStringLiteral("TfrmTZ");
}

} // namespace zqb::steps
