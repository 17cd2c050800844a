/*
 * Edits the use count of one entry, whose table and row the caller names. The constructor fills
 * the field with the present count and limits typing to digits; the button hands the text to
 * setUseCount through runAction, and the dialog closes as accepted once that is done.
 */
#include "masterdata/ui/UseCountDialog.h"

#include "masterdata/EntryCodes.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {

UseCountDialog::UseCountDialog(const WindowContext& context, const QString& table, qint64 id, const QString& groupCaption,
                   const QString& count, QWidget* parent)
    : QDialog(parent), m_context(context), m_table(table), m_id(id)
{
    setObjectName(QStringLiteral("TfrmJZCS"));
    setWindowTitle(QStringLiteral("修改记账次数"));
    setModal(true);

    auto* group = new QGroupBox(groupCaption, this);
    group->setObjectName(QStringLiteral("GroupCount"));
    m_count = new QLineEdit(group);
    m_count->setObjectName(QStringLiteral("EditCount"));
    // Digits only, six of them; a longer stored count is still shown whole.
    const int limit = std::max<int>(kMaxUseCountDigits, count.size());
    // A limit of 6 gives the pattern [0-9]{0,6}; a stored count of eight digits raises it to 8. An
    // empty field matches too, so that case is left to setUseCount.
    m_count->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(limit)), m_count));
    m_count->setMaxLength(limit);
    m_count->setText(count);
    m_count->setMinimumWidth(120);
    auto* label = new QLabel(QStringLiteral("记账次数："), group);
    label->setObjectName(QStringLiteral("LabelCount"));
    label->setBuddy(m_count);
    m_count->setAccessibleName(label->text());
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(m_count, 1);

    const DialogButtonRow buttons = makeDialogButtons(this, {{QStringLiteral("修改"), QStringLiteral("ButSave"), true}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.buttons[0], &QPushButton::clicked, this, &UseCountDialog::ButSaveClick);
    // With the whole count selected, the first digit typed replaces it.
    m_count->setFocus();
    m_count->selectAll();

    // Centred on the desktop rather than on the window that opened it.
    adjustSize();
    // move() sets the top left corner, so half the dialog's size is taken off the screen's centre;
    // the size must be final by then. A 200 x 120 dialog on a free area of 1920 x 1040 at the
    // origin goes to (959 - 99, 519 - 59) = (860, 460).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void UseCountDialog::ButSaveClick()
{
    // A refusal for Field::Count is tied to the edit, and the dialog stays open for another try.
    const Outcome outcome = runAction(
        m_context, [this] { return setUseCount(m_table, m_id, m_count->text()); }, {{Field::Count, m_count}});
    if (outcome == Outcome::Done)
        accept();
}

} // namespace zqb
