#pragma once
// Whole-book administration: rename, delete, change the password.
#include "store/Seams.h"

#include <QString>

#include <array>

namespace zqb {

// The book-scoped tables in the order renaming visits them.
inline constexpr std::array<const char*, 27> kRenameTables = {
    "BList", "Borrow", "BorrowR", "ChangeT", "Debt", "DebtR",
    "DList", "InD", "InTable", "OutD", "OutTable", "PD",
    "SAccount", "SBook", "SFamily", "SMRB", "SMRX", "TD",
    "TList", "TTable", "TTableR", "UBillRule", "UBillSeen", "UList",
    "UPlan", "UThing", "UWarn"};

// The tables a book's rows are deleted from, in this order; its SBook row goes last.
inline constexpr std::array<const char*, 26> kDeleteTables = {
    "InD", "OutD", "SAccount", "InTable", "OutTable", "ChangeT",
    "Borrow", "TD", "TTable", "UPlan", "UList", "SFamily",
    "Debt", "BList", "BorrowR", "DebtR", "DList", "PD",
    "SMRB", "SMRX", "TList", "TTableR", "UWarn", "UThing",
    "UBillRule", "UBillSeen"};

bool bookExists(const QString& book);

// A remembered password follows a renamed book (secrets may be null). Only
// after the rename is committed: the store may keep its caller waiting.
void moveRememberedPassword(Secrets* secrets, const QString& oldName, const QString& newName);

enum class RenameCheck { Done, EmptyName, SameName, NameExists };
QString renameMessage(RenameCheck check);

// Trims blanks from the new name, validates in order (empty or only blanks,
// unchanged, taken), then rewrites BName in every table of kRenameTables in
// one transaction. A remembered password moves to
// the new key (secrets may be null). Throws DbError; nothing is written then.
RenameCheck renameBook(const QString& oldName, const QString& newName, Secrets* secrets);

enum class DeleteCheck { Done, CurrentBook };
QString deleteMessage(DeleteCheck check);

// Deletes every row of the book in one transaction and forgets its
// remembered password; the open book is refused.
DeleteCheck deleteBook(const QString& book, const QString& currentBook, Secrets* secrets);

enum class PasswordChange { Done, WrongOld, Mismatch };
QString passwordMessage(PasswordChange result);

// Checks the old password against the book's stored value (a verifier, or an
// older installation's clear text), then stores a verifier of the new one.
// The remembered password is left as it is. A new password longer than 20
// characters (which the window's box cannot take) throws DbError with the
// login's length message; nothing is stored.
PasswordChange changePassword(const QString& book, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation);

} // namespace zqb
