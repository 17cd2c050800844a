#pragma once
// The desktop print preview: our preview dialog on the one printer the whole
// program shares (the print setup sets it up), painting through PrintPainter.
// Its toolbar also prints and saves the document as a PDF file.
#include "store/Seams.h"

#include <memory>

class QPrinter;

namespace zqb {

class PrintPreview final : public Printing {
public:
    PrintPreview(Files& files, Messages& messages);
    ~PrintPreview() override;

    // Made on first use, so a run that never prints never asks for printers.
    QPrinter& printer();

    // Modal; returns when the preview is closed.
    void preview(const PrintDocument& document) override;

    // Asks for a file name and writes the document there as PDF; false when
    // the user cancels or the file cannot be written (an error box says so).
    bool savePdf(const PrintDocument& document);

private:
    Files& m_files;
    Messages& m_messages;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace zqb
