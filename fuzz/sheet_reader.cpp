// Hands each input to the spreadsheet reader as a file of one format. With
// ZQB_FUZZ_PART the input is one XML part put into a template archive, so
// that mutations reach the XML rather than break the compression. The reader
// must answer every input with a sheet or a message, within the sanitizers'
// and libFuzzer's limits on memory and time.
#include "import/SheetReader.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>

namespace {

void write(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

#ifdef ZQB_FUZZ_PART
void writePart(const QString& path, const std::uint8_t* data, std::size_t size)
{
    static const QByteArray archive = [] {
        QFile file(QStringLiteral(ZQB_FUZZ_TEMPLATE));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return file.readAll();
    }();
    write(path, reinterpret_cast<const std::uint8_t*>(archive.constData()), std::size_t(archive.size()));
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    zip_source_t* part = zip ? zip_source_buffer(zip, data, size, 0) : nullptr;
    if (!part || zip_file_add(zip, ZQB_FUZZ_PART, part, ZIP_FL_OVERWRITE) < 0 || zip_close(zip) < 0)
        std::abort();
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path
        = QDir::temp().filePath(QStringLiteral("zqb-fuzz-%1.%2").arg(getpid()).arg(QStringLiteral(ZQB_FUZZ_SUFFIX)));
#ifdef ZQB_FUZZ_PART
    writePart(path, data, size);
#else
    write(path, data, size);
#endif
    const zqb::SheetResult result = zqb::readSheet(path);
    if (!result.sheet) {
        if (result.error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    for (const QList<zqb::SheetCell>& row : result.sheet->rows)
        if (row.size() != result.sheet->headings.size())
            std::abort();
    return 0;
}
