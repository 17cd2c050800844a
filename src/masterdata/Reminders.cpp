/*
 * Stores monthly thresholds in UWarn and compares them with the sums booked in the record tables.
 * One table of kinds drives everything: it supplies the kind words offered for selection and the
 * table, column and index names from which the check statement is built. Adding and editing share
 * their amount and hint checks, and both write only after every check has passed. When a record
 * window asks, myTX runs the statement for its kind over the clock's current month and turns each
 * reached threshold into a ready message.
 */
#include "masterdata/Reminders.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/Formats.h"
#include "store/DataModule.h"

namespace zqb {

namespace {

// addReminder stores this word and myTX filters on it; if the two differed, new reminders would
// never be reported.
const QString kInForce = QStringLiteral("启用");

// The record table a kind is measured on.
struct KindSource {
    const char* kind;
    const char* table;
    const char* amountColumn;
    const char* dateColumn;
    const char* dateIndex; // (BName, date, ...)
};
// The order here is also the order of reminderKinds(). Each index must exist under exactly this
// name, because SQLite rejects a statement whose INDEXED BY index is missing or unusable.
constexpr KindSource kKindSources[] = {
    { "收入", "InTable", "IMoney", "IDate", "ixInTableDate" },
    { "支出", "OutTable", "OMoney", "ODate", "ixOutTableDate" },
    { "债务", "Borrow", "BMoney", "BDate", "ixBorrowDate" },
    { "债权", "Debt", "DMoney", "DDate", "ixDebtDate" },
    { "投资", "TTable", "TMoney", "TDate", "ixTTableDate" },
};

// The match is exact, without trimming. The result points into the constant table, so nobody owns
// or frees it; nullptr marks an unknown kind.
const KindSource* sourceOf(const QString& kind)
{
    for (const KindSource& source : kKindSources)
        if (kind == QString::fromUtf8(source.kind))
            return &source;
    return nullptr;
}

// The threshold as the edit field takes it: no separators, no trailing zeros.
QString plainAmount(double amount)
{
    // Two fixed decimals guarantee a point in the text, so stripping zeros stops there and cannot
    // eat into the whole number: 1000 gives "1000.00", then "1000.", then "1000", and 999.9 gives
    // "999.9".
    QString text = QString::number(static_cast<double>(toCents(amount)) / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A negative zero would print as "-0.00" and be stripped to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

const QString kAmountWord = QStringLiteral("提醒金额");

// The checks the add and the edit share; hintMessage differs by one blank.
Checked checkAmountAndHint(
    const QString& amountText, const QString& hint, const QString& hintMessage, std::optional<double>& amount)
{
    // The first failure wins: empty amount, then unreadable amount, then empty hint. Whenever
    // nullopt is returned, amount holds a value, which is why both callers dereference it without
    // a test of their own.
    if (amountText.trimmed().isEmpty())
        return Refusal { kAmountWord + QStringLiteral(" 不能为空！请重新录入！"), Field::Amount };
    amount = parseAmount(amountText);
    if (!amount)
        return Refusal { notANumberMessage(kAmountWord), Field::Amount };
    if (hint.trimmed().isEmpty())
        return Refusal { hintMessage, Field::Hint };
    return std::nullopt;
}

} // namespace

const QStringList& reminderKinds()
{
    // Derived from the kind table once, so the words offered and the kinds that can be checked
    // cannot drift apart.
    static const QStringList kinds = [] {
        QStringList words;
        for (const KindSource& source : kKindSources)
            words << QString::fromUtf8(source.kind);
        return words;
    }();
    return kinds;
}

ListQuery reminderListQuery()
{
    ListQuery query;
    query.from = QStringLiteral("UWarn");
    query.columns = {
        { QStringLiteral("提醒类别"), QStringLiteral("theType"), Column::Text },
        { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name },
        { QStringLiteral("提醒金额"), QStringLiteral("WMoney"), Column::Amount },
        { QStringLiteral("提醒提示"), QStringLiteral("Remark"), Column::Text },
        { QStringLiteral("账薄名称"), QStringLiteral("BName"), Column::Text, true },
        { QStringLiteral("状态"), QStringLiteral("theState"), Column::Text },
        { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true },
    };
    query.order = QStringLiteral("theType, FName");
    return query;
}

std::optional<ReminderRow> readReminder(qint64 id)
{
    Rows query
        = Database::exec(QStringLiteral("SELECT theType, FName, WMoney, Remark FROM UWarn WHERE ID = ?"), { id });
    if (!query.next())
        return std::nullopt;
    // The threshold is turned back into editable text here, so saving it unchanged passes through
    // parseAmount like typed input.
    return ReminderRow { id, query.value(0).toString(), query.value(1).toString(),
        plainAmount(query.value(2).toDouble()), query.value(3).toString().trimmed() };
}

Checked addReminder(const ReminderInput& input, DataModule& dm)
{
    const QString member = input.member.trimmed();
    if (member.isEmpty())
        return Refusal { QStringLiteral("请选择 家庭成员！"), Field::Member };
    std::optional<double> amount;
    if (Checked refused
        = checkAmountAndHint(input.amountText, input.hint, QStringLiteral("提醒提示  不能为空！请重新录入！"), amount))
        return refused;
    // A member may have one reminder per kind in a book, whatever its state or threshold, since
    // neither is part of this lookup.
    const QVariant existing
        = Database::scalar(QStringLiteral("SELECT 1 FROM UWarn WHERE BName = ? AND FName = ? AND theType = ? LIMIT 1"),
            { dm.book(), member, input.kind });
    if (existing.isValid())
        return Refusal { QStringLiteral("提醒 添加重复！") };
    Database::exec(QStringLiteral("INSERT INTO UWarn (theType, FName, WMoney, Remark, BName, theState) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
        { input.kind, member, *amount, input.hint.trimmed(), dm.book(), kInForce });
    return std::nullopt;
}

// Kind, member and book stay as stored, so an edit cannot create a duplicate and needs no such
// check. An id without a row updates nothing.
Checked saveReminder(qint64 id, const QString& amountText, const QString& hint)
{
    std::optional<double> amount;
    if (Checked refused
        = checkAmountAndHint(amountText, hint, QStringLiteral("提醒提示 不能为空！请重新录入！"), amount))
        return refused;
    Database::exec(
        QStringLiteral("UPDATE UWarn SET WMoney = ?, Remark = ? WHERE ID = ?"), { *amount, hint.trimmed(), id });
    return std::nullopt;
}

void deleteReminder(qint64 id)
{
    Database::exec(QStringLiteral("DELETE FROM UWarn WHERE ID = ?"), { id });
}

QString reminderCheckSql(const QString& kind)
{
    // Identifiers cannot be bound as parameters, so they come from the kind table through
    // checkedName, while all values stay as placeholders. The member test sits in the join
    // condition on purpose: in the WHERE clause it would drop the reminder of a removed member,
    // whereas here only the total becomes NULL and COALESCE makes it 0.
    const KindSource* source = sourceOf(kind);
    if (!source)
        return {};
    // One pass over the book's month, summed per member, joined to the
    // reminders in force; a member no longer in the book gets no total. The
    // date index is named: an index leading with the member would let the
    // grouping skip its sort and read the whole book instead of one month.
    // The range instead of a prefix test lets the index serve the date; '~'
    // sorts after every character of a date.
    return QStringLiteral("SELECT w.FName, w.WMoney, w.Remark, COALESCE(t.total, 0) "
                          "FROM UWarn w LEFT JOIN ("
                          "  SELECT r.FName AS FName, SUM(r.%1) AS total FROM %2 r INDEXED BY %4"
                          "  WHERE r.BName = ? AND r.%3 >= ? AND r.%3 < ? GROUP BY r.FName"
                          ") t ON t.FName = trim(w.FName)"
                          " AND EXISTS (SELECT 1 FROM SFamily f WHERE f.BName = w.BName AND f.FName = t.FName) "
                          "WHERE w.BName = ? AND w.theType = ? AND w.theState = ? "
                          "ORDER BY w.ID")
        .arg(checkedName(QString::fromLatin1(source->amountColumn)), checkedName(QString::fromLatin1(source->table)),
            checkedName(QString::fromLatin1(source->dateColumn)), checkedName(QString::fromLatin1(source->dateIndex)));
}

QList<ReminderMessage> myTX(const QString& kind, DataModule& dm)
{
    const QString sql = reminderCheckSql(kind);
    // An unknown kind has no statement to run.
    if (sql.isEmpty())
        return {};
    const QString month = dm.clock().now().date().toString(QStringLiteral("yyyy-MM"));
    // The values follow the placeholders from left to right, so the inner query's three come
    // first. For May 2024 the range runs from "2024-05" up to "2024-05~": "2024-05-31" lies inside
    // because '-' sorts before '~', and "2024-06-01" lies beyond.
    Rows query = Database::exec(sql, { dm.book(), month, month + QLatin1Char('~'), dm.book(), kind, kInForce });

    QList<ReminderMessage> messages;
    while (query.next()) {
        ReminderMessage message;
        message.member = query.value(0).toString().trimmed();
        message.threshold = query.value(1).toDouble();
        message.hint = query.value(2).toString().trimmed();
        message.total = query.value(3).toDouble();
        // Comparing in cents keeps binary rounding in the sum from deciding a close case. A total
        // equal to the threshold counts as reached, so a threshold of 0 is reported even in a
        // month without records.
        if (toCents(message.total) < toCents(message.threshold))
            continue;
        message.caption = message.member + QLatin1Char(' ') + month + QLatin1Char(' ') + kind + QStringLiteral(" 提醒");
        message.lines = { message.member + QStringLiteral("："),
            QStringLiteral("每月提醒金额：") + moneyText(message.threshold) + QStringLiteral("，本月记账金额：")
                + moneyText(message.total) + QStringLiteral("。"),
            message.hint };
        messages << message;
    }
    return messages;
}

} // namespace zqb
