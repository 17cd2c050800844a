#pragma once
// The book's money accounts (AccountsWindow, AccountEditDialog, AccountAdjustDialog).
#include "masterdata/MasterLists.h"
#include "store/ListQuery.h"

#include <optional>

namespace zqb {

struct AccountInput {
    QString type;        // one of SAType
    QString member;
    QString name;
    QString balanceText; // the opening balance as typed (new accounts only)
    QString remark;
};

// One account as the edit and adjustment dialogs show it.
struct AccountRow {
    qint64 id = 0;
    QString type, member, name;
    QString balance; // AMoney as text: "100", "-20.5"
    QString remark;
};
std::optional<AccountRow> loadAccount(qint64 id);

// The list in the book's pick-list order; hidden book and ID.
ListQuery accountListQuery(const BookState& state);

// The wizard's account save with the messages of "账户余额": the opening
// balance stored directly and its "开户" journal line.
Checked addAccount(const AccountInput& input, DataModule& dm);

// Type, member and name checks; renames across the sixteen table-column
// pairs when the name changed; the pinyin code is recomputed every time.
Checked saveAccountEdit(qint64 id, const AccountInput& input, const QString& oldName, DataModule& dm);

// Refused unless the balance is zero to the cent (0.00, a float residue).
Checked accountDeletable(double balance);
// The account row only, after accountDeletable; no journal line.
Checked deleteAccount(qint64 id, double balance);

// Moves the balance to the actual amount with a "调账" journal line. The
// texts are compared as typed, so 100.00 against 100 passes and writes a
// line with out 0.
Checked adjustBalance(qint64 id, const QString& shownBalanceText, const QString& actualText, DataModule& dm);

} // namespace zqb
