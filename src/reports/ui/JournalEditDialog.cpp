/*
 * Loads one journal line by id, shows it in editable fields and saves an edited copy. The
 * constructor reads the line into m_line and fills the inputs from it; ButSaveClick starts from
 * m_line again, so whatever the inputs do not cover goes into the save as it was loaded. The
 * dialog is accepted only when the save reports Done; otherwise it stays open with the typed
 * values.
 */
#include "reports/ui/JournalEditDialog.h"

#include "store/Formats.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/EntryForm.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zqb {
namespace {

constexpr int kTextLength = 20;

QLineEdit* textEdit(QWidget* parent, const char* name, const QString& value)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The limit is for typing; a longer stored text shows and saves whole.
    setLimitedText(edit, value, kTextLength);
    // Shows the start of a text that is longer than the field, not its end.
    edit->setCursorPosition(0);
    return edit;
}

QLineEdit* amountEdit(QWidget* parent, const char* name, const QString& value)
{
    QLineEdit* edit = textEdit(parent, name, value);
    // Only digits and points can be typed, so no minus sign or comma. An empty text or "1.2.3"
    // matches as well, so a match does not make the text a number.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

} // namespace

JournalEditDialog::JournalEditDialog(const WindowContext& context, qint64 id, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmPage3_M"));
    setWindowTitle(QStringLiteral("修改日志"));
    setModal(true);

    // Set before the read, so m_line carries the requested id even when no record comes back.
    m_line.id = id;
    runRead(m_context, [&] {
        if (std::optional<reports::JournalLine> stored = reports::loadJournalLine(id, m_context.dm->book()))
            m_line = *stored;
    });

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_date = new QDateEdit(group);
    m_date->setObjectName(QStringLiteral("DateEdit"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    // A stored date that does not parse in kDateFormat shows as today's date from the clock, and a
    // save then writes the date shown.
    const QDate date = QDate::fromString(m_line.date, kDateFormat);
    m_date->setDate(date.isValid() ? date : m_context.seams.clock->today());
    m_kind = textEdit(group, "EditType", m_line.kind);
    m_remark = textEdit(group, "EditRemark", m_line.remark);
    m_in = amountEdit(group, "EditIn", m_line.in);
    m_out = amountEdit(group, "EditOut", m_line.out);
    m_account = new LookupCombo(*m_context.dm, PickKind::Account, group);
    m_account->setObjectName(QStringLiteral("ComAccount"));
    m_member = new LookupCombo(*m_context.dm, PickKind::Family, group);
    m_member->setObjectName(QStringLiteral("ComFamily"));
    runRead(m_context, [this] {
        m_account->refill();
        m_member->refill();
    });
    // Set after the refill, when the offered names are known. A name that is not among them leaves
    // its box empty, which ButSaveClick allows for.
    m_account->setText(m_line.account);
    m_member->setText(m_line.member);

    auto* grid = new QGridLayout(group);
    const std::pair<const char*, QWidget*> fields[] = {
        { "日        期：", m_date }, { "收支类别：", m_kind }, { "摘        要：", m_remark },
        { "收        入：", m_in }, { "支        出：", m_out }, { "账户名称：", m_account },
        { "家庭成员：", m_member },
    };
    int line = 0;
    for (const auto& [text, field] : fields) {
        field->setMinimumWidth(300);
        grid->addWidget(buddyLabel(text, field, group), line, 0);
        // The counter advances only here, so the label above and its field share one row.
        grid->addWidget(field, line++, 1);
    }

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("保存"), QStringLiteral("ButSave"), true }, { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The indexes follow the order in the button list: 0 saves, 1 leaves without saving.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &JournalEditDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    m_kind->setFocus();
}

void JournalEditDialog::ButSaveClick()
{
    // The edits go into a copy, so after a refused save m_line is still the line as loaded and the
    // next try starts from it.
    reports::JournalLine line = m_line;
    line.date = m_date->date().toString(kDateFormat);
    line.kind = m_kind->text();
    line.remark = m_remark->text();
    line.in = m_in->text();
    line.out = m_out->text();
    // A box shows nothing when the line names an account that is no longer
    // offered (disabled); the line keeps its name rather than losing it.
    if (!m_account->text().isEmpty())
        line.account = m_account->text();
    // The same rule for the member: a line stored with a member keeps that name when the box is
    // empty, so clearing the box does not remove it.
    if (!m_member->text().isEmpty())
        line.member = m_member->text();
    const Outcome outcome
        = runAction(m_context, [&] { return reports::saveJournalLine(line, m_context.dm->book()); },
                    { { Field::Amount, m_in }, { Field::Extra, m_out } });
    if (outcome != Outcome::Done)
        return;
    m_context.seams.messages->information(QStringLiteral("资金流动日志 修改成功！"));
    // Accepted is what makes JournalWindow::EditClick list the lines again.
    accept();
}

} // namespace zqb
