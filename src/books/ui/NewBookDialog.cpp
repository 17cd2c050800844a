/*
 * Takes in a new book's details and three default-list ticks, creates the book, then leads on to
 * the wizard. The constructor builds the form; ButNextClick gathers the input, has createBook
 * write into a copy of the shared BookState and puts that copy in place only when the action ends
 * as Done. After that the book lookup is refilled, and the members step runs as a nested modal
 * dialog on top of this one.
 */
#include "books/ui/NewBookDialog.h"

#include "books/NewBook.h"
#include "books/ui/BookInfoGroup.h"
#include "books/ui/WizardMembersStep.h"
#include "store/DataModule.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

NewBookDialog::NewBookDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TfrmNewBook"));
    setWindowTitle(QStringLiteral("新建账簿"));
    setModal(true);

    // One count serves both the label and the proposed name, so the two agree.
    const int count = bookCount();
    m_count = new QLabel(QStringLiteral("目前账簿数：%1").arg(count), this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    m_info = new BookInfoGroup(this);
    m_info->setName(proposedBookName(count));

    m_defaultIn = new QCheckBox(QStringLiteral("默认收入类别"), this);
    m_defaultIn->setObjectName(QStringLiteral("CheckDefaultIn"));
    m_defaultOut = new QCheckBox(QStringLiteral("默认支出类别"), this);
    m_defaultOut->setObjectName(QStringLiteral("CheckDefaultOut"));
    m_defaultT = new QCheckBox(QStringLiteral("默认投资类别"), this);
    m_defaultT->setObjectName(QStringLiteral("CheckDefaultT"));
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : { m_defaultIn, m_defaultOut, m_defaultT }) {
        box->setChecked(true);
        checks->addWidget(box);
    }
    checks->addStretch();

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("下一步"), QStringLiteral("ButNext"), true },
            { QStringLiteral("取消"), QStringLiteral("ButCancel") } });
    m_next = buttons.buttons[0];
    QPushButton* cancel = buttons.buttons[1];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(m_info);
    layout->addLayout(checks);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_next, &QPushButton::clicked, this, &NewBookDialog::ButNextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_info->name()->setFocus();
}

void NewBookDialog::ButNextClick()
{
    WizardBookInput input;
    // Fills only the base part of the wizard input. It comes before the ticks so that it cannot
    // overwrite them.
    static_cast<NewBookInput&>(input) = m_info->input();
    input.defaultIn = m_defaultIn->isChecked();
    input.defaultOut = m_defaultOut->isChecked();
    input.defaultTZ = m_defaultT->isChecked();
    const FieldWidgets fields { { Field::Name, m_info->fieldFor(Field::Name) },
        { Field::Password, m_info->fieldFor(Field::Password) } };
    // The new current book is taken over only once the action committed.
    BookState created = *m_context.state;
    if (runAction(
            m_context, [&] { return createBook(input, created); }, fields)
        != Outcome::Done)
        return;
    *m_context.state = created;
    // The shared state is already replaced here: a failed refill skips the wizard but does not
    // undo the new book.
    if (!runRead(m_context, [this] { m_context.dm->refill(PickKind::SBook); }))
        return;
    // The chain: members, accounts, login; each step closes when the next does.
    WizardMembersStep members(m_context, this);
    // exec returns when the members step closes, and its result is not looked at: this dialog
    // accepts even if the step was cancelled, since the book exists by then.
    members.exec();
    accept();
}

} // namespace zqb
