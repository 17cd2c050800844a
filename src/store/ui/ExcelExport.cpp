#include "store/ui/ExcelExport.h"

#include <QProgressDialog>
#include <QWidget>

#include <memory>

namespace zqb {

bool exportReport(const WindowContext& context, ExcelReport report, QWidget* window)
{
    report.footerAddress = context.install.footerAddress();
    // The export blocks the window; the dialog is shown only for a long one
    // and keeps it painted while the rows are written.
    std::unique_ptr<QProgressDialog> dialog;
    const ExcelProgress progress = [&](qint64 written, qint64 total) {
        if (total <= kStreamedRows)
            return;
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("正在导出，请稍候……"), QString(), 0, 1000, window);
            dialog->setObjectName(QStringLiteral("ExportProgress"));
            dialog->setWindowTitle(kAppTitle);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setCancelButton(nullptr);
        }
        // setValue of a modal dialog processes events: paint, not input.
        dialog->setValue(int(std::min<qint64>(1000, total > 0 ? written * 1000 / total : 1000)));
    };
    const bool written = exportExcel(report, *context.seams.shell, *context.seams.messages, {}, progress);
    dialog.reset();
    return written;
}

} // namespace zqb
