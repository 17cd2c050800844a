// The print preview's first page and the PDF of a 10,000-row list (targets:
// under 1 s and under 10 s). The rows are made here, not read from the large
// book: what is timed is the layout and the painting.
//   print/first_page/10000      measure the page, cut all pages, paint page 1
//   print/preview_open/10000    what the preview does to open: measure on the
//                               shared printer, paint page 1 at screen scale
//   print/pdf/10000             printToPdf, every page
// Fonts need a QGuiApplication; under a bare QCoreApplication these skip.
#include "store/PrintLayout.h"
#include "store/ui/PrintPainter.h"
#include "store/ui/PrintPreviewDialog.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

using namespace zqb;

const PrintDocument& tenThousandRows()
{
    static const PrintDocument document = [] {
        PrintDocument d;
        d.book = QStringLiteral("家庭账");
        d.footerAddress = QStringLiteral("www.zhuqiaobao.example");
        d.printedAt = QDateTime(QDate(2026, 12, 20), QTime(9, 30));
        d.layout.titleWord = QStringLiteral("资金流动日志");
        const auto text = [](const char* head, const char* field, double stretch = 1) {
            return PrintColumn { QString::fromUtf8(head), QString::fromLatin1(field), false, false, stretch };
        };
        const auto amount = [](const char* head, const char* field, bool summed) {
            return PrintColumn { QString::fromUtf8(head), QString::fromLatin1(field), true, summed, 1.2 };
        };
        d.layout.columns = { text("序号", "ID", 0.7), text("日期", "theDate"), text("收支类别", "theType"),
            text("摘要", "Remark", 2), amount("收入", "theIn", true), amount("支出", "theOut", true),
            text("账户名称", "AName"), amount("账户余额", "AMoney", false), text("家庭成员", "FName") };
        for (int i = 0; i < 10000; ++i)
            d.rows << QStringList { QString::number(i + 1),
                QStringLiteral("2026-%1-15").arg(i % 12 + 1, 2, 10, QChar(u'0')),
                i % 3 ? QStringLiteral("支出") : QStringLiteral("收入"), QStringLiteral("日常开销第%1笔").arg(i),
                i % 3 ? QString() : QString::number(i * 1.37, 'f', 2),
                i % 3 ? QString::number(i * 0.91, 'f', 2) : QString(), QStringLiteral("工商银行卡"),
                QString::number(100000 + i * 2.5, 'f', 2), QStringLiteral("张三") };
        return d;
    }();
    return document;
}

bool haveFonts(benchmark::State& state)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("printing needs a QGuiApplication");
    return false;
}

// An A4 landscape page at 300 dpi inside 10 mm margins, as the printer's page.
QImage pageImage()
{
    const double dotsPerMm = 300 / 25.4;
    QImage image(int((297 - 20) * dotsPerMm), int((210 - 20) * dotsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    return image;
}

void firstPage(benchmark::State& state)
{
    if (!haveFonts(state))
        return;
    const PrintDocument& document = tenThousandRows();
    QImage image = pageImage();
    for (auto _ : state) {
        image.fill(Qt::white);
        const PrintPainter painter(document, image);
        QPainter on(&image);
        painter.paintPage(on, 0);
        on.end();
        benchmark::DoNotOptimize(painter.pageCount());
    }
}

// The preview measures on the shared printer (made on the first print of a
// run, outside the timing; its cost is the printer_ms counter) and paints only
// the page in view, fitted to the width of a dialog on a 1024-pixel screen.
// Widgets need a QApplication, which this program is not, so the view's
// painting is timed as the view does it: the page rendered into an image.
void previewOpen(benchmark::State& state)
{
    if (!haveFonts(state))
        return;
    const PrintDocument& document = tenThousandRows();
    QElapsedTimer made;
    made.start();
    QPrinter printer(QPrinter::HighResolution);
    state.counters["printer_ms"] = double(made.nsecsElapsed()) / 1e6;
    const double viewWidth = 1000 - 2 * 12 - 16; // the dialog less the gaps and the scroll bar
    for (auto _ : state) {
        setUpPrintPage(printer, document.layout);
        const PrintPainter painter(document, printer);
        const PreviewSheet sheet = previewSheet(printer);
        const QImage page = renderPreviewPage(painter, sheet, 0, viewWidth / sheet.paper.width());
        benchmark::DoNotOptimize(page.constBits());
        benchmark::DoNotOptimize(painter.pageCount());
    }
}

void pdf(benchmark::State& state)
{
    if (!haveFonts(state))
        return;
    const PrintDocument& document = tenThousandRows();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    for (auto _ : state)
        if (!printToPdf(document, path))
            state.SkipWithError("the PDF could not be written");
}

int registerAll()
{
    benchmark::RegisterBenchmark("print/first_page/10000", firstPage)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("print/preview_open/10000", previewOpen)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("print/pdf/10000", pdf)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
