// Any bytes as an archive to install: unpacking never crashes, and anything
// short of a complete installation leaves the destination as it was (empty
// here), unless it says that old files could not be put back.
#include "updater/Unpack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zqb::updater;
    static QTemporaryDir root;
    if (!root.isValid())
        std::abort();
    const QDir base(root.path());
    const QString archive = base.filePath(QStringLiteral("input.zip"));
    const QString program = base.filePath(QStringLiteral("program"));
    QDir(program).removeRecursively();
    QDir(base.filePath(QStringLiteral("staging"))).removeRecursively();
    base.mkpath(QStringLiteral("program"));
    {
        QFile out(archive);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    bool answer = false;
    const UnzipTarget target { program, program, base.filePath(QStringLiteral("staging")), {} };
    const UnzipResult result = myUnZip(archive, target, [&](const QString&) { return answer = !answer; });
    const bool untouched = QDir(program).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (result != UnzipResult::Done && result != UnzipResult::Mixed && !untouched)
        std::abort();
    return 0;
}
