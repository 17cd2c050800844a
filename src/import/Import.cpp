/*
 * Books the rows of a spreadsheet as ledger records of one of six kinds. An ImportKind describes
 * each: the headings a sheet must have, the record kind behind it and the names the import may
 * create. prepareImport checks the whole sheet and turns it into record values without saving
 * anything, stopping at the first problem. bookImport then saves those rows in one transaction, so
 * it must get the same kind and should run only when there was no refusal.
 */
#include "import/Import.h"

#include "ledger/Ledger.h"
#include "store/Amount.h"
#include "store/Database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zqb {

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kDate = QStringLiteral("日期");
const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");
const QString kRemark = QStringLiteral("备注");
const QString kFrom = QStringLiteral("原账户");
const QString kTo = QStringLiteral("到账账户");

// Keeps only the address of the record, which must outlive the result. The order of the headings
// is a contract with prepareImport, which reads them by position: date 0, category 1, amount 2,
// account 3, member 4, remark 5.
ImportKind make(const char* objectName, const char* caption, const RecordKind& record, const char* category,
                const char* amount, std::vector<Create> creates)
{
    ImportKind k;
    k.objectName = s(objectName);
    k.caption = s(caption);
    k.record = &record;
    k.categoryHeading = s(category);
    k.amountHeading = s(amount);
    k.headings = { kDate, k.categoryHeading, k.amountHeading, kAccount, kMember, kRemark };
    k.creates = std::move(creates);
    return k;
}

} // namespace

// A date cell is read from its text, a number cell as a serial day in the workbook's date system,
// and anything else by pattern. A time after the date is ignored, so "2024/3/5 08:30" gives
// "2024-03-05".
std::optional<QString> dateOf(const SheetCell& cell, bool date1904)
{
    QDate date;
    if (cell.kind == SheetCell::Date) {
        date = QDate::fromString(cell.text, QStringLiteral("yyyy-MM-dd"));
    } else if (cell.kind == SheetCell::Number) {
        date = serialDate(cell.number, date1904);
    } else {
        static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[\\sT].*)?$"));
        const QRegularExpressionMatch m = form.match(cell.text);
        if (m.hasMatch())
            date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    // A QDate that was never set is invalid, so this one test covers text that did not match as
    // well as impossible dates.
    if (!date.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Kept to the cent, as every money field.
QString amountText(double value)
{
    // Goes through whole cents and back, so 12.5 becomes 1250 and then "12.5". Fifteen digits are
    // what a double holds reliably, which keeps binary noise out of the text.
    return QString::number(double(toCents(value)) / 100.0, 'g', 15);
}

// An amount: a number cell, or a text that reads as one (thousands
// separators and a leading ¥ allowed); empty counts as 0.
std::optional<QString> amountOf(const SheetCell& cell)
{
    // Infinity and NaN are refused here, before toCents would have to turn them into an integer.
    if (cell.kind == SheetCell::Number)
        return std::isfinite(cell.number) ? std::optional<QString>(amountText(cell.number)) : std::nullopt;
    QString text = cell.text.trimmed();
    text.remove(QLatin1Char(',')).remove(QChar(0xFFE5)).remove(QChar(0x00A5));
    if (text.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> value = parseAmount(text);
    if (!value)
        return std::nullopt;
    return amountText(*value);
}

QString rowRefusal(int line, const QString& heading, const QString& what)
{
    return QStringLiteral("第%1行 %2 %3数据没有导入。").arg(line).arg(heading, what);
}

// The record kind as an import books it: no use count, the remark as it
// stands, and for a transfer the to-account first.
RecordKind bookingKind(const ImportKind& kind)
{
    RecordKind k = importedRecordKind(*kind.record);
    k.creates.clear(); // made known once per import, below
    if (kind.toAccountFirst)
        std::reverse(k.legs.begin(), k.legs.end());
    return k;
}

} // namespace

// Changes a copy, so the shared kind that ordinary entry uses stays as it is.
RecordKind importedRecordKind(const RecordKind& kind)
{
    RecordKind k = kind;
    k.countsUse = false;
    k.remarkGetsRoute = false;
    return k;
}

QString ImportKind::note() const
{
    return QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为") + headings.join(QStringLiteral("、"));
}

const ImportKind& incomeImport()
{
    static const ImportKind k = make("TfrmD_In", "收入导入", incomeKind(), "收入类别", "金额",
                                     { Create::Category, Create::Account, Create::Member });
    return k;
}

const ImportKind& expenseImport()
{
    static const ImportKind k = make("TfrmD_Out", "支出导入", expenseKind(), "支出类别", "金额",
                                     { Create::Category, Create::Account, Create::Member });
    return k;
}

// A transfer has no category, so the headings from make are replaced. The second account moves the
// amount to place 3, and prepareImport counts on exactly these places.
const ImportKind& transferImport()
{
    static const ImportKind k = [] {
        ImportKind t = make("TfrmD_A", "账户转账导入", transferKind(), "", "转账金额",
                            { Create::Member, Create::Account, Create::ToAccount });
        t.headings = { kDate, kFrom, kTo, t.amountHeading, kMember, kRemark };
        t.toAccountFirst = true;
        return t;
    }();
    return k;
}

const ImportKind& debtImport()
{
    // The creditor stands in the category's place, so the name under "债权人" ends up in
    // RecordValues::category.
    static const ImportKind k = make("TfrmD_B", "债务导入", debtKind(), "债权人", "债务金额",
                                     { Create::Member, Create::Account, Create::Category });
    return k;
}

const ImportKind& creditImport()
{
    static const ImportKind k = make("TfrmD_D", "债权导入", creditKind(), "债务人", "债权金额",
                                     { Create::Member, Create::Account, Create::Category });
    return k;
}

const ImportKind& investmentImport()
{
    static const ImportKind k = make("TfrmD_T", "投资导入", investmentKind(), "投资类别", "投资金额",
                                     { Create::Category, Create::Account, Create::Member });
    return k;
}

// The pointers lead to function statics, so they stay valid while the program runs.
const std::vector<const ImportKind*>& importKinds()
{
    static const std::vector<const ImportKind*> all { &incomeImport(), &expenseImport(), &transferImport(),
                                                      &debtImport(), &creditImport(), &investmentImport() };
    return all;
}

// Rows read before a refusal may still be in the result, so the refusal must be looked at before
// the rows are used.
PreparedImport prepareImport(const ImportKind& kind, const Sheet& sheet)
{
    PreparedImport out;
    // Maps the place of a heading to its column in the sheet, so the sheet may order its columns
    // freely. With 日期 in the third column, at[0] is 2.
    QList<int> at;
    for (const QString& heading : kind.headings) {
        const int column = sheet.column(heading);
        if (column < 0) {
            out.refusal = QStringLiteral("缺少表头 %1！数据没有导入。").arg(heading);
            return out;
        }
        at << column;
    }
    const bool transfer = kind.record->isTransfer();
    out.rows.reserve(size_t(sheet.rows.size()));
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell>& cells = sheet.rows.at(r);
        const int line = int(r) + 1; // as the grid numbers the rows
        // Text over the limit is cut, not refused: names at 20 characters, the remark at 60.
        const auto text = [&](int i, int limit) { return cells.at(at.at(i)).display().trimmed().left(limit); };
        RecordValues row;
        const std::optional<QString> date = dateOf(cells.at(at.at(0)), sheet.date1904);
        // A blank cell gives no date either, so it is tested first to get its own message.
        if (cells.at(at.at(0)).isBlank()) {
            out.refusal = rowRefusal(line, kDate, QStringLiteral("不能为空！"));
            return out;
        }
        if (!date) {
            out.refusal = rowRefusal(line, kDate, QStringLiteral("不是日期！"));
            return out;
        }
        row.date = *date;
        // The headings' places: transfers read two accounts before the amount.
        const int amountAt = transfer ? 3 : 2;
        struct Required {
            int index;
            QString RecordValues::*field;
        };
        // The indexes are places in kind.headings, which also supply the name for the message. The
        // remark is left out because it may be empty.
        const std::vector<Required> required = transfer
            ? std::vector<Required> { { 1, &RecordValues::account }, { 2, &RecordValues::toAccount },
                                      { 4, &RecordValues::member } }
            : std::vector<Required> { { 1, &RecordValues::category }, { 3, &RecordValues::account },
                                      { 4, &RecordValues::member } };
        for (const Required& need : required) {
            row.*need.field = text(need.index, 20);
            if ((row.*need.field).isEmpty()) {
                out.refusal = rowRefusal(line, kind.headings.at(need.index), QStringLiteral("不能为空！"));
                return out;
            }
        }
        const std::optional<QString> amount = amountOf(cells.at(at.at(amountAt)));
        if (!amount) {
            out.refusal = rowRefusal(line, kind.amountHeading, QStringLiteral("不是数字！"));
            return out;
        }
        row.amount = *amount;
        // Compares the trimmed and cut names, so two accounts that differ only after the 20th
        // character count as the same.
        if (transfer && row.account == row.toAccount) {
            out.refusal = QStringLiteral("第%1行 到账账户 不能与 原账户 一样！数据没有导入。").arg(line);
            return out;
        }
        row.remark = text(5, 60);
        out.rows.push_back(std::move(row));
    }
    return out;
}

// The commit is reached only when every row was saved. The first refused row throws before it, and
// the error names that row.
void bookImport(const ImportKind& kind, std::vector<RecordValues>& rows, DataModule& dm,
                const std::function<void(int, int)>& progress)
{
    const RecordKind booking = bookingKind(kind);
    const int total = int(rows.size());
    // A sheet names the same few names over and over: each combination is
    // made known once, in the import's order, when it first appears.
    RecordKind naming = booking;
    // Two copies with separate duties: naming carries the list of names to create, while booking
    // has an empty one, so saveNew does not repeat that work for each row.
    naming.creates = kind.creates;
    QSet<QString> known;
    const auto makeKnown = [&](const RecordValues& row) {
        // The separator keeps neighbouring fields apart; without it "ab" and "c" would give the
        // same key as "a" and "bc".
        const QString key = QStringList { row.category, row.account, row.toAccount, row.member }.join(QChar(0x1F));
        if (known.contains(key))
            return;
        known.insert(key);
        createNames(naming, row, dm);
    };
    Transaction transaction;
    for (int i = 0; i < total; ++i) {
        // Comes before saveNew, so the names a row uses have been through createNames when it is
        // saved.
        makeKnown(rows[size_t(i)]);
        // prepareImport makes one entry for each sheet row, so i + 1 is the same row number its
        // own messages use.
        if (Checked refused = saveNew(booking, rows[size_t(i)], dm, QStringLiteral("导入")))
            throw DbError(QStringLiteral("第%1行 %2").arg(i + 1).arg(refused->message));
        // Called inside the open transaction: even at the last row nothing is committed yet, and
        // an exception from the callback would skip the commit.
        if (progress)
            progress(i + 1, total);
    }
    transaction.commit();
}

} // namespace zqb
