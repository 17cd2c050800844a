#include "books/ui/WizardAccountsStep.h"

#include "store/ui/RunAction.h"

#include "books/ui/OpenBookDialog.h"
#include "store/Formats.h"
#include "store/ui/LookupCombo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace zqb {
namespace {

WizardStepTexts accountTexts()
{
    WizardStepTexts t;
    t.caption = QStringLiteral("账户初始金额");
    t.hint = QStringLiteral("单击 新增 按钮，录入 账户信息 后，单击 保存 按钮。");
    t.groupTitle = QStringLiteral("账户初始金额  至少新增一个账户");
    t.finishText = QStringLiteral("完成");
    t.finishObjectName = QStringLiteral("ButFinish");
    t.emptyMessage = QStringLiteral("至少新增一个账户！");
    t.nameColumn = QStringLiteral("账户名称");
    t.table = WizardTable::Account;
    t.lookup = PickKind::Account;
    return t;
}

// Amounts with thousands separators and two decimals, right-aligned.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

WizardAccountsStep::WizardAccountsStep(const WindowContext& context, QWidget* parent)
    : WizardStep(context, accountTexts(), parent)
{
    setObjectName(QStringLiteral("TfrmNewA"));
    context.dm->refill(PickKind::SAType);
    context.dm->refill(PickKind::Family);

    auto* group = new QGroupBox(QStringLiteral("账户信息"), this);
    m_type = new LookupCombo(*context.dm, PickKind::SAType, group);
    m_type->setObjectName(QStringLiteral("CBType"));
    m_member = new LookupCombo(*context.dm, PickKind::Family, group);
    m_member->setObjectName(QStringLiteral("CBFamily"));
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_amount = new QLineEdit(group);
    m_amount->setObjectName(QStringLiteral("EditMoney"));
    // Whole cents, a sign allowed: an overdrawn card starts below zero.
    m_amount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,13}(\\.\\d{0,2})?")), m_amount));
    m_remark = new QLineEdit(group);
    m_remark->setObjectName(QStringLiteral("EditRemark"));

    auto* form = new QGridLayout(group);
    form->addWidget(new QLabel(QStringLiteral("账户分类："), group), 0, 0);
    form->addWidget(m_type, 0, 1);
    form->addWidget(note(QStringLiteral("注意：一定要选择账户分类"), group), 0, 2);
    form->addWidget(new QLabel(QStringLiteral("家庭成员："), group), 1, 0);
    form->addWidget(m_member, 1, 1);
    form->addWidget(note(QStringLiteral("该账户的所属人"), group), 1, 2);
    form->addWidget(new QLabel(QStringLiteral("账户名称："), group), 2, 0);
    form->addWidget(m_name, 2, 1);
    form->addWidget(note(QStringLiteral("例如 现金：我的现金 老公的现金；银行卡：我的农行卡"), group), 2, 2);
    form->addWidget(new QLabel(QStringLiteral("初始金额："), group), 3, 0);
    form->addWidget(m_amount, 3, 1);
    form->addWidget(note(QStringLiteral("该账户的实际金额，可以录入负数"), group), 3, 2);
    form->addWidget(new QLabel(QStringLiteral("备        注："), group), 4, 0);
    form->addWidget(m_remark, 4, 1, 1, 2);
    form->setColumnStretch(2, 1);

    start(group);
    resize(720, 500);
}

void WizardAccountsStep::showRow(int row)
{
    m_type->setText(cell(row, QStringLiteral("账户分类")));
    m_member->setText(cell(row, QStringLiteral("家庭成员")));
    m_name->setText(cell(row, QStringLiteral("账户名称")));
    const QString amount = cell(row, QStringLiteral("初始金额"));
    m_amount->setText(amount.isEmpty() ? QString() : QString::number(amount.toDouble(), 'f', 2));
    m_remark->setText(cell(row, QStringLiteral("备注")));
}

void WizardAccountsStep::startNew()
{
    m_type->clearText();
    m_member->clearText();
    m_name->clear();
    m_amount->setText(QStringLiteral("0"));
    m_remark->clear();
    m_type->setFocus();
}

bool WizardAccountsStep::saveRow()
{
    const WizardAccountInput input { m_type->text(), m_member->text(), m_name->text(), m_amount->text(),
        m_remark->text() };
    if (auto refusal = saveWizardAccount(input, *m_context.dm)) {
        showRefusal(*m_context.seams.messages, *refusal,
            { { Field::Type, m_type }, { Field::Member, m_member }, { Field::Name, m_name }, { Field::Amount, m_amount } });
        return false;
    }
    return true;
}

void WizardAccountsStep::finish()
{
    OpenBookDialog login(m_context, this);
    login.preselect(m_context.dm->book());
    login.exec();
    accept();
}

} // namespace zqb
