#pragma once
// The filter dialog of a record window ("收入查询", "支出查询", "帐户转账查询"):
// rows of check box + input, a row ticked as soon as its input changes, the
// ticked rows joined with AND, every value bound.
#include "ledger/RecordKind.h"
#include "ledger/ui/RecordWindow.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace zqb {

class LookupCombo;

class RecordFilterDialog : public QDialog {
    Q_OBJECT
public:
    RecordFilterDialog(const WindowContext& context, const RecordKind& kind, const RecordWindowSpec& spec,
                       QWidget* parent = nullptr);
    // The filter of the ticked rows; empty with none ticked.
    RecordFilter filter() const;

private:
    const RecordKind& m_kind;
    QCheckBox* m_dateCheck;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_categoryCheck = nullptr;
    LookupCombo* m_category = nullptr;
    QCheckBox* m_accountCheck = nullptr;
    LookupCombo* m_account = nullptr;
    QCheckBox* m_memberCheck;
    LookupCombo* m_member;
    QCheckBox* m_remarkCheck;
    QLineEdit* m_remark;
};

} // namespace zqb
