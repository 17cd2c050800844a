#pragma once
// A PDF as poppler's tools read it back (a reader that is not ours). Each
// answer is empty, with a warning, when poppler-utils is not installed.
#include <QString>
#include <QStringList>

namespace zqb::test {

// What the program writes on stdout; "" when it is not installed.
QString toolOutput(const QString& program, const QStringList& args);
// pdftotext -layout: the text laid out as printed, pages split by \f.
QString pdfText(const QString& path);
// Each page's text, laid out as printed.
QStringList pdfPages(const QString& path);
// pdfinfo: pages, page size, producer.
QString pdfInfo(const QString& path);

} // namespace zqb::test
