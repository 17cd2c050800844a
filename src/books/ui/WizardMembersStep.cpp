/*
 * Sets up the family member step of the wizard and leads on to the accounts. memberTexts describes
 * the form to the WizardStep base, saveRow stores one member, and finish runs the next step on top
 * of this one.
 */
#include "books/ui/WizardMembersStep.h"

#include "books/ui/BookFields.h"
#include "books/ui/WizardAccountsStep.h"
#include "store/Formats.h"

namespace zqb {
namespace {

WizardStepTexts memberTexts()
{
    WizardStepTexts t;
    t.caption = QStringLiteral("家庭成员管理");
    t.hint = QStringLiteral("单击 新增 按钮，录入 家庭成员 信息后，单击 保存 按钮。");
    t.groupTitle = QStringLiteral("家庭成员管理  至少新增一个家庭成员");
    t.editTitle = QStringLiteral("家庭成员信息");
    const QList<EntryField> fields = memberFields();
    // Names go by position in memberFields, so the order must match; the date field takes two.
    t.fields = { fields[0].named(QStringLiteral("EditName")), fields[1].named(QStringLiteral("EditGX")),
                 fields[2].named(QStringLiteral("DateBir"), QStringLiteral("EditBir")),
                 fields[3].named(QStringLiteral("EditRemark")) };
    t.finishText = QStringLiteral("下一步");
    t.finishObjectName = QStringLiteral("ButNext");
    t.emptyMessage = QStringLiteral("至少新增一个家庭成员！");
    t.nameColumn = QStringLiteral("姓名");
    t.table = WizardTable::Family;
    t.lookup = PickKind::Family;
    return t;
}

} // namespace

WizardMembersStep::WizardMembersStep(const WindowContext& context, QWidget* parent)
    : WizardStep(context, memberTexts(), parent)
{
    setObjectName(QStringLiteral("TfrmNewF"));
    start();
    resize(560, 480);
}

Checked WizardMembersStep::saveRow(const EntryValues& typed)
{
    // Birthday text that does not match kDateFormat, empty text included, becomes an invalid
    // QDate.
    return saveWizardMember({ typed.value(Field::Name), typed.value(Field::Relation),
                              QDate::fromString(typed.value(Field::Birthday), kDateFormat), typed.value(Field::Remark) },
                            *m_context.dm);
}

void WizardMembersStep::finish()
{
    WizardAccountsStep accounts(m_context, this);
    // Returns once the accounts step and its login have closed; the result is ignored, so this
    // step closes too.
    accounts.exec();
    accept();
}

} // namespace zqb
