/*
 * Turns a payment or bank bill into rows that can be looked over, corrected and then booked. A
 * file is read into a table, a layout tells what its columns mean, and the entries read with it
 * are kept. refresh() is the hub: a change of account, member, rule, category or row status ends
 * there, and it rebuilds the rows from those entries and lays the user's own choices over them by
 * key. The grid's model and delegate refer to the dialog's row list, so the list is replaced and
 * the model reset in one step.
 */
#include "import/ui/BillImportDialog.h"

#include "store/Formats.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace zqb {

namespace {

const QString kCaption = QStringLiteral("账单导入");

// The order is shared by the model's data and headings and by the column widths in refresh(), so a
// new column has to be added in all of them. ColCount must stay last.
enum BillColumn { ColDate, ColKind, ColCategory, ColAmount, ColAccount, ColMember, ColRemark, ColStatus, ColReason, ColCount };

} // namespace

// The preview as the grid shows it; a model, so a bill of ten thousand rows
// opens at once.
class BillRowModel final : public QAbstractTableModel {
public:
    BillRowModel(const QList<BillRow>& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) { }
    // Called with the row and the new category. The model never writes to the rows itself; the
    // dialog decides what an edit means.
    std::function<void(int, const QString&)> onCategory;

    // Call it right after the row list has been replaced: it makes the view ask for everything
    // again, and indexes taken earlier are no longer valid.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // The rows are a flat table, so an existing cell has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColCount; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        const BillRow& r = m_rows.at(index.row());
        // Only income and expense rows have a category to choose; transfers and rows of no kind
        // stay read-only.
        if (index.column() == ColCategory && (r.kind == BillKind::Income || r.kind == BillKind::Expense))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const BillRow& r = m_rows.at(index.row());
        if (role == Qt::TextAlignmentRole && index.column() == ColAmount)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && r.status != BillStatus::New)
            return QColor(0x80, 0x80, 0x80);
        // Remarks and reasons can be longer than their columns, so the whole text is offered as a
        // tooltip.
        if (role == Qt::ToolTipRole && (index.column() == ColRemark || index.column() == ColReason))
            return index.column() == ColRemark ? r.remark : r.reason;
        // Display and edit share the switch below, so the category editor opens with the text that
        // was shown.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case ColDate:
            return r.entry.date;
        case ColKind:
            return billKindWord(r.kind);
        case ColCategory:
            return r.kind == BillKind::Transfer ? QString() : r.category;
        case ColAmount:
            // Amounts are held in cents and divided only for display: 1250 is passed on as 12.5.
            return moneyText(double(r.entry.cents) / 100.0);
        case ColAccount:
            return r.kind == BillKind::Transfer ? r.account + QStringLiteral("->") + r.toAccount : r.account;
        case ColMember:
            return r.member;
        case ColRemark:
            return r.remark;
        case ColStatus:
            return billStatusWord(r.status);
        case ColReason:
            return r.reason;
        default:
            return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || index.column() != ColCategory)
            return false;
        const QString text = value.toString().trimmed();
        // Leaving the editor without a real change must not count as an edit, or the user would be
        // asked about a new rule for nothing.
        if (text.isEmpty() || text == m_rows.at(index.row()).category)
            return false;
        // The dialog's handler goes on to refresh(), which replaces the rows and resets the model.
        // That is why no dataChanged is emitted here, and why index must not be used after the
        // call.
        if (onCategory)
            onCategory(index.row(), text);
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // In the order of BillColumn; value() gives an empty heading for a section outside the
        // list.
        static const QStringList heads { QStringLiteral("日期"), QStringLiteral("种类"), QStringLiteral("类别"),
            QStringLiteral("金额"), QStringLiteral("账户名称"), QStringLiteral("家庭成员"), QStringLiteral("备注"),
            QStringLiteral("状态"), QStringLiteral("说明") };
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return heads.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // A reference to the dialog's list, not a copy, so the rows shown are those the dialog holds.
    const QList<BillRow>& m_rows;
};

namespace {

// The category of a row is picked from the book's list of its kind, or typed.
class CategoryDelegate final : public QStyledItemDelegate {
public:
    CategoryDelegate(DataModule& dm, const QList<BillRow>& rows, QObject* parent)
        : QStyledItemDelegate(parent), m_dm(dm), m_rows(rows)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        // Editable, so a category that is not in the list can be typed as well.
        box->setEditable(true);
        box->setObjectName(QStringLiteral("ComboCategory"));
        box->setAccessibleName(QStringLiteral("类别"));
        // The model lets only income and expense rows be edited, so a row that is not income is an
        // expense.
        const bool income = m_rows.at(index.row()).kind == BillKind::Income;
        box->addItems(m_dm.pickList(income ? PickKind::InType : PickKind::OutType));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Goes through the model's setData, which drops blank and unchanged text.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    DataModule& m_dm;
    const QList<BillRow>& m_rows;
};

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

BillImportDialog::BillImportDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_model(new BillRowModel(m_rows, this))
{
    setObjectName(QStringLiteral("TfrmD_Bill"));
    setWindowTitle(kCaption);
    setModal(true);
    resize(980, 620);
    DataModule& dm = *context.dm;

    auto* fileGroup = new QGroupBox(QStringLiteral("账单文件"), this);
    fileGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_fileLabel = new QLabel(QStringLiteral("可以打开 微信支付账单、支付宝账单，或银行、信用卡的账单（CSV、xlsx 或 xls 文件）。"), fileGroup);
    m_fileLabel->setObjectName(QStringLiteral("LabelFile"));
    m_fileLabel->setWordWrap(true);
    auto* open = button(QStringLiteral("打开"), "ButOpen", fileGroup);
    auto* fileLine = new QHBoxLayout(fileGroup);
    fileLine->addWidget(m_fileLabel, 1);
    fileLine->addWidget(open);

    auto* intoGroup = new QGroupBox(QStringLiteral("记入"), this);
    intoGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_account = new LookupCombo(dm, PickKind::Account, intoGroup, true);
    m_account->setObjectName(QStringLiteral("ComboAccount"));
    m_member = new LookupCombo(dm, PickKind::Family, intoGroup, false);
    m_member->setObjectName(QStringLiteral("ComboMember"));
    m_transfer = new LookupCombo(dm, PickKind::Account, intoGroup, true);
    m_transfer->setObjectName(QStringLiteral("ComboTransfer"));
    auto* rules = button(QStringLiteral("规则"), "ButRule", intoGroup);
    auto* into = new QGridLayout(intoGroup);
    into->addWidget(buddyLabel("账户名称：", m_account, intoGroup), 0, 0);
    into->addWidget(m_account, 0, 1);
    into->addWidget(buddyLabel("家庭成员：", m_member, intoGroup), 0, 2);
    into->addWidget(m_member, 0, 3);
    into->addWidget(buddyLabel("转账账户：", m_transfer, intoGroup), 0, 4);
    into->addWidget(m_transfer, 0, 5);
    into->addWidget(rules, 0, 6);
    into->setColumnStretch(1, 1);
    into->setColumnStretch(3, 1);
    into->setColumnStretch(5, 1);
    // Set before the text signals are connected below, so filling in the current member does not
    // start a preview.
    m_member->setText(context.state->FName);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("账单数据"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegateForColumn(ColCategory, new CategoryDelegate(dm, m_rows, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);
    // One height for all rows, taken from the font: text 16 pixels high gives rows of 24. The view
    // need not measure the rows one by one.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(m_grid);
    QAction* book = menu->addAction(QStringLiteral("记账 &J"));
    book->setObjectName(QStringLiteral("MenuBook"));
    QAction* skip = menu->addAction(QStringLiteral("不记账 &N"));
    skip->setObjectName(QStringLiteral("MenuSkip"));
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) {
                // Both menu entries act on the current row, so without one there is nothing to
                // offer.
                if (m_grid->currentIndex().isValid())
                    menu->popup(m_grid->viewport()->mapToGlobal(at));
            });
    connect(book, &QAction::triggered, this, [this] { setRowBooked(m_grid->currentIndex().row(), true); });
    connect(skip, &QAction::triggered, this, [this] { setRowBooked(m_grid->currentIndex().row(), false); });
    // The model reports an edit here because saving a rule needs the messages and the book, which
    // the model does not have.
    m_model->onCategory = [this](int row, const QString& category) { categoryEdited(row, category); };

    auto* hint = new QLabel(QStringLiteral("亲，鼠标右键 有惊喜哟！"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LabelSummary"));

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("导入"), QStringLiteral("ButImport"), true }, { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    // The buttons come back in the order they were listed: 0 is import, 1 is exit.
    m_import = buttons.buttons[0];
    // Stays disabled until refresh() has rows to show.
    m_import->setEnabled(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(hint);
    bottom->addLayout(buttons.layout);

    connect(open, &QPushButton::clicked, this, &BillImportDialog::ButOpenClick);
    connect(rules, &QPushButton::clicked, this, &BillImportDialog::ButRuleClick);
    connect(m_import, &QPushButton::clicked, this, &BillImportDialog::ButImportClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    // Typing an account, or picking one, previews the bill again.
    for (QComboBox* box : { static_cast<QComboBox*>(m_account), static_cast<QComboBox*>(m_member),
                            static_cast<QComboBox*>(m_transfer) }) {
        // Fires on every keystroke. Before a bill is open refresh() returns at once, so early
        // typing costs nothing.
        connect(box, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(intoGroup);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
}

BillImportDialog::~BillImportDialog() = default;

void BillImportDialog::ButOpenClick()
{
    const QString path = m_context.seams.files->openFile(QStringLiteral("打开账单文件"),
                                                         QStringLiteral("账单文件 (*.csv *.CSV *.xlsx *.xls *.ods)"));
    // An empty path means the file choice was cancelled.
    if (!path.isEmpty())
        openFile(path);
}

// Tries the cheapest answer first: a format recognised by itself, then columns saved earlier for
// the same headings, and only then a question to the user. nullopt means the opening should stop;
// openFile shows no further message for it.
std::optional<BillLayout> BillImportDialog::layoutOf(const BillTable& table)
{
    if (std::optional<BillLayout> known = recogniseBill(table))
        return known;
    BillLayout guess = guessStatement(table);
    std::optional<BillColumns> remembered;
    // If the saved columns cannot be read the opening ends here, rather than asking again for an
    // answer that may already be stored.
    if (!runRead(m_context, [&] { remembered = rememberedLayout(m_context.state->bookName, guess.headings); }))
        return std::nullopt;
    if (remembered) {
        // Only the columns are replaced; the headings and the rest of the guess still come from
        // this file.
        guess.columns = *remembered;
        return guess;
    }
    BillMapDialog map(m_context, guess, this);
    if (map.exec() != QDialog::Accepted)
        return std::nullopt;
    guess.columns = map.columns();
    // The answer is stored with the book's rules under the kind "列", keyed by the headings, so the
    // next bill with the same headings skips the dialog. BillRuleDialog leaves this kind out of
    // its list. If the save does not succeed, the bill is not opened either.
    if (runAction(m_context, [&] {
            saveBillRule(m_context.state->bookName, QStringLiteral("列"), layoutKey(guess.headings),
                         guess.columns.toText());
        }) != Outcome::Done)
        return std::nullopt;
    return guess;
}

// Everything is read into locals first, and the members change only after the last check. A file
// that fails at any step leaves the bill shown before untouched.
void BillImportDialog::openFile(const QString& path)
{
    BillTableResult read = readBillTable(path);
    if (!read.table) {
        // What was shown before stays.
        m_context.seams.messages->information(read.error, kCaption);
        return;
    }
    const std::optional<BillLayout> layout = layoutOf(*read.table);
    if (!layout)
        return;
    BillEntries entries = readBillEntries(*read.table, *layout);
    if (!entries.error.isEmpty()) {
        m_context.seams.messages->information(entries.error, kCaption);
        return;
    }
    m_table = std::move(*read.table);
    m_layout = layout;
    m_entries = std::move(entries.entries);
    // These choices belong to rows of the previous bill and must not carry over to this one.
    m_statusByKey.clear();
    m_categoryByKey.clear();
    m_fileLabel->setText(QStringLiteral("%1：%2  共有 %3 条交易")
                             .arg(layout->sourceName(), QFileInfo(path).fileName())
                             .arg(m_entries.size()));
    // Only an empty account is filled in, never one the user chose. A bank statement gets no
    // default, since nothing here tells which account it belongs to. Setting the text can itself
    // start a refresh, so the layout and entries have to be in place before this.
    if (m_account->text().isEmpty()) {
        if (layout->source == BillSource::WeChat)
            m_account->setText(QStringLiteral("微信零钱"));
        else if (layout->source != BillSource::Statement)
            m_account->setText(QStringLiteral("支付宝余额"));
    }
    // Still needed here: if the account was already filled in, no text has changed and no signal
    // has run the preview.
    refresh();
}

// Builds all the rows anew from m_entries with the current settings and rules. Nothing is patched
// in place, so whatever must survive a refresh has to be kept by key in m_categoryByKey or
// m_statusByKey.
void BillImportDialog::refresh()
{
    if (!m_layout)
        return;
    BillSettings settings { m_account->text().trimmed(), m_member->text().trimmed(), m_transfer->text().trimmed() };
    QList<BillRow> rows;
    // If the preview fails, the old rows stay on the screen.
    if (!runRead(m_context, [&] {
            rows = previewBill(*m_layout, m_entries, settings, billRules(m_context.state->bookName), *m_context.state);
        }))
        return;
    // Laid over after the preview, so what the user chose for a row wins over what the rules and
    // the duplicate check say.
    for (BillRow& r : rows) {
        if (auto c = m_categoryByKey.constFind(r.key); c != m_categoryByKey.cend())
            r.category = *c;
        if (auto s = m_statusByKey.constFind(r.key); s != m_statusByKey.cend()) {
            r.status = *s;
            // A row forced to be booked loses its reason, for instance that it looked like a
            // duplicate; one that was turned off gets its own.
            r.reason = *s == BillStatus::New ? QString() : QStringLiteral("不记账");
        }
    }
    // No event can run between these two lines, so the view never paints new rows with an old row
    // count.
    m_rows = std::move(rows);
    m_model->reset();
    // One width for each column from ColDate to ColStatus; ColReason, the last, stretches over
    // what is left.
    const int widths[] = { 90, 56, 100, 90, 130, 70, 200, 64 };
    for (int c = 0; c < ColReason; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_summary->setText(summaryText());
    m_import->setEnabled(!m_rows.isEmpty());
}

QString BillImportDialog::summaryText() const
{
    // One counter per BillStatus, indexed by its value. The values must stay within 0 to 3; a
    // further status would need a larger array.
    int counts[4] = {};
    for (const BillRow& r : m_rows)
        ++counts[int(r.status)];
    return QStringLiteral("新 %1 条，重复 %2 条，可能重复 %3 条，忽略 %4 条")
        .arg(counts[int(BillStatus::New)])
        .arg(counts[int(BillStatus::Duplicate)])
        .arg(counts[int(BillStatus::MaybeDuplicate)])
        .arg(counts[int(BillStatus::Ignored)]);
}

void BillImportDialog::setRowBooked(int row, bool booked)
{
    // Also covers the menu being used without a current row, which arrives as -1.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const BillRow& r = m_rows.at(row);
    // A row that is neither income nor expense can be booked only as a transfer, and for that the
    // other account has to be chosen first.
    if (booked && r.kind == BillKind::None) {
        m_context.seams.messages->information(QStringLiteral("这一行不计收支，请先选择 转账账户！"), kCaption);
        return;
    }
    // Stored by the row's key, not its number, so the choice is found again when the rows are
    // rebuilt. r points into the list that refresh() replaces, so it must not be used after that.
    m_statusByKey.insert(r.key, booked ? BillStatus::New : BillStatus::Ignored);
    refresh();
}

void BillImportDialog::categoryEdited(int row, const QString& category)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const BillRow& r = m_rows.at(row);
    const QString kind = billKindWord(r.kind);
    // The text a rule would look for: the other party, or the goods when the party is empty or
    // just "/". A row with "/" and goods "话费" proposes a rule on "话费".
    const QString text = !r.entry.counterparty.isEmpty() && r.entry.counterparty != QStringLiteral("/")
        ? r.entry.counterparty
        : r.entry.goods;
    // Kept before the question is asked, so the edit holds for this row even if the user wants no
    // rule or saving it fails.
    m_categoryByKey.insert(r.key, category);
    if (!text.isEmpty()
        && m_context.seams.messages->question(
            QStringLiteral("以后 交易对方 或 商品 含“%1”的%2都记为“%3”吗？").arg(text, kind, category),
            QStringLiteral("记住规则"))) {
        if (runAction(m_context, [&] { saveBillRule(m_context.state->bookName, kind, text, category); })
            == Outcome::Done)
            m_categoryByKey.clear(); // the rule now gives it, to this row and the others
    }
    refresh();
}

void BillImportDialog::ButRuleClick()
{
    BillRuleDialog dialog(m_context, this);
    dialog.exec();
    // Rules are saved as soon as they are added or deleted, so the preview is rebuilt however the
    // dialog was closed.
    refresh();
}

void BillImportDialog::ButImportClick()
{
    if (!m_layout || m_rows.isEmpty())
        return;
    // Account and member are demanded only here; the preview also runs without them, so a bill can
    // be looked at first.
    if (m_account->text().trimmed().isEmpty()) {
        m_context.seams.messages->information(QStringLiteral("请选择 账户名称！"), kCaption);
        m_account->setFocus();
        return;
    }
    if (m_member->text().trimmed().isEmpty()) {
        m_context.seams.messages->information(QStringLiteral("请选择 家庭成员！"), kCaption);
        m_member->setFocus();
        return;
    }
    // A null button text means no cancel button: once started, the import is not stopped halfway
    // by the user.
    QProgressDialog progress(QStringLiteral("正在导入……"), QString(), 0, int(m_rows.size()), this);
    progress.setWindowTitle(kCaption);
    // A short import finishes before this half second is over and shows no progress window.
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    BillBooked booked;
    // The booking works on its own copy, so the rows on the screen stay as they are if it fails.
    QList<BillRow> rows = m_rows;
    const Outcome outcome = runAction(m_context, [&] {
        booked = bookBill(*m_layout, rows, *m_context.dm, [&](int done, int total) {
            // The total comes from the booking itself and replaces the row count the window was
            // created with.
            progress.setMaximum(total);
            // Setting the value of a modal progress window also processes events, too costly for
            // each row. With 150 rows the bar moves at 64, 128 and 150.
            if (done % 64 == 0 || done == total)
                progress.setValue(done);
        });
    });
    // Takes the progress window away before any message is shown.
    progress.reset();
    // The dialog stays open with its rows, so the user can try again.
    if (outcome != Outcome::Done)
        return;
    // The lists and the overview are brought up to date only after a finished booking; the main
    // window may be absent, so it is tested first.
    m_context.dm->refillAll();
    m_context.seams.messages->information(billBookedMessage(booked), kCaption);
    if (m_context.main)
        m_context.main->refreshOverview();
    accept();
}

BillMapDialog::BillMapDialog(const WindowContext& context, const BillLayout& guess, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmD_BillMap"));
    setWindowTitle(QStringLiteral("账单格式"));
    setModal(true);
    setMinimumWidth(400);
    auto* note = new QLabel(QStringLiteral("不认识这个账单的格式，请指出各项所在的列；同样格式的账单下次不用再选。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    // Ties each label and object name to a field of BillColumns. The loop below builds the boxes
    // from it and columns() reads them back through the same member pointers, so a further field
    // needs only a line here.
    const std::vector<std::tuple<const char*, const char*, int BillColumns::*>> roles {
        { "日期：", "ComboDate", &BillColumns::date },
        { "金额：", "ComboAmount", &BillColumns::amount },
        { "收入金额：", "ComboIncome", &BillColumns::income },
        { "支出金额：", "ComboExpense", &BillColumns::expense },
        { "收/支：", "ComboDirection", &BillColumns::direction },
        { "交易对方：", "ComboCounterparty", &BillColumns::counterparty },
        { "商品/摘要：", "ComboGoods", &BillColumns::goods },
        { "备注：", "ComboRemark", &BillColumns::remark },
        { "交易单号：", "ComboNumber", &BillColumns::number },
    };
    for (const auto& [label, name, field] : roles) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        // The item data is the column number counted from 0, and -1 means the bill has no such
        // column.
        box->addItem(QStringLiteral("（无）"), -1);
        // A column without a heading is named by its place counted from 1: c = 2 shows as "第3列".
        for (int c = 0; c < int(guess.headings.size()); ++c)
            box->addItem(guess.headings.at(c).isEmpty() ? QStringLiteral("第%1列").arg(c + 1) : guess.headings.at(c), c);
        // Starts from the guess, so the user has to correct only what is wrong; a guess of -1
        // selects "（无）".
        box->setCurrentIndex(box->findData(guess.columns.*field));
        form->addRow(buddyLabel(label, box, this), box);
        m_boxes.append({ field, box });
    }
    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("确定"), QStringLiteral("ButOK"), true }, { QStringLiteral("取消"), QStringLiteral("ButCancel") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &BillMapDialog::ButOkClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons.layout);
}

// Reads the boxes as they stand. layoutOf calls it after the dialog has been accepted, ButOkClick
// before that to check the choice.
BillColumns BillMapDialog::columns() const
{
    BillColumns c;
    for (const auto& [field, box] : m_boxes)
        c.*field = box->currentData().toInt();
    return c;
}

void BillMapDialog::ButOkClick()
{
    const BillColumns c = columns();
    if (c.date < 0) {
        m_context.seams.messages->information(QStringLiteral("请选择 日期 所在的列！"), windowTitle());
        return;
    }
    // Either one amount column or both the income and the expense column are needed. With no
    // amount, income 3 and expense 4 pass, while income 3 alone is refused.
    if (c.amount < 0 && (c.income < 0 || c.expense < 0)) {
        m_context.seams.messages->information(
            QStringLiteral("请选择 金额 所在的列，或 收入金额 与 支出金额 所在的列！"), windowTitle());
        return;
    }
    accept();
}

BillRuleDialog::BillRuleDialog(const WindowContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmD_BillRule"));
    setWindowTitle(QStringLiteral("账单规则"));
    setModal(true);
    resize(560, 420);
    auto* note = new QLabel(
        QStringLiteral("交易对方 或 商品 含有“文字”的收入、支出记为该类别；支付方式 含有“文字”的交易记入该账户。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("GridRules"));
    m_table->setAccessibleName(QStringLiteral("规则"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("种类"), QStringLiteral("文字"), QStringLiteral("记为") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboKind"));
    // These words are more than labels: ButAddClick stores the chosen one as the rule's kind, and
    // kindChanged() compares against them. Rewording one would part it from the rules already
    // saved.
    m_kind->addItems({ QStringLiteral("支出"), QStringLiteral("收入"), QStringLiteral("账户") });
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    m_text->setMaxLength(30);
    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("ComboValue"));
    m_value->setEditable(true);
    auto* entry = new QHBoxLayout;
    entry->addWidget(buddyLabel("种类：", m_kind, this));
    entry->addWidget(m_kind);
    entry->addWidget(buddyLabel("文字：", m_text, this));
    entry->addWidget(m_text, 1);
    entry->addWidget(buddyLabel("记为：", m_value, this));
    entry->addWidget(m_value, 1);

    const DialogButtonRow buttons = makeDialogButtons(this, { { QStringLiteral("新增"), QStringLiteral("ButAdd"), true },
                                                              { QStringLiteral("删除"), QStringLiteral("ButDelete") },
                                                              { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &BillRuleDialog::ButAddClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &BillRuleDialog::ButDeleteClick);
    // Nothing is waiting to be confirmed, since adding and deleting take effect at once.
    connect(buttons.buttons[2], &QPushButton::clicked, this, &QDialog::accept);
    // Connected only after the boxes exist and are filled: kindChanged() uses m_value, which is
    // created after m_kind gets its items. The first fill is therefore called by hand at the end.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &BillRuleDialog::kindChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons.layout);
    kindChanged();
    reload();
}

void BillRuleDialog::kindChanged()
{
    const QString kind = m_kind->currentText();
    // Expense and income offer the categories of their side; the remaining kind, "账户", offers the
    // accounts.
    const PickKind pick = kind == QStringLiteral("收入") ? PickKind::InType
        : kind == QStringLiteral("支出")                  ? PickKind::OutType
                                                          : PickKind::Account;
    m_value->clear();
    // If the list cannot be read the box stays empty, and a value can still be typed.
    runRead(m_context, [&] { m_value->addItems(m_context.dm->pickList(pick)); });
    // Filling an empty box selects its first item. Clearing that choice makes the user pick a
    // value, and ButAddClick refuses an empty one.
    m_value->setCurrentIndex(-1);
}

void BillRuleDialog::reload()
{
    QList<BillRule> rules;
    if (!runRead(m_context, [&] { rules = billRules(m_context.state->bookName); }))
        return;
    m_rules.clear();
    // Saved column layouts share the same store but are not rules a user would edit by hand.
    for (const BillRule& r : rules)
        if (r.kind != QStringLiteral("列"))
            m_rules << r;
    // Table row i always shows m_rules[i]; ButDeleteClick depends on this to find the id, so the
    // table must not be sorted on its own.
    m_table->setRowCount(int(m_rules.size()));
    for (int i = 0; i < int(m_rules.size()); ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(m_rules[i].kind));
        m_table->setItem(i, 1, new QTableWidgetItem(m_rules[i].text));
        m_table->setItem(i, 2, new QTableWidgetItem(m_rules[i].value));
    }
}

void BillRuleDialog::ButAddClick()
{
    const QString text = m_text->text().trimmed();
    const QString value = m_value->currentText().trimmed();
    if (text.isEmpty()) {
        m_context.seams.messages->information(QStringLiteral("请输入 文字！"), windowTitle());
        m_text->setFocus();
        return;
    }
    if (value.isEmpty()) {
        m_context.seams.messages->information(QStringLiteral("请选择 记为！"), windowTitle());
        m_value->setFocus();
        return;
    }
    // When the save does not succeed the input stays, ready for another try.
    if (runAction(m_context, [&] { saveBillRule(m_context.state->bookName, m_kind->currentText(), text, value); })
        != Outcome::Done)
        return;
    // Only the text is cleared. Kind and value remain, so several texts can be added for the same
    // category one after another.
    m_text->clear();
    reload();
}

void BillRuleDialog::ButDeleteClick()
{
    const int row = m_table->currentRow();
    // No row is current in an empty table or before one is picked; currentRow() is then -1.
    if (row < 0 || row >= int(m_rules.size()))
        return;
    if (!m_context.seams.messages->question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除")))
        return;
    // The rule is removed by its stored id, since its row number means nothing outside this list.
    const qint64 id = m_rules[row].id;
    if (runAction(m_context, [&] { removeBillRule(id); }) == Outcome::Done)
        reload();
}

} // namespace zqb
