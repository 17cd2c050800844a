#pragma once
// The filter dialog of a record window ("收入查询", "支出查询", "帐户转账查询"):
// the kind's filter rows in a filter group, a row ticked as soon as its
// input changes, the ticked rows joined with AND, every value bound.
#include "ledger/RecordKind.h"
#include "ledger/ui/RecordWindow.h"

#include <QDialog>

namespace zqb {

class FilterGroup;

class RecordFilterDialog : public QDialog {
    Q_OBJECT
public:
    RecordFilterDialog(
        const WindowContext& context, const RecordKind& kind, const RecordWindowSpec& spec, QWidget* parent = nullptr);
    // The filter of the ticked rows; empty with none ticked.
    RecordFilter filter() const;

private:
    FilterGroup* m_filters;
};

} // namespace zqb
