#include "books/ui/WizardMembersStep.h"

#include "books/ui/WizardAccountsStep.h"
#include "store/Formats.h"
#include "store/DataModule.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>

namespace zqb {
namespace {

WizardStepTexts memberTexts()
{
    WizardStepTexts t;
    t.caption = QStringLiteral("家庭成员管理");
    t.hint = QStringLiteral("单击 新增 按钮，录入 家庭成员 信息后，单击 保存 按钮。");
    t.groupTitle = QStringLiteral("家庭成员管理  至少新增一个家庭成员");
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
    auto* group = new QGroupBox(QStringLiteral("家庭成员信息"), this);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_relation = new QLineEdit(group);
    m_relation->setObjectName(QStringLiteral("EditGX"));
    m_birthdayText = new QLineEdit(group);
    m_birthdayText->setObjectName(QStringLiteral("EditBir"));
    m_birthdayText->setReadOnly(true);
    m_birthdayPicker = new QDateEdit(QDate(1980, 1, 1), group);
    m_birthdayPicker->setObjectName(QStringLiteral("DateBir"));
    m_birthdayPicker->setDisplayFormat(kDateFormat);
    m_birthdayPicker->setCalendarPopup(true);
    m_birthday = new QStackedWidget(group);
    m_birthday->addWidget(m_birthdayText);
    m_birthday->addWidget(m_birthdayPicker);
    m_remark = new QLineEdit(group);
    m_remark->setObjectName(QStringLiteral("EditRemark"));

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("姓名："), m_name);
    form->addRow(QStringLiteral("关系："), m_relation);
    form->addRow(QStringLiteral("生日："), m_birthday);
    form->addRow(QStringLiteral("备注："), m_remark);
    start(group);
    resize(560, 480);
}

void WizardMembersStep::showRow(int row)
{
    m_birthday->setCurrentWidget(m_birthdayText);
    m_name->setText(cell(row, QStringLiteral("姓名")));
    m_relation->setText(cell(row, QStringLiteral("关系")));
    m_birthdayText->setText(cell(row, QStringLiteral("生日")));
    m_remark->setText(cell(row, QStringLiteral("备注")));
}

void WizardMembersStep::startNew()
{
    // The picker keeps the date it showed last.
    m_name->clear();
    m_relation->clear();
    m_remark->clear();
    m_birthday->setCurrentWidget(m_birthdayPicker);
    m_name->setFocus();
}

bool WizardMembersStep::saveRow()
{
    const WizardMemberInput input { m_name->text(), m_relation->text(), m_birthdayPicker->date(), m_remark->text() };
    if (auto refusal = saveWizardMember(input, *m_context.dm)) {
        refuse(refusal->message, m_name);
        return false;
    }
    return true;
}

void WizardMembersStep::finish()
{
    WizardAccountsStep accounts(m_context, this);
    accounts.exec();
    accept();
}

} // namespace zqb
