#pragma once
// A refused action: the message the user reads and the field to correct.
// Operations return it; the window shows it and moves the focus.
#include <QString>

#include <optional>

namespace zqb {

enum class Field {
    None, Date, Category, Counterparty, Account, ToAccount, Member, Amount, Remark, Type, Name, Relation,
    Birthday, Extra, Password, CopySource, Hint, Count, Code, File, Title, Text,
};

struct Refusal {
    QString message;
    Field field = Field::None;
};

// nullopt: the action went through.
using Checked = std::optional<Refusal>;

} // namespace zqb
