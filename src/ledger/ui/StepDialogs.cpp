#include "ledger/ui/StepDialogs.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/Formats.h"
#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace zqb {
namespace {

using steps::s;

// The labels of the read-only record group: date, counterparty or
// category, amount, then the names and the remark.
struct RecordWords {
    QString group, date, category, amount;
};

RecordWords recordWords(const RecordKind& kind)
{
    if (steps::isDebt(kind))
        return { s("债务信息"), s("日        期："), s("债  权  人："), s("债务金额：") };
    if (steps::isCredit(kind))
        return { s("债权信息"), s("日        期："), s("债  务  人："), s("债权金额：") };
    return { s("基本信息"), s("投资日期："), s("投资类别："), s("金        额：") };
}

QString changeStem(const RecordKind& kind)
{
    return steps::isDebt(kind)  ? QStringLiteral("TfrmB_ZJ")
        : steps::isCredit(kind) ? QStringLiteral("TfrmD_ZJ")
                                : QStringLiteral("TfrmTZ_ZJ");
}

class ChangeAmountForm : public QObject {
public:
    ChangeAmountForm(ChangeAmountDialog* dialog, const WindowContext& context, const RecordKind& kind, qint64 recordId,
        bool increase);

private:
    void save();

    ChangeAmountDialog* m_dialog;
    WindowContext m_context;
    const RecordKind& m_kind;
    qint64 m_recordId;
    bool m_increase;
    QDateEdit* m_date;
    QLineEdit* m_amount;
    LookupCombo* m_account;
    LookupCombo* m_member;
    QLineEdit* m_remark;
};

ChangeAmountForm::ChangeAmountForm(
    ChangeAmountDialog* dialog, const WindowContext& context, const RecordKind& kind, qint64 recordId, bool increase)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_context(context)
    , m_kind(kind)
    , m_recordId(recordId)
    , m_increase(increase)
{
    const QString verb = increase ? s("增加") : s("减少");
    const QString caption = verb + steps::kindWord(kind) + s("金额");
    dialog->setObjectName(changeStem(kind));
    dialog->setWindowTitle(caption);
    dialog->setModal(true);

    std::optional<RecordValues> record;
    // The lists as stored now: a name added since the window last read them is offered.
    runRead(m_context, [&] {
        record = loadRecord(kind, recordId);
        m_context.dm->refill(PickKind::Account);
        m_context.dm->refill(PickKind::Family);
    });
    const RecordValues row = record.value_or(RecordValues {});

    const RecordWords words = recordWords(kind);
    auto* shown = new QGroupBox(words.group, dialog);
    shown->setObjectName(QStringLiteral("GroupRecord"));
    auto* upper = new QGridLayout(shown);
    const std::tuple<QString, const char*, QString> values[] = {
        { words.date, "EditDate", row.date },
        { words.category, "EditCategory", row.category },
        { words.amount, "EditAmount", row.amount },
        { s("账户名称："), "EditAccount", row.account },
        { s("家庭成员："), "EditFamily", row.member },
        { s("备        注："), "EditRemark", row.remark },
    };
    int cell = 0;
    for (const auto& [label, name, value] : values) {
        auto* field = new QLineEdit(value, shown);
        field->setObjectName(QLatin1String(name));
        field->setReadOnly(true);
        field->setCursorPosition(0);
        // Two a line; the remark, and a name too long for half a line, take
        // a whole line, so the name shows whole.
        const bool wide = qstrcmp(name, "EditRemark") == 0
            || field->fontMetrics().horizontalAdvance(value) > field->sizeHint().width() - 8;
        if (wide && cell % 2)
            ++cell;
        const int line = cell / 2, column = (cell % 2) * 2;
        upper->addWidget(buddyLabel(label, field, shown), line, column);
        upper->addWidget(field, line, column + 1, 1, wide ? 3 : 1);
        cell += wide ? 2 : 1;
    }

    auto* step = new QGroupBox(caption, dialog);
    step->setObjectName(QStringLiteral("GroupStep"));
    m_amount = steps::amountEdit(step);
    m_account = new LookupCombo(*m_context.dm, PickKind::Account, step);
    m_account->setObjectName(QStringLiteral("ComAccount"));
    m_account->setText(row.account);
    m_member = new LookupCombo(*m_context.dm, PickKind::Family, step);
    m_member->setObjectName(QStringLiteral("ComFamily"));
    m_member->setText(row.member);
    m_remark = steps::remarkEdit(step);
    m_date = new QDateEdit(m_context.seams.clock->today(), step);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    auto* lower = new QGridLayout(step);
    const std::pair<QString, QWidget*> inputs[] = {
        { s("金        额："), m_amount },
        { s("账户名称："), m_account },
        { s("家庭成员："), m_member },
        { s("备        注："), m_remark },
        { verb + s("日期："), m_date },
    };
    int line = 0;
    for (const auto& [label, field] : inputs) {
        field->setMinimumWidth(220);
        lower->addWidget(buddyLabel(label, field, step), line, 0);
        lower->addWidget(field, line++, 1);
    }

    const DialogButtonRow buttons = makeDialogButtons(
        dialog, { { s("保存"), QStringLiteral("ButSave"), true }, { s("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &ChangeAmountForm::save);
    connect(buttons.buttons[1], &QPushButton::clicked, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(shown);
    layout->addWidget(step);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_amount->setFocus();
}

void ChangeAmountForm::save()
{
    const StepInput input { m_date->date().toString(kDateFormat), m_amount->text(), m_account->text(), m_member->text(),
        m_remark->text() };
    const Outcome outcome
        = runAction(m_context, [&] { return changeAmount(m_kind, m_recordId, m_increase, input, *m_context.dm); },
            { { Field::Amount, m_amount }, { Field::Account, m_account }, { Field::Member, m_member } });
    if (outcome == Outcome::Done)
        m_dialog->accept();
}

} // namespace

ChangeAmountDialog::ChangeAmountDialog(
    const WindowContext& context, const RecordKind& kind, qint64 recordId, bool increase, QWidget* parent)
    : QDialog(parent)
{
    new ChangeAmountForm(this, context, kind, recordId, increase);
}

AmountChangesDialog::AmountChangesDialog(
    const WindowContext& context, const RecordKind& kind, qint64 recordId, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmBList"));
    setWindowTitle(caption);
    setModal(true);
    auto* grid = new BookGrid(context, this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setAccessibleName(caption);
    grid->showList(changeListQuery(kind, recordId));
    const DialogButtonRow buttons = makeDialogButtons(this, { { s("退出"), QStringLiteral("ButExit"), true } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons.layout);
    resize(640, 320);
}

} // namespace zqb
