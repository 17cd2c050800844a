// Feeds arbitrary bytes to the restore check as a chosen backup file. The
// check must refuse or accept every file without crashing, and leave nothing
// behind in its scratch folder.
#include "books/Backup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QString chosen = folder.filePath(QStringLiteral("chosen.zqk"));
    {
        QFile file(chosen);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QString reason;
    zqb::isRestorable(chosen, folder.path(), &reason);
    // The engine may leave a journal of the chosen file; anything else is a
    // scratch file the check did not remove.
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        if (!name.startsWith(QLatin1String("chosen.zqk")))
            std::abort();
    QFile::remove(chosen);
    return 0;
}
