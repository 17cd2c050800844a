/*
 * Shows and saves a book's default names and its display and reminder switches. Two tables drive
 * the dialog: each row ties a caption and an object name to a member of DefaultItems, and the
 * constructor, FormShow and ButSaveClick walk the tables by the same index. The constructor builds
 * the widgets and then calls FormShow, which fills the lookups before it sets the stored values.
 * Saving gathers a new DefaultItems from the widgets and closes the dialog only when the write is
 * done.
 */
#include "masterdata/ui/DefaultsDialog.h"

#include "masterdata/Preferences.h"
#include "store/BookState.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

namespace {

struct DefaultRow {
    const char* label;
    PickKind kind;
    const char* name; // object-name stem
    // Pointer to the DefaultItems member this row loads and saves, so one loop can serve six
    // different fields.
    QString DefaultItems::*item;
};
// The row index is also the grid row and the index into m_lookups and m_empty. A new row needs
// larger arrays in the header and higher loop limits.
const DefaultRow kDefaults[] = {
    { "家庭成员：", PickKind::Family, "Family", &DefaultItems::FName },
    { "账户名称：", PickKind::Account, "Account", &DefaultItems::AName },
    { "收入类别：", PickKind::InType, "InType", &DefaultItems::IName },
    { "支出类别：", PickKind::OutType, "OutType", &DefaultItems::OName },
    { "投资类别：", PickKind::TZType, "TZType", &DefaultItems::TName },
    { "往来人员：", PickKind::PType, "PType", &DefaultItems::PName },
};

struct SwitchRow {
    const char* caption;
    const char* name;
    bool DefaultItems::*item;
};
// Order matters: the first kDisplaySwitches rows go to the display group, the rest to the reminder
// group. A new display switch belongs before CheckTX_M, with the count raised.
const SwitchRow kSwitches[] = {
    { "只显示本月收入", "CheckD_I", &DefaultItems::D_I },
    { "只显示本月支出", "CheckD_O", &DefaultItems::D_O },
    { "只显示本月转账", "CheckD_C", &DefaultItems::D_C },
    { "只显示未还债务", "CheckD_B", &DefaultItems::D_B },
    { "只显示未收债权", "CheckD_D", &DefaultItems::D_D },
    { "只显示未收投资", "CheckD_T", &DefaultItems::D_T },
    { "打开软件播放计划提醒音乐", "CheckTX_M", &DefaultItems::TX_M },
    { "弹出今日计划", "CheckTX_T", &DefaultItems::TX_T },
};
constexpr int kDisplaySwitches = 6;

} // namespace

DefaultsDialog::DefaultsDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    const QString book = m_context.state->bookName;
    setObjectName(QStringLiteral("TfrmMRX"));
    setWindowTitle(book + QStringLiteral(" 默认项设置"));
    setModal(true);

    auto* defaults = new QGroupBox(book + QStringLiteral(" 默认项设置"), this);
    defaults->setObjectName(QStringLiteral("GroupDefaults"));
    auto* grid = new QGridLayout(defaults);
    for (int i = 0; i < 6; ++i) {
        const DefaultRow& row = kDefaults[i];
        // Captions are UTF-8 text and need fromUtf8; the object-name stems are plain ASCII, so
        // Latin-1 is enough for them.
        auto* label = new QLabel(QString::fromUtf8(row.label), defaults);
        label->setObjectName(QStringLiteral("Label") + QLatin1String(row.name));
        auto* lookup = new LookupCombo(*m_context.dm, row.kind, defaults);
        lookup->setObjectName(QStringLiteral("DBCom") + QLatin1String(row.name));
        lookup->setMinimumWidth(180);
        label->setBuddy(lookup);
        auto* empty = new QCheckBox(QStringLiteral("空"), defaults);
        empty->setObjectName(QStringLiteral("CheckEmpty") + QLatin1String(row.name));
        // Six boxes share the caption; the description tells them apart.
        empty->setAccessibleDescription(label->text());
        grid->addWidget(label, i, 0);
        grid->addWidget(lookup, i, 1);
        // Its own size, so a click beside the box does not tick it.
        grid->addWidget(empty, i, 2, Qt::AlignLeft);
        m_lookups[i] = lookup;
        m_empty[i] = empty;
    }

    auto* display = new QGroupBox(QStringLiteral("显示设置"), this);
    display->setObjectName(QStringLiteral("GroupDisplay"));
    auto* displayGrid = new QGridLayout(display);
    auto* reminder = new QGroupBox(book + QStringLiteral(" 计划提醒设置"), this);
    reminder->setObjectName(QStringLiteral("GroupReminder"));
    auto* reminderRow = new QHBoxLayout(reminder);
    auto* reminderLabel = new QLabel(QStringLiteral("计划提醒："), reminder);
    reminderLabel->setObjectName(QStringLiteral("LabelReminder"));
    reminderRow->addWidget(reminderLabel);
    for (int i = 0; i < 8; ++i) {
        // The box is created as a child of the group whose layout takes it. Index 3 lands in the
        // display grid at row 1, column 1; index 6 is the first in the reminder row.
        QWidget* owner = i < kDisplaySwitches ? display : reminder;
        auto* box = new QCheckBox(QString::fromUtf8(kSwitches[i].caption), owner);
        box->setObjectName(QLatin1String(kSwitches[i].name));
        if (i < kDisplaySwitches)
            displayGrid->addWidget(box, i / 2, i % 2);
        else
            reminderRow->addWidget(box);
        m_switches[i] = box;
    }
    reminderRow->addStretch();

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(defaults);
    layout->addWidget(display);
    layout->addWidget(reminder);
    layout->addLayout(buttons.layout);
    // Ties the dialog to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The indexes follow the order of the list given to makeDialogButtons: 0 saves, 1 leaves.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &DefaultsDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void DefaultsDialog::FormShow()
{
    // Stays empty when the read fails, which tells that case apart from stored items that are
    // blank.
    std::optional<DefaultItems> stored;
    runRead(m_context, [&] {
        // The lists must be filled before the names are set below, because a name is looked up in
        // its list.
        for (LookupCombo* lookup : m_lookups)
            lookup->refill();
        stored = readDefaultItems(m_context.state->bookName);
    });
    if (!stored)
        return;
    // A stored name that is not in its list leaves the lookup empty.
    for (int i = 0; i < 6; ++i)
        m_lookups[i]->setText((*stored).*kDefaults[i].item);
    // The index and the dot bind tighter than the member-pointer operator, so the table entry is
    // picked first and then applied to the stored items.
    for (int i = 0; i < 8; ++i)
        m_switches[i]->setChecked((*stored).*kSwitches[i].item);
}

void DefaultsDialog::ButSaveClick()
{
    DefaultItems items;
    // A ticked 空 wins over the lookup: with an account chosen and its box ticked, AName is saved
    // as an empty string. FormShow does not set these boxes, so they start clear each time the
    // dialog opens.
    for (int i = 0; i < 6; ++i)
        items.*kDefaults[i].item = m_empty[i]->isChecked() ? QString() : m_lookups[i]->text();
    for (int i = 0; i < 8; ++i)
        items.*kSwitches[i].item = m_switches[i]->isChecked();
    // Any other outcome leaves the dialog open with the user's choices still in place.
    if (runAction(m_context, [&] { saveDefaultItems(items, *m_context.state); }) != Outcome::Done)
        return;
    m_context.seams.messages->information(windowTitle() + QStringLiteral(" 保存成功！"));
    accept();
}

} // namespace zqb
