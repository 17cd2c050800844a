#pragma once
// The login: which book and password the open-book dialog offers, the
// password check and what a successful login writes and sets. No widgets.
#include "store/Seams.h"
#include "store/BookState.h"

#include <optional>

namespace zqb {

// Key of a book's remembered password in the protected store: the system's
// name and the book name. Book administration removes it with the book.
QString rememberedPasswordKey(const QString& book);

inline constexpr int kMaxPasswordLength = 20;

// What the dialog shows on opening.
struct OpenBookPreset {
    QString book; // empty: nothing preselected
    bool rememberBook = false; // "记住账簿" ticked
    std::optional<QString> password; // a remembered password: fill it, tick "记住密码"
};

// SMRB with exactly one row preselects that book; its remembered password
// comes from the protected store, else from an older installation's
// SMRX.BPass (both only with BPassKG = 1).
OpenBookPreset openBookPreset(Secrets& secrets);

struct LoginInput {
    QString book;
    QString password;
    bool rememberBook = false;
    bool rememberPassword = false;
};

enum class LoginResult { NoBook, TooLong, Wrong, Opened };
enum class LoginField { None, Book, Password };

struct LoginOutcome {
    LoginResult result = LoginResult::Wrong;
    QString message; // empty when opened
    LoginField focus = LoginField::None;
    bool opened() const { return result == LoginResult::Opened; }
};

// The "打开" action up to the remembered password. A wrong password forgets
// the current book. On success one transaction replaces an older clear-text
// password by a verifier, remembers or forgets the book, makes sure of the
// settings row (password not remembered yet) and the book's values are
// loaded into the state. Throws DbError (state then unchanged).
LoginOutcome login(const LoginInput& input, BookState& state);

// After a successful login, and never inside a transaction: the credential
// store may take seconds (a prompt, a locked keyring), and no write may wait
// on it. Ticked, the password goes to the store and then BPassKG becomes 1;
// false when the store refused it (nothing is remembered). Unticked, any
// remembered password of the book is removed; true. Throws DbError.
// ("记住密码" is input.rememberPassword.)
bool storePassword(const LoginInput& input, Secrets& secrets);
inline const QString kPasswordNotRemembered = QStringLiteral("系统密码库不可用，密码没有记住。");

// Remember the book in SMRB (one row) or forget every remembered book.
void mySaveMRB(const QString& book, bool remember);
// Make sure the book has its SMRX row, with BPassKG 0 and BPass empty: the
// table never keeps a password, and only storePassword() sets BPassKG.
void mySaveMRX(const QString& book);
// The book's default items and switches; nullopt unless it has exactly one
// SMRX row. Yes may be stored as -1 (older installations) or 1.
std::optional<DefaultItems> readDefaultItems(const QString& book);
// The book's sort codes, default items and switches into the state.
void loadBookState(const QString& book, BookState& state);

} // namespace zqb
