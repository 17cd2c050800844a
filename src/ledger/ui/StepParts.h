#pragma once
// Small pieces the step dialogs of debts, credits and investments share: a
// label that names its input, the date, amount, name and remark boxes laid
// out a line each, the five inputs of a step, the names of a kind's words.
#include "ledger/Ledger.h"
#include "ledger/RecordKind.h"
#include "store/DataModule.h"
#include "store/TextLimits.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <initializer_list>
#include <utility>

class QGridLayout;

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

// The step's date, today to start with, picked from a calendar.
QDateEdit* dateEdit(QWidget* parent, const QDate& today);
// The account (PickKind::Account) or member (PickKind::Family) box.
LookupCombo* nameBox(DataModule& dm, PickKind kind, QWidget* parent);
// The account and member lists as stored now: a name added since the window
// last read them is offered.
void refillNames(DataModule& dm);
// Each input on a line of its own after the label that names it, at least
// 220 pixels wide.
void addLines(QGridLayout* grid, QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> lines);

// The inputs of a step on a record (还债, 增加债务金额 …): what the step
// reads, and the inputs a refusal focuses.
struct StepFields {
    QDateEdit* date = nullptr;
    QLineEdit* amount = nullptr;
    LookupCombo* account = nullptr;
    LookupCombo* member = nullptr;
    QLineEdit* remark = nullptr;

    StepInput input() const;
    FieldWidgets widgets() const;
};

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
