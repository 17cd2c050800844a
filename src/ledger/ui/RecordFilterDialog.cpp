/*
 * Shows the filter rows that a record kind and its window spec ask for, and turns the ticked ones
 * into a RecordFilter. The caller runs the dialog modally and, once it is accepted, calls filter()
 * while the dialog still exists, since the conditions are read from its live widgets.
 */
#include "ledger/ui/RecordFilterDialog.h"

#include "store/ui/DialogButtons.h"
#include "store/ui/FilterGroup.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

RecordFilterDialog::RecordFilterDialog(
    const WindowContext& context, const RecordKind& kind, const RecordWindowSpec& spec, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(spec.objectName + QStringLiteral("_Q"));
    setWindowTitle(spec.queryCaption);
    setModal(true);
    m_filters
        = new FilterGroup(context, dialogFilterRows(kind, spec.dateCheck, spec.categoryCheck, spec.accountCheck), this);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("查询"), QStringLiteral("ButQuery"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    // The dialog opens on the first date, the row most often changed.
    if (auto* from = m_filters->findChild<QWidget*>(QStringLiteral("DateFrom")))
        from->setFocus();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filters);
    layout->addLayout(buttons.layout);
    // The layout fixes the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RecordFilter RecordFilterDialog::filter() const
{
    return dialogFilter(m_filters->conditions());
}

} // namespace zqb
