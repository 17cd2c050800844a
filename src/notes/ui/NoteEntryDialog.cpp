/*
 * Enters a new note or edits a stored one with the same fields, told apart by an id of 0. The
 * constructor builds the fields and, for an edit, loads the note into them. Saving gathers the
 * fields into a NoteValues and leaves the checks and the write to saveNote; afterwards an edit
 * closes the dialog, while a new note clears title and text for the next.
 */
#include "notes/ui/NoteEntryDialog.h"

#include "store/Formats.h"
#include "store/TextLimits.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {

namespace {
// The limit for typing a title; loading a longer stored title raises it for that dialog.
constexpr int kTitleLength = kMaxNoteTitleLength;
}

NoteEntryDialog::NoteEntryDialog(const WindowContext& context, QWidget* parent, qint64 noteId)
    : QDialog(parent), m_context(context), m_id(noteId)
{
    setObjectName(QStringLiteral("TfrmUThing_In"));
    setWindowTitle(QStringLiteral("记事录入"));
    setModal(true);
    resize(560, 420);

    auto* group = new QGroupBox(QStringLiteral("记事录入"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_date = new QDateEdit(context.seams.clock->today(), group);
    m_date->setObjectName(QStringLiteral("DateTDate"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    m_member = new LookupCombo(*context.dm, PickKind::Family, group);
    m_member->setObjectName(QStringLiteral("ComFamily"));
    runRead(context, [this] { m_member->refill(); });
    m_title = new QLineEdit(group);
    m_title->setObjectName(QStringLiteral("EditTitle"));
    m_title->setMaxLength(kTitleLength);
    m_text = new QPlainTextEdit(group);
    m_text->setObjectName(QStringLiteral("MemoDetail"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* form = new QFormLayout(group);
    form->addRow(buddyLabel("日        期：", m_date, group), m_date);
    form->addRow(buddyLabel("家庭成员：", m_member, group), m_member);
    form->addRow(buddyLabel("标        题：", m_title, group), m_title);
    form->addRow(buddyLabel("内        容：", m_text, group), m_text);

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("保存"), QStringLiteral("ButSave"), true }, { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &NoteEntryDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons.layout);

    // If the read fails or the row is gone, the fields stay as they are for a new note.
    if (m_id != 0) {
        std::optional<NoteValues> note;
        runRead(context, [&] { note = loadNote(m_id); });
        if (note) {
            // A stored date that cannot be read gives an invalid QDate, which the date edit
            // ignores, so today's date remains.
            m_date->setDate(QDate::fromString(note->date, kDateFormat));
            m_member->setText(note->member);
            // The limit is for typing; a longer stored title is shown whole.
            m_title->setMaxLength(std::max<int>(kTitleLength, note->title.size()));
            // Set after the limit is raised, because a line edit cuts the text it is given to its
            // maximum length.
            m_title->setText(note->title);
            m_text->setPlainText(note->text);
        }
    }
    m_title->setFocus();
}

void NoteEntryDialog::ButSaveClick()
{
    // The note is local: the id saveNote writes back goes into it and not into m_id. The next save
    // in a dialog opened for a new note is therefore another insert.
    NoteValues note { m_id, m_date->date().toString(kDateFormat), m_member->text(), m_title->text(),
                      m_text->toPlainText() };
    // The list pairs the fields saveNote can refuse with their widgets. On a refusal or an error
    // the dialog stays open with the input untouched.
    const Outcome outcome = runAction(
        m_context, [&] { return saveNote(note, m_context.dm->book()); },
        { { Field::Member, m_member }, { Field::Title, m_title }, { Field::Text, m_text } });
    if (outcome != Outcome::Done)
        return;
    m_context.seams.messages->information(QStringLiteral("恭喜！恭喜！ 记事 保存成功！"));
    // Accepted is the sign for NoteQueryWindow to run its query again.
    if (m_id != 0) {
        accept();
        return;
    }
    m_title->clear();
    m_text->clear();
    m_title->setFocus();
}

} // namespace zqb
