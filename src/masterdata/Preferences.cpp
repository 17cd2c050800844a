/*
 * Reads and writes a book's display settings and swaps the installation's reminder sound. Sort
 * codes live in SBook and go straight to the database, whereas default items go to SMRX and reach
 * the shared BookState only through an after-commit hook. The sound replacement copies through a
 * temporary file and reports failure as a plain bool, which replaceReminderSound turns into a
 * refusal for the dialog.
 */
#include "masterdata/Preferences.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zqb {

const QList<SortOption>& pickOrderOptions()
{
    // Built on first use and kept until the program ends, so callers may hold the returned
    // reference.
    static const QList<SortOption> options = {
        { 1, QStringLiteral("按记账次数升序") },
        { 2, QStringLiteral("按名称升序") },
        { 3, QStringLiteral("按记账次数降序") },
        { 4, QStringLiteral("按名称降序") },
        { 5, QStringLiteral("不排序") },
    };
    return options;
}

const QList<SortOption>& recordOrderOptions()
{
    static const QList<SortOption> options = {
        { 1, QStringLiteral("按顺序升序") },
        { 2, QStringLiteral("按日期升序") },
        { 3, QStringLiteral("按顺序降序") },
        { 4, QStringLiteral("按日期降序") },
    };
    return options;
}

SortCodes readSortCodes(const QString& book)
{
    Rows query
        = Database::exec(QStringLiteral("SELECT thePX, theJZPX FROM SBook WHERE BName = ? LIMIT 1"), { book });
    SortCodes codes;
    // Without a row both codes stay 0, which matches no option in either list above.
    if (query.next()) {
        codes.pickOrder = query.value(0).toInt();
        codes.recordOrder = query.value(1).toInt();
    }
    return codes;
}

void saveSortCodes(const QString& book, std::optional<int> pickOrder, std::optional<int> recordOrder)
{
    // NULL keeps the column as stored.
    const auto bound
        = [](std::optional<int> code) { return code ? QVariant(*code) : QVariant(QMetaType::fromType<int>()); };
    // An empty optional is bound as a typed null and COALESCE then falls back to the column. With
    // pickOrder 3 and no recordOrder, thePX becomes 3 and theJZPX keeps its value.
    Database::exec(QStringLiteral("UPDATE SBook SET thePX = COALESCE(?, thePX), theJZPX = COALESCE(?, theJZPX) "
                                  "WHERE BName = ?"),
        { bound(pickOrder), bound(recordOrder), book });
}

void saveDefaultItems(const DefaultItems& items, BookState& state)
{
    const auto flag = [](bool on) { return on ? 1 : 0; };
    Database::exec(QStringLiteral("UPDATE SMRX SET FName = ?, AName = ?, IName = ?, OName = ?, TName = ?, PName = ?, "
                                  "D_I = ?, D_O = ?, D_C = ?, D_B = ?, D_D = ?, D_T = ?, TX_M = ?, TX_T = ? "
                                  "WHERE BName = ?"),
        { items.FName, items.AName, items.IName, items.OName, items.TName, items.PName, flag(items.D_I),
            flag(items.D_O), flag(items.D_C), flag(items.D_B), flag(items.D_D), flag(items.D_T), flag(items.TX_M),
            flag(items.TX_T), state.bookName });
    // The items are copied into the hook because it can run after this call has returned. The
    // state is held by reference, so it must outlive the enclosing transaction.
    Transaction::afterCommit([&state, items] { state.setDefaults(items); });
}

QString reminderSoundPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(kSoundFile);
}

bool replaceSoundFile(const QString& source, const QString& target)
{
    QFile in(source);
    // The source is opened before anything is created on the target side; isFile also turns away a
    // directory.
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // QSaveFile writes beside the target and renames over it on commit; any
    // failure before that leaves the old sound in place.
    QSaveFile out(target);
    // With the fallback on, QSaveFile could write directly into the target when no temporary file
    // can be created there, and a broken copy would then destroy the old sound.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    // Copies in blocks of 65536 bytes. An empty read ends the loop both at the end of the file and
    // on a read error, so the error state has to be tested afterwards.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // Without this test a source that fails midway would be committed as a truncated sound.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

Checked replaceReminderSound(const QString& chosenFile, const QString& programFolder)
{
    if (chosenFile.trimmed().isEmpty())
        return Refusal { QStringLiteral("请打开声音文件！"), Field::File };
    if (!replaceSoundFile(chosenFile.trimmed(), reminderSoundPath(programFolder)))
        return Refusal { QStringLiteral("替换失败！"), Field::File };
    return std::nullopt;
}

} // namespace zqb
