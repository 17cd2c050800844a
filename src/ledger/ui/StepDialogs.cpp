/*
 * Builds two modal dialogs over one stored record: one books an increase or decrease of its
 * amount, the other lists the changes booked so far. ChangeAmountDialog leaves its work to a
 * ChangeAmountForm, which loads the record, shows it read-only above the inputs of the step, and
 * on 保存 passes those inputs to changeAmount() through runAction(). The dialog closes as accepted
 * when that outcome is Done, which is the window's cue to reload. AmountChangesDialog puts a query
 * into a grid and offers no way to accept.
 */
#include "ledger/ui/StepDialogs.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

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
    // Reached by a kind that is neither debt nor credit, so a further kind would be worded as an
    // investment until it gets a branch of its own.
    return { s("基本信息"), s("投资日期："), s("投资类别："), s("金        额：") };
}

QString changeStem(const RecordKind& kind)
{
    return steps::isDebt(kind)  ? QStringLiteral("TfrmB_ZJ")
        : steps::isCredit(kind) ? QStringLiteral("TfrmD_ZJ")
                                : QStringLiteral("TfrmTZ_ZJ");
}

// Holds the inputs of the dialog and does its saving. It needs no Q_OBJECT, because it declares no
// signals and save() is connected by member pointer.
class ChangeAmountForm : public QObject {
public:
    ChangeAmountForm(ChangeAmountDialog* dialog, const WindowContext& context, const RecordKind& kind, qint64 recordId,
        bool increase);

private:
    void save();

    ChangeAmountDialog* m_dialog;
    WindowContext m_context;
    // Kept by reference, so the RecordKind given to the dialog must outlive it.
    const RecordKind& m_kind;
    qint64 m_recordId;
    bool m_increase;
    // Pointers to widgets owned by the step's group box; the constructor sets them before it
    // connects the save button.
    steps::StepFields m_fields;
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
        steps::refillNames(*m_context.dm);
    });
    // Without a loaded record the values are blank: the dialog still opens, with empty read-only
    // boxes and no account or member filled in.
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
        // The cursor otherwise stands at the end of the text and scrolls a long value; at 0 the
        // value shows from its start.
        field->setCursorPosition(0);
        // Two a line; the remark, and a name too long for half a line, take
        // a whole line, so the name shows whole.
        const bool wide = qstrcmp(name, "EditRemark") == 0
            || field->fontMetrics().horizontalAdvance(value) > field->sizeHint().width() - 8;
        if (wide && cell % 2)
            ++cell;
        // A half is one label column and one field column, so the right half starts at grid column
        // 2 and a wide field spans columns 1 to 3.
        const int line = cell / 2, column = (cell % 2) * 2;
        upper->addWidget(buddyLabel(label, field, shown), line, column);
        upper->addWidget(field, line, column + 1, 1, wide ? 3 : 1);
        cell += wide ? 2 : 1;
    }

    auto* step = new QGroupBox(caption, dialog);
    step->setObjectName(QStringLiteral("GroupStep"));
    m_fields.amount = steps::amountEdit(step);
    m_fields.account = steps::nameBox(*m_context.dm, PickKind::Account, step);
    m_fields.account->setText(row.account);
    m_fields.member = steps::nameBox(*m_context.dm, PickKind::Family, step);
    m_fields.member->setText(row.member);
    m_fields.remark = steps::remarkEdit(step);
    // Today comes from the context's clock, so whoever supplies that clock decides the starting
    // day.
    m_fields.date = steps::dateEdit(step, m_context.seams.clock->today());
    steps::addLines(new QGridLayout(step), step,
        {
            { s("金        额："), m_fields.amount },
            { s("账户名称："), m_fields.account },
            { s("家庭成员："), m_fields.member },
            { s("备        注："), m_fields.remark },
            { verb + s("日期："), m_fields.date },
        });

    // The connections below go by the order of this list: 0 saves, 1 leaves.
    const DialogButtonRow buttons = makeDialogButtons(
        dialog, { { s("保存"), QStringLiteral("ButSave"), true }, { s("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &ChangeAmountForm::save);
    connect(buttons.buttons[1], &QPushButton::clicked, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(shown);
    layout->addWidget(step);
    layout->addLayout(buttons.layout);
    // Ties the dialog to the layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_fields.amount->setFocus();
}

// Takes the inputs once, before the action runs. An outcome other than Done leaves the dialog open
// with what was typed, so the user can correct it and save again; the field map tells runAction()
// which box belongs to which field.
void ChangeAmountForm::save()
{
    const StepInput input = m_fields.input();
    const Outcome outcome = runAction(
        m_context, [&] { return changeAmount(m_kind, m_recordId, m_increase, input, *m_context.dm); },
        m_fields.widgets());
    if (outcome == Outcome::Done)
        m_dialog->accept();
}

} // namespace

ChangeAmountDialog::ChangeAmountDialog(
    const WindowContext& context, const RecordKind& kind, qint64 recordId, bool increase, QWidget* parent)
    : QDialog(parent)
{
    // Owned by the dialog: the form passes it to QObject as its parent and is deleted with it.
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
    // The stretch of 1 gives the grid the height gained when the dialog is enlarged.
    layout->addWidget(grid, 1);
    layout->addLayout(buttons.layout);
    resize(640, 320);
}

} // namespace zqb
