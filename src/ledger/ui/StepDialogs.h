#pragma once
// The step dialogs the debt, credit and investment windows share. Each is
// modal and acts on the record current when it was opened; the window
// reloads when exec() returns Accepted (or, for the lists, always).
#include "ledger/RecordKind.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

// "增加…金额" / "减少…金额" (TfrmB_ZJ, TfrmD_ZJ, TfrmTZ_ZJ): date, amount,
// account, member, remark; saved through changeAmount().
class ChangeAmountDialog : public QDialog {
    Q_OBJECT
public:
    ChangeAmountDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, bool increase,
                       QWidget* parent = nullptr);
};

// "增减…记录" (AmountChangesDialog): the record's increases and decreases, newest first.
class AmountChangesDialog : public QDialog {
    Q_OBJECT
public:
    AmountChangesDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, const QString& caption,
              QWidget* parent = nullptr);
};

} // namespace zqb
