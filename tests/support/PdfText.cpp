/*
 * Runs poppler's command-line tools and decodes their standard output as UTF-8, waiting at most 60
 * seconds; pdfPages() builds on pdfText(), which like pdfInfo() goes through toolOutput().
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

namespace zqb::test {

QString toolOutput(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        qWarning("%s (poppler-utils) is not installed", qPrintable(program));
        return {};
    }
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& path)
{
    return toolOutput(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
}

QStringList pdfPages(const QString& path)
{
    QStringList pages = pdfText(path).split(QChar(u'\f'));
    // pdftotext ends each page with a form feed, so two pages split into three parts. Empty output
    // splits into one empty part, which is dropped too.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfInfo(const QString& path) { return toolOutput(QStringLiteral("pdfinfo"), { path }); }

} // namespace zqb::test
