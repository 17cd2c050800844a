#pragma once
// The print preview window: the pages of a document one under the other, each
// painted only when it scrolls into view, measured against the printer that
// prints them, so the preview shows exactly the pages that print and the
// first page of a long list shows at once.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace zqb {

class PrintPainter;
struct PrintDocument;

// The sheet of paper in the device pixels of the device the pages were
// measured on: its size and where the printed area (inside the margins) starts.
struct PreviewSheet {
    QSizeF paper;
    QPointF printed;
};
PreviewSheet previewSheet(const QPagedPaintDevice& device);

// One page as a white sheet at `scale` screen pixels per device pixel, its
// margins included; pixelRatio is the screen's device pixel ratio.
QImage renderPreviewPage(
    const PrintPainter& painter, const PreviewSheet& sheet, int page, double scale, qreal pixelRatio = 1);

class PrintPageView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { Width, Page, None };

    explicit PrintPageView(QWidget* parent = nullptr);

    // The pages to show; painter stays alive until the next call.
    void setPages(const PrintPainter* painter, const PreviewSheet& sheet);

    int pageCount() const;
    int currentPage() const { return m_current; } // from 0
    void goToPage(int page);

    double scale() const { return m_scale; }
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    void zoomBy(double factor);

    // The pages rendered at the current zoom, most recent last.
    QList<int> cachedPages() const { return m_recent; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override; // Ctrl zooms

private:
    QSize sheetSize() const; // on screen
    int pitch() const { return sheetSize().height() + kGap; }
    double fittedScale(Fit fit) const;
    void applyScale(double scale);
    void updateScrollBars();
    void followScroll();
    const QImage& page(int index);

    static constexpr int kGap = 12;
    static constexpr int kCachedPages = 6;

    const PrintPainter* m_painter = nullptr;
    PreviewSheet m_sheet;
    double m_scale = 0.1;
    Fit m_fit = Fit::Width;
    int m_current = 0;
    bool m_jumping = false;
    QHash<int, QImage> m_cache;
    QList<int> m_recent;
};

class PrintPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    // The printer is set up for the document already; savePdf runs the
    // "保存PDF" action, printFailed tells the user a print did not happen.
    PrintPreviewDialog(QPrinter& printer, const PrintDocument& document, std::function<void()> savePdf,
        std::function<void()> printFailed, QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    PrintPageView* view() const { return m_view; }

private:
    // Measures the document on the printer as it is set up now.
    void measure();
    void showPage(int page);
    void print();
    void pageSetup();
    QAction* addTool(const QString& text, const char* name, const QString& tip = {});

    QPrinter& m_printer;
    const PrintDocument& m_document;
    std::function<void()> m_savePdf;
    std::function<void()> m_printFailed;
    std::unique_ptr<PrintPainter> m_painter;
    QToolBar* m_tools = nullptr;
    PrintPageView* m_view = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageTotal = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};

} // namespace zqb
