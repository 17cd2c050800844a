#include "ledger/ui/RecordFilterDialog.h"

#include "store/Formats.h"
#include "store/TextLimits.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

RecordFilterDialog::RecordFilterDialog(const WindowContext& context, const RecordKind& kind,
                                       const RecordWindowSpec& spec, QWidget* parent)
    : QDialog(parent), m_kind(kind)
{
    setObjectName(spec.objectName + QStringLiteral("_Q"));
    setWindowTitle(spec.queryCaption);
    setModal(true);
    auto* group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QGridLayout(group);
    int row = 0;
    const auto addRow = [&](QCheckBox* check, QWidget* input) {
        check->setParent(group);
        form->addWidget(check, row, 0);
        form->addWidget(input, row, 1);
        input->setAccessibleName(check->text());
        ++row;
    };

    const QDate today = context.seams.clock->today();
    m_dateCheck = new QCheckBox(spec.dateCheck);
    m_dateCheck->setObjectName(QStringLiteral("CheckDate"));
    m_dateCheck->setChecked(true);
    m_from = new QDateEdit(today.addMonths(-1), group);
    m_to = new QDateEdit(today, group);
    auto* dates = new QWidget(group);
    auto* line = new QHBoxLayout(dates);
    line->setContentsMargins(0, 0, 0, 0);
    for (QDateEdit* picker : { m_from, m_to }) {
        picker->setDisplayFormat(kDateFormat);
        picker->setCalendarPopup(true);
        connect(picker, &QDateEdit::dateChanged, m_dateCheck, [this] { m_dateCheck->setChecked(true); });
    }
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to->setObjectName(QStringLiteral("DateTo"));
    line->addWidget(m_from);
    line->addWidget(new QLabel(QStringLiteral("至："), dates));
    line->addWidget(m_to);
    addRow(m_dateCheck, dates);

    // A name box ticks its row when the user types or picks in it.
    const auto nameRow = [&](const QString& caption, const char* name, PickKind pick, QCheckBox*& check,
                             LookupCombo*& box) {
        check = new QCheckBox(caption);
        check->setObjectName(QStringLiteral("Check%1").arg(QLatin1String(name)));
        box = new LookupCombo(*context.dm, pick, group, true);
        box->setObjectName(QStringLiteral("Com%1").arg(QLatin1String(name)));
        box->lineEdit()->setMaxLength(kMaxNameLength);
        QCheckBox* ticked = check;
        connect(box->lineEdit(), &QLineEdit::textEdited, check, [ticked] { ticked->setChecked(true); });
        box->narrowWhileTyping(context);
        connect(box, &QComboBox::activated, check, [ticked] { ticked->setChecked(true); });
        addRow(check, box);
    };
    if (!spec.categoryCheck.isEmpty()) {
        const auto is = [&kind](const char* table) { return qstrcmp(kind.categoryTable, table) == 0; };
        const PickKind pick = is("InD")    ? PickKind::InType
                              : is("OutD") ? PickKind::OutType
                              : is("TD")   ? PickKind::TZType
                                           : PickKind::PType;
        nameRow(spec.categoryCheck, "Type", pick, m_categoryCheck, m_category);
    }
    if (spec.accountCheck)
        nameRow(QStringLiteral("账户名称"), "Account", PickKind::Account, m_accountCheck, m_account);
    nameRow(QStringLiteral("家庭成员"), "Family", PickKind::Family, m_memberCheck, m_member);

    m_remarkCheck = new QCheckBox(QStringLiteral("备        注"));
    m_remarkCheck->setObjectName(QStringLiteral("CheckRemark"));
    m_remark = new QLineEdit(group);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    connect(m_remark, &QLineEdit::textEdited, m_remarkCheck, [this] { m_remarkCheck->setChecked(true); });
    addRow(m_remarkCheck, m_remark);

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("查询"), QStringLiteral("ButQuery"), true }, { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RecordFilter RecordFilterDialog::filter() const
{
    FilterInput input;
    if (m_dateCheck->isChecked())
        input.dates = std::make_pair(m_from->date().toString(kDateFormat), m_to->date().toString(kDateFormat));
    if (m_categoryCheck && m_categoryCheck->isChecked())
        input.category = m_category->text();
    if (m_accountCheck && m_accountCheck->isChecked())
        input.account = m_account->text();
    if (m_memberCheck->isChecked())
        input.member = m_member->text();
    if (m_remarkCheck->isChecked())
        input.remark = m_remark->text();
    return dialogFilter(m_kind, input);
}

} // namespace zqb
