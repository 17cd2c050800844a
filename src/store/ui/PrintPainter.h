#pragma once
// Paints a PrintDocument page by page onto any paged device: the shared
// printer for the preview and for printing, a PDF writer for a file. Only the
// page asked for is painted, so the first page of a long list shows at once.
#include "store/PrintLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace zqb {

// A4 in the layout's orientation with 10 mm margins on every side.
void setUpPrintPage(QPagedPaintDevice& device, const PrintLayout& layout);

class PrintPainter {
public:
    // Measures the page of the device as it is set up now (fonts, column
    // widths, rows per page) and cuts the rows into pages; nothing is
    // painted. The document must outlive the painter.
    PrintPainter(const PrintDocument& document, QPaintDevice& device);

    int rowsPerPage() const { return m_rowsPerPage; }
    int pageCount() const { return int(m_pages.size()); }
    const QList<PrintPage>& pages() const { return m_pages; }

    // One page (from 0) with a painter active on the measured device.
    void paintPage(QPainter& painter, int page) const;
    // The given pages (from 0; all when empty) one after the other; false
    // when the device cannot be painted on.
    bool paint(QPagedPaintDevice& device, const QList<int>& pages = {}) const;

private:
    double columnLeft(int column) const;
    double columnRight(int column) const { return columnLeft(column + 1); }
    void paintHeader(QPainter& painter, int page) const;
    void paintSums(QPainter& painter, double top, const QString& label, const QList<qint64>& sums) const;
    void paintRules(QPainter& painter, double top, double bottom) const;

    const PrintDocument& m_document;
    QFont m_font, m_titleFont;
    QFontMetricsF m_metrics;
    double m_width = 0, m_height = 0;
    double m_fullWidth = 0; // one full-width character
    double m_pad = 0, m_rowHeight = 0, m_titleHeight = 0, m_headerHeight = 0;
    double m_footerTop = 0, m_penWidth = 1;
    bool m_addressBelow = false; // the address needs a footer line of its own
    QList<double> m_lefts; // each column's left edge, then the right edge
    QList<int> m_summed; // summed columns, in order
    int m_rowsPerPage = 1;
    QList<PrintPage> m_pages;
};

// The document as a PDF file; false (the file untouched) when it cannot be
// written.
bool printToPdf(const PrintDocument& document, const QString& path);

} // namespace zqb
