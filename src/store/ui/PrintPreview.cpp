/*
 * Runs the preview dialog on one lazily made printer and supplies what the dialog leaves to its
 * caller: saving as PDF and reporting a failed print.
 */
#include "store/ui/PrintPreview.h"

#include "store/PrintLayout.h"
#include "store/ui/PrintPainter.h"
#include "store/ui/PrintPreviewDialog.h"

#include <QApplication>
#include <QPrinter>

namespace zqb {
namespace {

QWidget* owner()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

} // namespace

PrintPreview::PrintPreview(Files& files, Messages& messages)
    : m_files(files)
    , m_messages(messages)
{
}

// Defined here because the unique_ptr needs the complete QPrinter, which the header only declares.
PrintPreview::~PrintPreview() = default;

QPrinter& PrintPreview::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PrintPreview::preview(const PrintDocument& document)
{
    QPrinter& shared = printer();
    // The page must be set before the dialog is built, since its constructor already measures the
    // printer.
    setUpPrintPage(shared, document.layout);
    shared.setDocName(document.title());

    PrintPreviewDialog dialog(
        shared, document, [this, &document] { savePdf(document); },
        [this] { m_messages.error(QStringLiteral("无法打印，请检查打印机。")); }, owner());
    dialog.exec();
}

bool PrintPreview::savePdf(const PrintDocument& document)
{
    QString path = m_files.saveFile(QStringLiteral("保存PDF"), QStringLiteral("PDF文件|*.pdf"));
    if (path.isEmpty())
        return false;
    // The suffix test ignores case: "list" becomes "list.pdf", while "list.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (printToPdf(document, path))
        return true;
    m_messages.error(QStringLiteral("无法保存PDF文件：") + path);
    return false;
}

} // namespace zqb
