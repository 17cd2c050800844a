/*
 * Proposes a book to open, checks its password and loads its settings into a BookState. After the
 * password check, login does its writes in one transaction and fills a copy of the state, so a
 * database error leaves the caller's state alone. storePassword runs afterwards and relies on
 * login having set BPassKG to 0. openBookPreset later reads what these two left behind.
 */
#include "books/OpenBook.h"

#include "books/BookAdmin.h"
#include "books/PasswordVerifier.h"
#include "store/Database.h"

namespace zqb {

// The key contains the book's name, so a rename has to move the entry. With another format,
// entries already stored would no longer be found.
QString rememberedPasswordKey(const QString& book)
{
    return QStringLiteral("竹桥宝/") + book;
}

OpenBookPreset openBookPreset(Secrets& secrets)
{
    // Filled step by step, so an early return hands back what is settled so far: nothing, or the
    // book without a password.
    OpenBookPreset preset;
    const QList<QStringList> remembered = Database::rows(QStringLiteral("SELECT BName FROM SMRB"));
    if (remembered.size() != 1)
        return preset;
    const QString book = remembered.first().value(0);
    // A remembered book that no longer exists cannot be picked from the list.
    if (!bookExists(book))
        return preset;
    preset.book = book;
    preset.rememberBook = true;

    const QList<QStringList> settings
        = Database::rows(QStringLiteral("SELECT BPassKG, BPass FROM SMRX WHERE BName = ? LIMIT 1"), { book });
    if (settings.isEmpty() || settings.first().value(0).toInt() != 1)
        return preset;
    // The store wins over SMRX.BPass. An empty password from the store still counts as remembered,
    // while an empty BPass means there is none.
    if (std::optional<QString> stored = secrets.get(rememberedPasswordKey(book)))
        preset.password = stored;
    else if (const QString legacy = settings.first().value(1); !legacy.isEmpty())
        preset.password = legacy;
    return preset;
}

void mySaveMRB(const QString& book, bool remember)
{
    if (!remember) {
        Database::exec(QStringLiteral("DELETE FROM SMRB"));
        return;
    }
    // The update handles an existing row and the insert acts only on an empty table, so no second
    // row is added.
    Database::exec(QStringLiteral("UPDATE SMRB SET BName = ?"), { book });
    Database::exec(QStringLiteral("INSERT INTO SMRB (BName) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM SMRB)"), { book });
}

void mySaveMRX(const QString& book)
{
    // A missing row comes back with empty defaults and every switch off.
    Database::exec(QStringLiteral("INSERT INTO SMRX (BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, "
                                  "D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T) "
                                  "SELECT ?, 0, '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, 0, 0 "
                                  "WHERE NOT EXISTS (SELECT 1 FROM SMRX WHERE BName = ?)"),
        { book, book });
    // An older installation's clear text in BPass is erased here; a typed
    // password goes to the store, after the commit.
    Database::exec(QStringLiteral("UPDATE SMRX SET BPassKG = 0, BPass = '' WHERE BName = ?"), { book });
}

bool storePassword(const LoginInput& input, Secrets& secrets)
{
    const QString key = rememberedPasswordKey(input.book);
    // No write to SMRX is needed here, since mySaveMRX has already set BPassKG to 0 during login.
    if (!input.rememberPassword) {
        secrets.remove(key);
        return true;
    }
    if (!secrets.set(key, input.password))
        return false;
    // The flag follows the store: set earlier, it would stay at 1 after a refusal with no new
    // password behind it.
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE SMRX SET BPassKG = 1 WHERE BName = ?"), { input.book });
    transaction.commit();
    return true;
}

std::optional<DefaultItems> readDefaultItems(const QString& book)
{
    // LIMIT 2 is enough to tell a single row from duplicates.
    const QList<QStringList> rows = Database::rows(
        QStringLiteral("SELECT FName, AName, IName, OName, TName, PName, D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T "
                       "FROM SMRX WHERE BName = ? LIMIT 2"),
        { book });
    if (rows.size() != 1)
        return std::nullopt;
    const QStringList& row = rows.first();
    // Older installations store yes as -1: any non-zero value is on.
    const auto flag = [&row](int i) { return row.at(i).toInt() != 0; };
    DefaultItems items;
    // Positions follow the SELECT list: 0 to 5 are texts, 6 to 13 switches. A column added in the
    // middle shifts those after it.
    items.FName = row.at(0);
    items.AName = row.at(1);
    items.IName = row.at(2);
    items.OName = row.at(3);
    items.TName = row.at(4);
    items.PName = row.at(5);
    items.D_I = flag(6);
    items.D_O = flag(7);
    items.D_C = flag(8);
    items.D_B = flag(9);
    items.D_D = flag(10);
    items.D_T = flag(11);
    items.TX_M = flag(12);
    items.TX_T = flag(13);
    return items;
}

void loadBookState(const QString& book, BookState& state)
{
    const QList<QStringList> sbook
        = Database::rows(QStringLiteral("SELECT thePX, theJZPX FROM SBook WHERE BName = ? LIMIT 1"), { book });
    // The state is already cleared when readDefaultItems runs its query, which is why login passes
    // a copy.
    state.clearBook();
    state.bookName = book;
    if (!sbook.isEmpty()) {
        state.thePX = sbook.first().value(0);
        state.theJZPX = sbook.first().value(1);
    }
    if (const std::optional<DefaultItems> items = readDefaultItems(book))
        state.setDefaults(*items);
}

LoginOutcome login(const LoginInput& input, BookState& state)
{
    if (input.book.isEmpty())
        return { LoginResult::NoBook, QStringLiteral("请选择 账簿！如果没有账簿，请退出后新建账簿。"),
            LoginField::Book };
    if (passwordTooLong(input.password))
        return { LoginResult::TooLong, QStringLiteral("密码 长度不能大于20！"), LoginField::Password };

    const QVariant stored = Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), { input.book });
    const PasswordCheck check
        = stored.isValid() ? checkPassword(stored.toString(), input.password) : PasswordCheck::Wrong;
    if (check == PasswordCheck::Wrong) {
        state.clearBook();
        return { LoginResult::Wrong, QStringLiteral("密码错误，请重新录入！"), LoginField::Password };
    }

    BookState opened = state;
    {
        Transaction transaction;
        if (check == PasswordCheck::RightLegacy)
            Database::exec(QStringLiteral("UPDATE SBook SET BPass = ? WHERE BName = ?"),
                { makeVerifier(input.password), input.book });
        mySaveMRB(input.book, input.rememberBook);
        mySaveMRX(input.book);
        // Comes after mySaveMRX, so the SMRX row is there to read, and before the commit, so a
        // failed read also undoes the writes.
        loadBookState(input.book, opened);
        transaction.commit();
    }
    state = opened;
    return { LoginResult::Opened, QString(), LoginField::None };
}

} // namespace zqb
