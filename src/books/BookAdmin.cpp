/*
 * Renames and deletes whole books and changes their passwords. The rows of a book are tied
 * together only by the text in BName, so renaming and deleting walk through the header's table
 * lists. Each operation checks its input first, returns an enum for a refusal, and then writes in
 * one transaction; rename and delete touch the password store only after the commit. The message
 * functions turn the enums into the user's text.
 */
#include "books/BookAdmin.h"

#include "books/OpenBook.h"
#include "books/PasswordVerifier.h"
#include "store/Database.h"

namespace zqb {

void moveRememberedPassword(Secrets* secrets, const QString& oldName, const QString& newName)
{
    if (!secrets)
        return;
    // An empty remembered password still counts as an entry and is moved; only nullopt means there
    // is nothing to move.
    const std::optional<QString> password = secrets->get(rememberedPasswordKey(oldName));
    if (!password)
        return;
    // Keep the old entry when the new one cannot be written: nothing is lost.
    if (secrets->set(rememberedPasswordKey(newName), *password))
        secrets->remove(rememberedPasswordKey(oldName));
}

bool bookExists(const QString& book)
{
    return Database::scalar(QStringLiteral("SELECT count(*) FROM SBook WHERE BName = ?"), {book}).toInt() > 0;
}

QString renameMessage(RenameCheck check)
{
    switch (check) {
    case RenameCheck::Done: return QStringLiteral("账簿名称 修改成功，请重新打开 竹桥宝 ！");
    case RenameCheck::EmptyName: return QStringLiteral("账簿名称 不能为空！");
    case RenameCheck::SameName: return QStringLiteral("账簿名称 不能和以前一样！");
    case RenameCheck::NameExists: return QStringLiteral("账簿名称 已经存在！");
    }
    return {};
}

RenameCheck renameBook(const QString& oldName, const QString& typedName, Secrets* secrets)
{
    // Blanks around a name are no part of it, as at creation.
    const QString newName = typedName.trimmed();
    if (newName.isEmpty())
        return RenameCheck::EmptyName;
    if (newName == oldName)
        return RenameCheck::SameName;
    // The trimmed name is compared, so " A " collides with an existing "A"; the second condition
    // keeps the book's own row out of the count.
    if (Database::scalar(QStringLiteral("SELECT count(*) FROM SBook WHERE BName = ? AND BName <> ?"),
                         {newName, oldName})
            .toInt() > 0)
        return RenameCheck::NameExists;

    Transaction transaction;
    // kRenameTables includes SBook, so the book's own row is renamed here too. A table name cannot
    // be a bound parameter, hence arg() with names from the constant list.
    for (const char* table : kRenameTables)
        Database::exec(QStringLiteral("UPDATE %1 SET BName = ? WHERE BName = ?").arg(QLatin1String(table)),
                       {newName, oldName});
    transaction.commit();
    moveRememberedPassword(secrets, oldName, newName);
    return RenameCheck::Done;
}

QString deleteMessage(DeleteCheck check)
{
    return check == DeleteCheck::CurrentBook ? QStringLiteral("不能删除当前打开账簿！") : QString();
}

DeleteCheck deleteBook(const QString& book, const QString& currentBook, Secrets* secrets)
{
    if (book == currentBook)
        return DeleteCheck::CurrentBook;
    Transaction transaction;
    for (const char* table : kDeleteTables)
        Database::exec(QStringLiteral("DELETE FROM %1 WHERE BName = ?").arg(QLatin1String(table)), {book});
    // kDeleteTables leaves out SBook; without this statement the emptied book would still exist by
    // name.
    Database::exec(QStringLiteral("DELETE FROM SBook WHERE BName = ?"), {book});
    transaction.commit();
    // A later book of the same name must not find this one's password.
    if (secrets)
        secrets->remove(rememberedPasswordKey(book));
    return DeleteCheck::Done;
}

QString passwordMessage(PasswordChange result)
{
    switch (result) {
    case PasswordChange::Done: return QStringLiteral("密码修改成功！请重新登录！");
    case PasswordChange::WrongOld: return QStringLiteral("原密码错误！");
    case PasswordChange::Mismatch: return QStringLiteral("新密码与确认密码不一致！");
    }
    return {};
}

PasswordChange changePassword(const QString& book, const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation)
{
    const QVariant stored = Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {book});
    // A book without a row gives an invalid value and is answered like a wrong password. Right and
    // RightLegacy both pass, so a clear-text password can be changed too.
    if (!stored.isValid() || checkPassword(stored.toString(), oldPassword) == PasswordCheck::Wrong)
        return PasswordChange::WrongOld;
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    // The box takes no more, so only a caller other than the window gets
    // here; a longer password could never log in again, so it is not stored.
    if (passwordTooLong(newPassword))
        throw DbError(QStringLiteral("密码 长度不能大于20！"));
    // Hashing is slow on purpose, so it is finished before the transaction opens.
    const QString verifier = makeVerifier(newPassword);
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE SBook SET BPass = ? WHERE BName = ?"), {verifier, book});
    transaction.commit();
    return PasswordChange::Done;
}

} // namespace zqb
