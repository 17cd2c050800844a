#pragma once
// "还债记录" / "收债记录": the repayments (collections) of one debt (credit),
// newest first; "删除 &D" on the right-click menu undoes one. The window
// reloads when the dialog closes.
#include "ledger/RecordKind.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

class BookGrid;

class RepayRecordsDialog : public QDialog {
    Q_OBJECT
public:
    RepayRecordsDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, QWidget* parent = nullptr);
    BookGrid* grid() const { return m_grid; }

private:
    void D1Click();

    WindowContext m_context;
    const RecordKind& m_kind;
    qint64 m_recordId;
    BookGrid* m_grid;
};

} // namespace zqb
