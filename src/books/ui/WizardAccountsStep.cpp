/*
 * Sets up the account step of the wizard and ends it with the login. accountTexts describes the
 * form, table and messages to the WizardStep base; saveRow hands the typed values to
 * saveWizardAccount, and finish opens the login on the new book.
 */
#include "books/ui/WizardAccountsStep.h"

#include "books/ui/BookFields.h"
#include "books/ui/OpenBookDialog.h"

namespace zqb {
namespace {

WizardStepTexts accountTexts()
{
    WizardStepTexts t;
    t.caption = QStringLiteral("账户初始金额");
    t.hint = QStringLiteral("单击 新增 按钮，录入 账户信息 后，单击 保存 按钮。");
    t.groupTitle = QStringLiteral("账户初始金额  至少新增一个账户");
    t.editTitle = QStringLiteral("账户信息");
    EntryField amount = EntryField::amount(Field::Amount, QStringLiteral("初始金额："), QStringLiteral("初始金额"), 0,
                                           kAmountNote);
    // Whole cents, a sign allowed: an overdrawn card starts below zero.
    amount.pattern = QStringLiteral("-?\\d{0,13}(\\.\\d{0,2})?");
    amount.cents = true;
    // The amount gets its object name before it goes in; the others are named by position, so a
    // change of order in accountFields must be followed here.
    QList<EntryField> fields = accountFields(amount.named(QStringLiteral("EditMoney")));
    fields[0] = fields[0].named(QStringLiteral("CBType"));
    fields[1] = fields[1].named(QStringLiteral("CBFamily"));
    fields[2] = fields[2].named(QStringLiteral("EditName"));
    fields[4] = fields[4].named(QStringLiteral("EditRemark"));
    fields[4].wide = true;
    t.fields = fields;
    t.finishText = QStringLiteral("完成");
    t.finishObjectName = QStringLiteral("ButFinish");
    t.emptyMessage = QStringLiteral("至少新增一个账户！");
    t.nameColumn = QStringLiteral("账户名称");
    t.table = WizardTable::Account;
    t.lookup = PickKind::Account;
    return t;
}

} // namespace

WizardAccountsStep::WizardAccountsStep(const WindowContext& context, QWidget* parent)
    : WizardStep(context, accountTexts(), parent)
{
    setObjectName(QStringLiteral("TfrmNewA"));
    context.dm->refill(PickKind::SAType);
    context.dm->refill(PickKind::Family);
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides.
    start();
    resize(720, 500);
}

void WizardAccountsStep::startNew()
{
    form()->setValue(Field::Amount, QStringLiteral("0"));
}

Checked WizardAccountsStep::saveRow(const EntryValues& typed)
{
    return saveWizardAccount({ typed.value(Field::Type), typed.value(Field::Member), typed.value(Field::Name),
                               typed.value(Field::Amount), typed.value(Field::Remark) },
                             *m_context.dm);
}

void WizardAccountsStep::finish()
{
    OpenBookDialog login(m_context, this);
    // Must come before exec, because the login reads the preselected book when it is first shown.
    // This step closes afterwards even if the login was cancelled.
    login.preselect(m_context.dm->book());
    login.exec();
    accept();
}

} // namespace zqb
