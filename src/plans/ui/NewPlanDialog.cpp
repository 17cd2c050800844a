/*
 * Collects one plan or a series in three steps (what, how often, from when to when) and saves it
 * through savePlans. Radio button ids carry the choices: kind() and rule() turn them back into a
 * kind word and a RepeatRule, and switching a button runs kindChanged or repeatChanged to adjust
 * the dependent widgets. The ids, kKindOrder, listOf and the order of m_lists have to agree,
 * because they are matched by position alone. Saving reads the widgets afresh, and the dialog
 * closes only when the action reports success.
 */
#include "plans/ui/NewPlanDialog.h"

#include "store/Formats.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zqb {
namespace {

// The kinds as the dialog lays them out.
const QStringList kKindOrder { QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("债务"),
    QStringLiteral("债权"), QStringLiteral("投资") };

// The name list of a kind: income, expense, investment, counterparty.
int listOf(const QString& kind)
{
    if (kind == QStringLiteral("收入"))
        return 0;
    if (kind == QStringLiteral("支出"))
        return 1;
    if (kind == QStringLiteral("投资"))
        return 2;
    // Both debt kinds share the counterparty list, and a word not tested above would land here
    // too. The numbers are positions in m_lists, so they follow the order in which the constructor
    // fills it.
    return 3;
}

QSpinBox* spin(int from, int to, int value, const char* name, const char* accessible, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range goes first because QSpinBox forces a value into the range in force at that moment.
    box->setRange(from, to);
    box->setValue(value);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromUtf8(accessible));
    return box;
}

QLabel* text(const char* words, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(words), parent);
}

} // namespace

NewPlanDialog::NewPlanDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmPlan_New"));
    setWindowTitle(QStringLiteral("新建计划"));
    setModal(true);
    DataModule& dm = *m_context.dm;
    const BookState& state = *m_context.state;

    // 第一步
    auto* first = new QGroupBox(QStringLiteral("第一步"), this);
    first->setObjectName(QStringLiteral("GroupBox1"));
    auto* kindRow = new QHBoxLayout;
    m_kinds = new QButtonGroup(this);
    for (int i = 0; i < kKindOrder.size(); ++i) {
        auto* radio = new QRadioButton(kKindOrder.at(i), first);
        radio->setObjectName(QStringLiteral("RB%1").arg(i + 1));
        // The id is the position in kKindOrder, which is how kind() finds the word again.
        m_kinds->addButton(radio, i);
        kindRow->addWidget(radio);
    }
    kindRow->addStretch();
    // Checked before the toggle signal is connected, so kindChanged does not run while the dialog
    // is still being built; the label and the focus for this first kind are set by hand below.
    m_kinds->button(0)->setChecked(true);

    m_names = new QStackedWidget(first);
    m_names->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The order is that of listOf (income, expense, investment, counterparty), not that of the
    // radio buttons, where investment comes last.
    const std::pair<PickKind, const char*> lists[] { { PickKind::InType, "ComIn" }, { PickKind::OutType, "ComOut" },
        { PickKind::TZType, "ComT" }, { PickKind::PType, "ComP" } };
    for (const auto& [pick, name] : lists) {
        auto* box = new LookupCombo(dm, pick, m_names);
        box->setObjectName(QString::fromLatin1(name));
        m_lists << box;
        m_names->addWidget(box);
    }
    m_account = new LookupCombo(dm, PickKind::Account, first);
    m_account->setObjectName(QStringLiteral("ComAccount"));
    m_member = new LookupCombo(dm, PickKind::Family, first);
    m_member->setObjectName(QStringLiteral("ComMember"));
    m_amount = new QLineEdit(first);
    m_amount->setObjectName(QStringLiteral("EditMoney"));
    // Ten characters hold at most an amount such as 1234567.89. The pattern limits the characters
    // to digits and points, which rules out a sign, but not their arrangement: "1.2.3" can be
    // typed and is passed on to savePlans as text.
    m_amount->setMaxLength(10);
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_amount));
    m_remark = new QLineEdit(first);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    m_remark->setMaxLength(36);

    m_nameLabel = buddyLabel("收入类别：", m_lists.first(), first);
    m_nameLabel->setObjectName(QStringLiteral("LabelName"));
    auto* form = new QGridLayout(first);
    form->addLayout(kindRow, 0, 0, 1, 4);
    form->addWidget(m_nameLabel, 1, 0);
    form->addWidget(m_names, 1, 1);
    form->addWidget(buddyLabel("账户名称：", m_account, first), 1, 2);
    form->addWidget(m_account, 1, 3);
    form->addWidget(buddyLabel("家庭成员：", m_member, first), 2, 0);
    form->addWidget(m_member, 2, 1);
    form->addWidget(buddyLabel("金        额：", m_amount, first), 2, 2);
    form->addWidget(m_amount, 2, 3);
    form->addWidget(buddyLabel("备        注：", m_remark, first), 3, 0);
    form->addWidget(m_remark, 3, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    // 第二步
    auto* second = new QGroupBox(QStringLiteral("第二步"), this);
    second->setObjectName(QStringLiteral("GroupBox2"));
    m_repeats = new QButtonGroup(this);
    // In the order of the Repeat enumerators, since the button id is cast straight to Repeat. The
    // two entries reading "每" are told apart by the boxes that follow them: days in the second
    // row, months and a day in the fifth.
    const char* options[] { "每天 执行", "每", "每月", "每年", "每" };
    QList<QRadioButton*> radios;
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(options[i]), second);
        radio->setObjectName(QStringLiteral("RBRepeat%1").arg(i + 1));
        m_repeats->addButton(radio, i);
        radios << radio;
    }
    radios.first()->setChecked(true);
    // Ranges and starting values repeat those of RepeatRule. Three separate boxes feed its single
    // day d, one for each option that uses it, and they stop at 28 because every month has that
    // day.
    m_n = spin(1, 31, 7, "SpinDays", "每几日 执行", second);
    m_monthDay = spin(1, 28, 20, "SpinMonthDay", "每月几日 执行", second);
    m_yearMonth = spin(1, 12, 1, "SpinYearMonth", "每年几月", second);
    m_yearDay = spin(1, 28, 20, "SpinYearDay", "每年几日 执行", second);
    m_k = spin(1, 12, 3, "SpinMonths", "每几月", second);
    m_kDay = spin(1, 28, 20, "SpinMonthsDay", "每几月几日 执行", second);
    auto* repeat = new QGridLayout(second);
    repeat->addWidget(radios[0], 0, 0, 1, 5);
    repeat->addWidget(radios[1], 1, 0);
    repeat->addWidget(m_n, 1, 1);
    repeat->addWidget(text("日 执行", second), 1, 2, 1, 3);
    repeat->addWidget(radios[2], 2, 0);
    repeat->addWidget(m_monthDay, 2, 1);
    repeat->addWidget(text("日 执行", second), 2, 2, 1, 3);
    repeat->addWidget(radios[3], 3, 0);
    repeat->addWidget(m_yearMonth, 3, 1);
    repeat->addWidget(text("月", second), 3, 2);
    repeat->addWidget(m_yearDay, 3, 3);
    repeat->addWidget(text("日 执行", second), 3, 4);
    repeat->addWidget(radios[4], 4, 0);
    repeat->addWidget(m_k, 4, 1);
    repeat->addWidget(text("月", second), 4, 2);
    repeat->addWidget(m_kDay, 4, 3);
    repeat->addWidget(text("日 执行", second), 4, 4);
    // The empty sixth column takes the spare width, which keeps the boxes next to their words.
    repeat->setColumnStretch(5, 1);

    // 第三步
    auto* third = new QGroupBox(QStringLiteral("第三步"), this);
    third->setObjectName(QStringLiteral("GroupBox3"));
    const QDate today = m_context.seams.clock->today();
    m_start = new QDateEdit(today, third);
    m_start->setObjectName(QStringLiteral("DateStart"));
    // Preset for the daily option, matching the button checked above, as repeatChanged runs only
    // on a later switch.
    m_end = new QDateEdit(presetEnd(Repeat::Daily, today), third);
    m_end->setObjectName(QStringLiteral("DateEnd"));
    for (QDateEdit* picker : { m_start, m_end }) {
        picker->setDisplayFormat(kDateFormat);
        picker->setCalendarPopup(true);
    }
    auto* dates = new QGridLayout(third);
    dates->addWidget(buddyLabel("开始日期：", m_start, third), 0, 0);
    dates->addWidget(m_start, 0, 1);
    dates->addWidget(buddyLabel("结束日期：", m_end, third), 1, 0);
    dates->addWidget(m_end, 1, 1);
    dates->setRowStretch(2, 1);

    DialogButtonRow buttons = makeDialogButtons(this, { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
                                                          { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    auto* steps = new QHBoxLayout;
    steps->addWidget(second, 3);
    steps->addWidget(third, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addLayout(steps);
    layout->addLayout(buttons.layout);

    // The switch itself, not the click: a key or a screen reader switches too.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A switch emits the signal twice, for the button released and for the one checked; only
        // the latter counts.
        if (checked)
            kindChanged();
    });
    connect(m_repeats, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            repeatChanged();
    });
    connect(buttons.buttons.at(0), &QPushButton::clicked, this, &NewPlanDialog::ButSaveClick);
    connect(buttons.buttons.at(1), &QPushButton::clicked, this, &QDialog::reject);

    // The six lists and the book's default items.
    runRead(m_context, [&] {
        for (LookupCombo* box : m_lists)
            box->refill();
        m_account->refill();
        m_member->refill();
    });
    // Every name list gets its default now, not just the visible one, so switching the kind shows
    // a list that is ready and keeps what was chosen in the others.
    m_lists[0]->setText(state.IName);
    m_lists[1]->setText(state.OName);
    m_lists[2]->setText(state.TName);
    m_lists[3]->setText(state.PName);
    m_account->setText(state.AName);
    m_member->setText(state.FName);
    m_lists[0]->setFocus();
}

QString NewPlanDialog::kind() const
{
    // With no button checked the id is -1, which is outside the list, and value() falls back to
    // the first kind.
    return kKindOrder.value(m_kinds->checkedId(), kKindOrder.first());
}

LookupCombo* NewPlanDialog::nameList() const
{
    // Goes by the word, not the button id: button 2 is 债务 and leads to list 3, while button 4 is
    // 投资 and leads to list 2.
    return m_lists.at(listOf(kind()));
}

RepeatRule NewPlanDialog::rule() const
{
    RepeatRule rule;
    // An id of -1 (nothing checked) becomes 0, the daily option.
    rule.option = static_cast<Repeat>(std::max(0, m_repeats->checkedId()));
    rule.n = m_n->value();
    // Only the boxes belonging to the option are read; the other fields keep their RepeatRule
    // defaults. Yearly with month 3 and day 15 gives m = 3 and d = 15, while k stays 3.
    switch (rule.option) {
    case Repeat::Monthly: rule.d = m_monthDay->value(); break;
    case Repeat::Yearly:
        rule.m = m_yearMonth->value();
        rule.d = m_yearDay->value();
        break;
    case Repeat::EveryKMonths:
        rule.k = m_k->value();
        rule.d = m_kDay->value();
        break;
    default: break;
    }
    return clamped(rule);
}

void NewPlanDialog::kindChanged()
{
    // planKind returns nullptr for an unknown word; the pointer is used unchecked because kind()
    // yields only the five words of kKindOrder.
    const PlanKind* planned = planKind(kind());
    LookupCombo* list = nameList();
    m_names->setCurrentWidget(list);
    m_nameLabel->setText(planned->label);
    // The buddy has to move along with the visible list, or the label would still point at a
    // hidden one.
    m_nameLabel->setBuddy(list);
    list->setAccessibleName(planned->label);
    list->setFocus();
}

void NewPlanDialog::repeatChanged()
{
    // Replaces the end date even if it was set by hand. It is worked out from the start date at
    // the moment of the switch; changing the start afterwards does not move the end.
    m_end->setDate(presetEnd(static_cast<Repeat>(m_repeats->checkedId()), m_start->date()));
}

void NewPlanDialog::ButSaveClick()
{
    // Has to come before the amount is read below: "0", "0." and ".0" are wiped from the box and
    // reach savePlans as an empty text, whereas "0.00" stays.
    if (amountCountsAsEmpty(m_amount->text()))
        m_amount->clear();
    PlanInput input;
    input.kind = kind();
    input.name = nameList()->text();
    input.amount = m_amount->text();
    input.account = m_account->text();
    input.member = m_member->text();
    input.remark = m_remark->text();
    input.rule = rule();
    input.start = m_start->date();
    input.end = m_end->date();
    // Category and Counterparty both lead to the name list in view, as one widget plays both parts
    // depending on the kind.
    const FieldWidgets fields { { Field::Category, nameList() }, { Field::Counterparty, nameList() },
        { Field::Amount, m_amount }, { Field::Account, m_account }, { Field::Member, m_member },
        { Field::Date, m_end } };
    // Any outcome but Done keeps the dialog open with its entries, ready to be corrected and saved
    // again. The series is written in one transaction, so a retry does not meet half of it already
    // stored.
    if (runAction(m_context, [&] { return savePlans(input, *m_context.dm); }, fields) != Outcome::Done)
        return;
    m_context.seams.messages->information(QStringLiteral("计划保存成功！"));
    accept();
}

} // namespace zqb
