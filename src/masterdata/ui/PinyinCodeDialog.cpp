/*
 * Lets the user change the pinyin code of one row, given by table and ID. The caller supplies the
 * title and the current code, so the dialog reads nothing itself. Saving writes through
 * setPinyinCode and accepts only when that is done.
 */
#include "masterdata/ui/PinyinCodeDialog.h"

#include "masterdata/EntryCodes.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {

PinyinCodeDialog::PinyinCodeDialog(const WindowContext& context, const QString& table, qint64 id, const QString& title,
               const QString& code, QWidget* parent)
    : QDialog(parent), m_context(context), m_table(table), m_id(id)
{
    setObjectName(QStringLiteral("TfrmPY"));
    setWindowTitle(title);
    setModal(true);

    auto* group = new QGroupBox(title, this);
    group->setObjectName(QStringLiteral("GroupPY"));
    m_code = new QLineEdit(group);
    m_code->setObjectName(QStringLiteral("EditPY"));
    // The limit is for typing; a longer stored code is shown whole.
    m_code->setMaxLength(std::max<int>(kMaxPinyinCodeLength, code.size()));
    // Set after the length limit, because QLineEdit cuts text to the limit in force at that
    // moment.
    m_code->setText(code);
    m_code->setMinimumWidth(180);
    auto* label = new QLabel(QStringLiteral("拼  音  码："), group);
    label->setObjectName(QStringLiteral("LabelPY"));
    label->setBuddy(m_code);
    m_code->setAccessibleName(label->text());
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(m_code, 1);

    const DialogButtonRow buttons = makeDialogButtons(this, {{QStringLiteral("修改"), QStringLiteral("ButSave"), true}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The row has a single button; closing the dialog or pressing Escape rejects it, and nothing
    // is written.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &PinyinCodeDialog::ButSaveClick);
    m_code->setFocus();
    // With the old code selected, the first key typed replaces it.
    m_code->selectAll();
}

void PinyinCodeDialog::ButSaveClick()
{
    // The pair at the end ties Field::Code to its input box. After any outcome but Done the dialog
    // stays open with the typed code.
    const Outcome outcome = runAction(
        m_context, [this] { return setPinyinCode(m_table, m_id, m_code->text()); }, {{Field::Code, m_code}});
    if (outcome == Outcome::Done)
        accept();
}

} // namespace zqb
