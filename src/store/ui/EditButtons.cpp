/*
 * Builds the button row and switches it between browsing, adding and editing. Clicks leave as
 * signals, except that the exit button closes the parent window itself. The owner answers a signal
 * and calls setState, which derives the buttons, the attached form and the browse-only widgets
 * from one state value. The constructor applies no state, so the owner calls setState after
 * attaching the form and those widgets.
 */
#include "store/ui/EditButtons.h"

#include "store/Seams.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/EntryForm.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zqb {

EditButtons::EditButtons(const EditButtonsSpec& spec, QWidget* parent)
    : QWidget(parent), m_editSaveWhileBrowsing(spec.editSaveWhileBrowsing)
{
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    m_new = makeButton(QStringLiteral("新增（&N）"), QStringLiteral("ButNew"));
    if (!spec.editText.isEmpty())
        m_edit = makeButton(spec.editText, QStringLiteral("ButEdit"));
    // Two buttons of one caption in one place: only the one of the mode shows.
    m_save = makeButton(QStringLiteral("保存（&S）"), QStringLiteral("ButSave"));
    m_saveEdit = makeButton(QStringLiteral("保存（&S）"), QStringLiteral("ButSaveEdit"));
    m_cancel = makeButton(QStringLiteral("取消（&C）"), QStringLiteral("ButCancel"));
    m_delete = makeButton(QStringLiteral("删除（&D）"), QStringLiteral("ButDelete"));
    // Kept in the order of spec.extra, which is the index extraButton takes.
    for (const auto& [text, name] : spec.extra)
        m_extra << makeButton(text, name);
    // Not kept as a member: setState does not touch it, so it stays enabled while a row is being
    // entered.
    QPushButton* exit = spec.exit ? makeButton(QStringLiteral("退出（&X）"), QStringLiteral("ButExit")) : nullptr;

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : { m_new, m_edit, m_save, m_saveEdit, m_cancel, m_delete })
        if (button)
            m_row->addWidget(button);
    for (QPushButton* button : std::as_const(m_extra))
        m_row->addWidget(button);
    if (exit)
        m_row->addWidget(exit);

    connect(m_new, &QPushButton::clicked, this, &EditButtons::newClicked);
    if (m_edit)
        connect(m_edit, &QPushButton::clicked, this, &EditButtons::editClicked);
    connect(m_save, &QPushButton::clicked, this, &EditButtons::saveNewClicked);
    connect(m_saveEdit, &QPushButton::clicked, this, &EditButtons::saveEditClicked);
    connect(m_cancel, &QPushButton::clicked, this, &EditButtons::cancelClicked);
    connect(m_delete, &QPushButton::clicked, this, &EditButtons::deleteClicked);
    // `parent` is the window to close, not this bar. It is also the connection's context object,
    // so it must not be null when spec.exit is set.
    if (exit)
        connect(exit, &QPushButton::clicked, parent, [parent] { closeChildWindow(parent); });
}

void EditButtons::setState(State state)
{
    m_state = state;
    const bool browse = state == State::Browse;
    if (m_form)
        m_form->setEntering(!browse);
    m_new->setEnabled(browse);
    if (m_edit)
        m_edit->setEnabled(browse);
    // Without an edit the new row's save stands alone.
    const bool editSaveShown = m_edit
                               && (state == State::Editing || (browse && m_editSaveWhileBrowsing));
    // With an edit button and editSaveWhileBrowsing on, Browse shows the edit's save greyed out,
    // Adding swaps in the new row's save and Editing swaps back. With no edit button m_saveEdit
    // stays hidden.
    m_save->setEnabled(state == State::Adding);
    m_save->setVisible(!editSaveShown);
    m_saveEdit->setEnabled(state == State::Editing);
    m_saveEdit->setVisible(editSaveShown);
    m_cancel->setEnabled(!browse);
    m_delete->setEnabled(browse);
    for (QPushButton* button : std::as_const(m_extra))
        button->setEnabled(browse);
    for (QWidget* widget : std::as_const(m_browseOnly))
        widget->setEnabled(browse);
}

// Only asks; the deleting is left to the caller.
bool confirmDelete(Messages& box)
{
    return box.question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除"));
}

} // namespace zqb
