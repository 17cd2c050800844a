#include "masterdata/Preferences.h"

#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zqb {

const QList<SortOption>& pickOrderOptions()
{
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
    QSqlQuery query
        = Database::exec(QStringLiteral("SELECT thePX, theJZPX FROM SBook WHERE BName = ? LIMIT 1"), { book });
    SortCodes codes;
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
    Database::exec(QStringLiteral("UPDATE SBook SET thePX = COALESCE(?, thePX), theJZPX = COALESCE(?, theJZPX) "
                                  "WHERE BName = ?"),
        { bound(pickOrder), bound(recordOrder), book });
}

std::optional<DefaultItems> readDefaultItems(const QString& book)
{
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

void saveDefaultItems(const DefaultItems& items, BookState& state)
{
    const auto flag = [](bool on) { return on ? 1 : 0; };
    Database::exec(QStringLiteral("UPDATE SMRX SET FName = ?, AName = ?, IName = ?, OName = ?, TName = ?, PName = ?, "
                                  "D_I = ?, D_O = ?, D_C = ?, D_B = ?, D_D = ?, D_T = ?, TX_M = ?, TX_T = ? "
                                  "WHERE BName = ?"),
        { items.FName, items.AName, items.IName, items.OName, items.TName, items.PName, flag(items.D_I),
            flag(items.D_O), flag(items.D_C), flag(items.D_B), flag(items.D_D), flag(items.D_T), flag(items.TX_M),
            flag(items.TX_T), state.bookName });
    state.FName = items.FName;
    state.AName = items.AName;
    state.IName = items.IName;
    state.OName = items.OName;
    state.TName = items.TName;
    state.PName = items.PName;
    state.D_I = items.D_I;
    state.D_O = items.D_O;
    state.D_C = items.D_C;
    state.D_B = items.D_B;
    state.D_D = items.D_D;
    state.D_T = items.D_T;
    state.TX_M = items.TX_M;
    state.TX_T = items.TX_T;
}

QString reminderSoundPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(kReminderSoundFile);
}

bool replaceSoundFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // QSaveFile writes beside the target and renames over it on commit; any
    // failure before that leaves the old sound in place.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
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
