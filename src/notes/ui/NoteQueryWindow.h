#pragma once
// "记事查询": the notes under their filters, with 修改 and 删除 on the list
// after the first 查询, the export of the full texts and the notes print.
#include "store/ui/QueryWindow.h"

namespace zqb {

class NoteQueryWindow final : public QueryWindow {
    Q_OBJECT
public:
    explicit NoteQueryWindow(const WindowContext& context, QWidget* parent = nullptr);

    ExcelReport excelReport() override;
    void EditClick();
    void DeleteClick();

protected:
    bool streamsExport() const override { return false; } // the full texts replace the summaries
};

} // namespace zqb
