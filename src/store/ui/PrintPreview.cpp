#include "store/ui/PrintPreview.h"

#include "store/PrintLayout.h"
#include "store/ui/PrintPainter.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace zqb {
namespace {

QWidget* owner()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

// The pages the printer was asked for (from 0); empty for all of them.
QList<int> chosenPages(const QPrinter& printer)
{
    QList<int> pages;
    if (printer.printRange() != QPrinter::PageRange)
        return pages;
    for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            pages << page - 1;
    return pages;
}

} // namespace

PrintPreview::PrintPreview(Files& files, Messages& messages)
    : m_files(files)
    , m_messages(messages)
{
}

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
    setUpPrintPage(shared, document.layout);
    shared.setDocName(document.title());

    QPrintPreviewDialog dialog(&shared, owner());
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&document](QPrinter* target) {
        // The page as the user set it up in the dialog is measured afresh.
        const PrintPainter painter(document, *target);
        painter.paint(*target, chosenPages(*target));
    });
    if (auto* tools = dialog.findChild<QToolBar*>()) {
        tools->addSeparator();
        QAction* save = tools->addAction(QStringLiteral("保存PDF"));
        save->setObjectName(QStringLiteral("actSavePdf"));
        save->setToolTip(QStringLiteral("保存为PDF文件"));
        QObject::connect(save, &QAction::triggered, &dialog, [this, &document] { savePdf(document); });
    }
    dialog.exec();
}

bool PrintPreview::savePdf(const PrintDocument& document)
{
    QString path = m_files.saveFile(QStringLiteral("保存PDF"), QStringLiteral("PDF文件|*.pdf"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (printToPdf(document, path))
        return true;
    m_messages.error(QStringLiteral("无法保存PDF文件：") + path);
    return false;
}

} // namespace zqb
