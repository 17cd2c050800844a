/*
 * Creates a book whose lists are each copied from an existing book, filled with defaults or left
 * empty. The constructor builds one box per list, and saving turns the checked buttons into a
 * CopyBookInput for createCopiedBook(). One index runs through kGroupTexts, m_groups, input.lists
 * and a refusal's group, so all four must keep the same order. After a successful save the login
 * dialog opens with the new book preselected.
 */
#include "books/ui/NewBookCopyDialog.h"

#include "books/ui/BookInfoGroup.h"
#include "books/ui/OpenBookDialog.h"
#include "store/DataModule.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zqb {
namespace {

struct GroupText {
    const char* title;
    const char* letter; // of the radio buttons' names: RB_I1, RB_I2, ...
    const char* defaultText; // nullptr: no default list
};

// The order is that of the copy groups, not just of the display: moving a line here would put its
// title over another list's choices.
constexpr std::array<GroupText, kCopyGroupCount> kGroupTexts { {
    { "收入类别信息", "I", "默认收入类别" },
    { "支出类别信息", "O", "默认支出类别" },
    { "投资类别信息", "T", "默认投资类别" },
    { "家庭成员信息", "F", nullptr },
    { "账户信息", "A", nullptr },
    { "往来人员信息", "P", nullptr },
} };

} // namespace

NewBookCopyDialog::NewBookCopyDialog(const WindowContext& context, int bookCount, const QString& proposedName, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TfrmNewBook1"));
    setWindowTitle(QStringLiteral("新建账簿"));
    setModal(true);

    auto* count = new QLabel(QStringLiteral("目前账簿数：%1").arg(bookCount), this);
    count->setObjectName(QStringLiteral("LabelCount"));
    m_info = new BookInfoGroup(this);
    m_info->setName(proposedName);

    // Runs before the combos below are created, as they all take their books from this lookup.
    context.dm->refill(PickKind::SBook);
    auto* lists = new QGridLayout;
    for (int i = 0; i < kCopyGroupCount; ++i) {
        const GroupText& t = kGroupTexts[static_cast<size_t>(i)];
        const QString letter = QString::fromLatin1(t.letter);
        auto* box = new QGroupBox(QString::fromUtf8(t.title), this);
        box->setObjectName(QStringLiteral("Group") + letter);
        ListGroup& g = m_groups[static_cast<size_t>(i)];
        g.book = new LookupCombo(*context.dm, PickKind::SBook, box);
        g.book->setObjectName(QStringLiteral("CBBook_") + letter);
        int n = 1;
        // Numbers the buttons as they are made, so the names depend on the group: RB_I1 to RB_I3
        // with a default list, but RB_F1 and RB_F2 without one, where 2 means empty.
        auto radio = [&](const QString& text) {
            auto* button = new QRadioButton(text, box);
            button->setObjectName(QStringLiteral("RB_%1%2").arg(letter).arg(n++));
            return button;
        };
        g.fromBook = radio(QStringLiteral("账簿名称"));
        if (t.defaultText)
            g.byDefault = radio(QString::fromUtf8(t.defaultText));
        g.empty = radio(QStringLiteral("空"));
        (g.byDefault ? g.byDefault : g.empty)->setChecked(true);

        auto* row = new QHBoxLayout;
        row->addWidget(g.fromBook);
        if (g.byDefault)
            row->addWidget(g.byDefault);
        row->addWidget(g.empty);
        row->addStretch();
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(g.book);
        inner->addLayout(row);
        // Two boxes to a row: index 3 goes to row 1, column 1.
        lists->addWidget(box, i / 2, i % 2);
        // Picking a book means copying from it.
        connect(g.book, &QComboBox::activated, g.fromBook, [button = g.fromBook] { button->setChecked(true); });
    }

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("取消"), QStringLiteral("ButCancel") } });
    QPushButton* save = buttons.buttons[0];
    QPushButton* cancel = buttons.buttons[1];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count);
    layout->addWidget(m_info);
    layout->addLayout(lists);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &NewBookCopyDialog::ButSaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_info->name()->setFocus();
}

void NewBookCopyDialog::ButSaveClick()
{
    CopyBookInput input;
    // Fills only the base part of the input; the list choices are set in the loop below.
    static_cast<NewBookInput&>(input) = m_info->input();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const ListGroup& g = m_groups[i];
        // The book's name is taken only with its button checked; a name left in the combo is
        // otherwise ignored. The default button needs the null test, as three groups have none.
        if (g.fromBook->isChecked())
            input.lists[i] = { ListSource::Book, g.book->text() };
        else if (g.byDefault && g.byDefault->isChecked())
            input.lists[i] = { ListSource::Default, {} };
        else
            input.lists[i] = { ListSource::Empty, {} };
    }
    // The group of a refused copy source is known only from the refusal.
    std::optional<CopyBookRefusal> refusal;
    // The refusal is kept in full outside the action, because the Checked returned to runAction()
    // does not carry the group.
    const Outcome outcome = runAction(m_context, [&]() -> Checked {
        refusal = createCopiedBook(input, m_context.state->startDate);
        return refusal ? Checked(*refusal) : std::nullopt;
    });
    // No field map is passed to runAction() here, so the focus is set by hand. A refused outcome
    // implies that refusal holds a value, as the action returns one only then.
    if (outcome == Outcome::Refused) {
        if (refusal->field == Field::CopySource)
            m_groups[static_cast<size_t>(refusal->group)].book->setFocus();
        else
            m_info->fieldFor(refusal->field)->setFocus();
        return;
    }
    // Either failure leaves the dialog open. If only the refill fails, the book already exists.
    if (outcome != Outcome::Done || !runRead(m_context, [this] { m_context.dm->refill(PickKind::SBook); }))
        return;
    OpenBookDialog login(m_context, this);
    // Uses the name captured in input before the save, without its outer spaces.
    login.preselect(input.name.trimmed());
    login.exec();
    // Runs whatever the login returned: the book has been created, so cancelling the login does
    // not undo it.
    accept();
}

} // namespace zqb
