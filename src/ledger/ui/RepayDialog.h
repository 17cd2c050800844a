#pragma once
// "还债" of a debt, "收债" of a credit: one repayment (collection) of the
// record current when the dialog opened. Accepted after the save; the
// window then reloads.
#include "ledger/RecordKind.h"
#include "ledger/ui/StepParts.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

class RepayDialog : public QDialog {
    Q_OBJECT
public:
    RepayDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    const RecordKind& m_kind;
    qint64 m_recordId;
    steps::StepFields m_fields;
};

} // namespace zqb
