#include "import/Bill.h"

#include "import/Import.h"
#include "ledger/Ledger.h"
#include "ledger/RecordKind.h"
#include "store/Amount.h"
#include "store/Database.h"
#include "store/TextLimits.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zqb {

std::optional<BillColumns> rememberedLayout(const QString& book, const QStringList& headings)
{
    const QVariant value = Database::scalar(
        QStringLiteral("SELECT theValue FROM UBillRule WHERE BName = ? AND theKind = '列' AND theText = ? LIMIT 1"),
        { book, layoutKey(headings) });
    if (!value.isValid())
        return std::nullopt;
    const BillColumns columns = BillColumns::fromText(value.toString());
    if (!columns.usable())
        return std::nullopt;
    return columns;
}

QList<BillRule> billRules(const QString& book)
{
    QList<BillRule> rules;
    for (const QVariantList& r : Database::table(
             QStringLiteral("SELECT ID, theKind, theText, theValue FROM UBillRule WHERE BName = ? ORDER BY ID"), { book }))
        rules << BillRule { r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString() };
    return rules;
}

void saveBillRule(const QString& book, const QString& kind, const QString& text, const QString& value)
{
    Transaction transaction;
    Database::run(QStringLiteral("DELETE FROM UBillRule WHERE BName = ? AND theKind = ? AND theText = ?"),
                  { book, kind, text });
    Database::run(QStringLiteral("INSERT INTO UBillRule (BName, theKind, theText, theValue) VALUES (?, ?, ?, ?)"),
                  { book, kind, text, value });
    transaction.commit();
}

void removeBillRule(qint64 id)
{
    Database::run(QStringLiteral("DELETE FROM UBillRule WHERE ID = ?"), { id });
}

QString billKindWord(BillKind kind)
{
    switch (kind) {
    case BillKind::Income:
        return QStringLiteral("收入");
    case BillKind::Expense:
        return QStringLiteral("支出");
    case BillKind::Transfer:
        return QStringLiteral("转账");
    case BillKind::None:
        break;
    }
    return QStringLiteral("不记账");
}

QString billStatusWord(BillStatus status)
{
    switch (status) {
    case BillStatus::New:
        return QStringLiteral("新");
    case BillStatus::Duplicate:
        return QStringLiteral("重复");
    case BillStatus::MaybeDuplicate:
        return QStringLiteral("可能重复");
    case BillStatus::Ignored:
        break;
    }
    return QStringLiteral("忽略");
}

namespace {

bool isRefund(const BillEntry& e)
{
    return e.direction != BillEntry::Out
        && (e.type.contains(QStringLiteral("退款")) || e.status.contains(QStringLiteral("退款成功")));
}

bool isClosed(const BillEntry& e)
{
    return e.status.contains(QStringLiteral("关闭")) || e.status.contains(QStringLiteral("失败"))
        || e.status.contains(QStringLiteral("撤销"));
}

// Money back in full: WeChat says so in the payment's state, the web export
// in its refunded-amount column.
bool fullyRefunded(const BillLayout& layout, const BillEntry& e)
{
    if (e.status.contains(QStringLiteral("全额退款")))
        return true;
    if (layout.source == BillSource::AlipayWeb) {
        const std::optional<qint64> refunded = billCents(e.refunded);
        return refunded && *refunded > 0 && *refunded >= e.cents;
    }
    return false;
}

// A move between the family's own accounts goes out of the bill's account
// unless it tops it up or is taken out of a fund into it.
bool movesIntoBillAccount(const BillEntry& e)
{
    const QString what = e.type + QLatin1Char(' ') + e.goods;
    return what.contains(QStringLiteral("充值")) || what.contains(QStringLiteral("转出到余额"))
        || what.contains(QStringLiteral("转出到零钱")) || e.type.endsWith(QStringLiteral("转出"));
}

QString matchRule(const QList<BillRule>& rules, const QString& kind, const QStringList& texts)
{
    const BillRule* best = nullptr;
    for (const BillRule& rule : rules) {
        if (rule.kind != kind || rule.text.isEmpty())
            continue;
        for (const QString& t : texts)
            if (t.contains(rule.text, Qt::CaseInsensitive) && (!best || rule.text.size() > best->text.size()))
                best = &rule;
    }
    return best ? best->value : QString();
}

QString entryKey(const BillEntry& e)
{
    QString number = e.number;
    number.remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    if (!number.isEmpty() && number != QStringLiteral("/"))
        return number.left(kMaxBillKeyLength);
    return QStringList { e.date, e.time, QString::number(e.cents), e.counterparty }.join(QLatin1Char('|')).left(kMaxBillKeyLength);
}

QString remarkOf(const BillEntry& e)
{
    QStringList parts;
    for (const QString& p : { e.counterparty, e.goods, e.remark })
        if (!p.isEmpty() && p != QStringLiteral("/") && !parts.contains(p))
            parts << p;
    return parts.join(QLatin1Char(' ')).left(60);
}

QString centsKey(const QString& date, qint64 cents, const QString& account)
{
    return date + QLatin1Char('|') + QString::number(cents) + QLatin1Char('|') + account;
}

// Hand-entered records of the bill's days, as date|cents|account.
QSet<QString> recordedOnDays(const char* table, const char* dateColumn, const char* amountColumn,
                             const QString& book, const QString& from, const QString& to)
{
    QSet<QString> out;
    const QString sql = QStringLiteral("SELECT %2, %3, AName FROM %1 WHERE BName = ? AND %2 BETWEEN ? AND ?")
                            .arg(QLatin1String(table), QLatin1String(dateColumn), QLatin1String(amountColumn));
    for (const QVariantList& r : Database::table(sql, { book, from, to }))
        out.insert(centsKey(r.value(0).toString(), toCents(r.value(1).toDouble()), r.value(2).toString()));
    return out;
}

} // namespace

QList<BillRow> previewBill(const BillLayout& layout, const QList<BillEntry>& entries, const BillSettings& settings,
                           const QList<BillRule>& rules, const BookState& state)
{
    QList<BillRow> rows;
    rows.reserve(entries.size());
    for (const BillEntry& e : entries) {
        BillRow row;
        row.entry = e;
        row.key = entryKey(e);
        row.member = settings.member;
        row.remark = remarkOf(e);
        row.account = settings.account;
        const QString card = matchRule(rules, QStringLiteral("账户"), { e.method });
        if (!card.isEmpty())
            row.account = card;
        rows << row;
    }

    // Closed transactions, and refunds with the payment they undo: the first
    // payment in the file of the same order, or of the same payee and amount.
    // Alipay closes a refunded payment, so a closed one pairs as well. The
    // payments are found by key, so a bill of many refunds stays quick.
    struct Payments {
        QList<int> rows; // in file order
        qsizetype next = 0; // the first not yet paired
    };
    QHash<QString, Payments> byOrder, byPayee;
    const auto payeeKey = [](const BillEntry& e) { return e.counterparty + QChar(0x1F) + QString::number(e.cents); };
    const auto hasOrder = [](const BillEntry& e) { return !e.merchantNo.isEmpty() && e.merchantNo != QStringLiteral("/"); };
    for (int j = 0; j < int(rows.size()); ++j) {
        const BillEntry& p = rows[j].entry;
        if (p.direction != BillEntry::Out)
            continue;
        if (hasOrder(p))
            byOrder[p.merchantNo].rows << j;
        byPayee[payeeKey(p)].rows << j;
    }
    QSet<int> paired;
    const auto firstUnpaired = [&paired](Payments* payments) {
        if (!payments)
            return -1;
        while (payments->next < payments->rows.size() && paired.contains(payments->rows[payments->next]))
            ++payments->next;
        return payments->next < payments->rows.size() ? payments->rows[payments->next] : -1;
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        BillRow& r = rows[i];
        if (isClosed(r.entry)) {
            r.status = BillStatus::Ignored;
            r.reason = QStringLiteral("交易关闭");
            continue;
        }
        if (!isRefund(r.entry))
            continue;
        const auto order = hasOrder(r.entry) ? byOrder.find(r.entry.merchantNo) : byOrder.end();
        const auto payee = byPayee.find(payeeKey(r.entry));
        const int a = firstUnpaired(order != byOrder.end() ? &*order : nullptr);
        const int b = firstUnpaired(payee != byPayee.end() ? &*payee : nullptr);
        const int j = a < 0 ? b : b < 0 ? a : std::min(a, b);
        if (j >= 0) {
            paired << j;
            r.status = BillStatus::Ignored;
            r.reason = QStringLiteral("退款，与原付款相抵");
            if (rows[j].status != BillStatus::Ignored) {
                rows[j].status = BillStatus::Ignored;
                rows[j].reason = QStringLiteral("已退款");
            }
        }
        // A refund of a payment in an earlier bill is money back, unless the
        // bill does not count it as income.
        if (r.status != BillStatus::Ignored && r.entry.direction == BillEntry::Neutral) {
            r.status = BillStatus::Ignored;
            r.reason = QStringLiteral("退款");
        }
    }

    for (BillRow& r : rows) {
        const BillEntry& e = r.entry;
        if (r.status != BillStatus::Ignored && e.direction == BillEntry::Out && fullyRefunded(layout, e)) {
            r.status = BillStatus::Ignored;
            r.reason = QStringLiteral("已全额退款");
        }
        if (e.direction == BillEntry::Neutral && r.status == BillStatus::Ignored) {
            r.kind = BillKind::None;
            continue;
        }
        if (e.direction == BillEntry::Neutral) {
            QString other = matchRule(rules, QStringLiteral("账户"), { e.method });
            if (other.isEmpty() || other == settings.account)
                other = settings.transferAccount;
            if (!other.isEmpty() && other != settings.account) {
                r.kind = BillKind::Transfer;
                r.account = movesIntoBillAccount(e) ? other : settings.account;
                r.toAccount = movesIntoBillAccount(e) ? settings.account : other;
            } else {
                r.kind = BillKind::None;
                r.account = settings.account;
                if (r.status != BillStatus::Ignored) {
                    r.status = BillStatus::Ignored;
                    r.reason = QStringLiteral("不计收支，未指定转账账户");
                }
            }
            continue;
        }
        const bool income = e.direction == BillEntry::In;
        r.kind = income ? BillKind::Income : BillKind::Expense;
        r.category = matchRule(rules, income ? QStringLiteral("收入") : QStringLiteral("支出"), { e.counterparty, e.goods });
        r.categoryByRule = !r.category.isEmpty();
        if (r.category.isEmpty())
            r.category = income ? state.IName : state.OName;
        if (r.category.isEmpty())
            r.category = income ? QStringLiteral("其他收入") : QStringLiteral("其他支出");
    }

    // What was imported before, and what the file repeats.
    QSet<QString> seen;
    for (const QVariantList& r : Database::table(
             QStringLiteral("SELECT theKey FROM UBillSeen WHERE BName = ? AND theSource = ?"),
             { state.bookName, layout.sourceKey() }))
        seen.insert(r.value(0).toString());
    QString from, to;
    for (const BillRow& r : rows) {
        if (from.isEmpty() || r.entry.date < from)
            from = r.entry.date;
        if (to.isEmpty() || r.entry.date > to)
            to = r.entry.date;
    }
    const QSet<QString> incomes = recordedOnDays("InTable", "IDate", "IMoney", state.bookName, from, to);
    const QSet<QString> expenses = recordedOnDays("OutTable", "ODate", "OMoney", state.bookName, from, to);
    QSet<QString> inFile;
    for (BillRow& r : rows) {
        if (seen.contains(r.key)) {
            r.status = BillStatus::Duplicate;
            r.reason = QStringLiteral("已导入过");
        } else if (inFile.contains(r.key)) {
            r.status = BillStatus::Duplicate;
            r.reason = QStringLiteral("账单中重复");
        } else if (r.status == BillStatus::New && (r.kind == BillKind::Income || r.kind == BillKind::Expense)) {
            const QSet<QString>& recorded = r.kind == BillKind::Income ? incomes : expenses;
            if (recorded.contains(centsKey(r.entry.date, r.entry.cents, r.account))) {
                r.status = BillStatus::MaybeDuplicate;
                r.reason = QStringLiteral("已有同日同额同账户的记录");
            }
        }
        inFile.insert(r.key);
    }
    return rows;
}

BillBooked bookBill(const BillLayout& layout, QList<BillRow>& rows, DataModule& dm,
                    const std::function<void(int, int)>& progress)
{
    static const RecordKind income = importedRecordKind(incomeKind());
    static const RecordKind expense = importedRecordKind(expenseKind());
    static const RecordKind transfer = importedRecordKind(transferKind());
    BillBooked booked;
    int total = 0;
    for (const BillRow& r : rows)
        total += r.status == BillStatus::New && r.kind != BillKind::None;
    const QString source = layout.sourceKey();
    const QString remember = QStringLiteral(
        "INSERT INTO UBillSeen (BName, theSource, theKey, theTable, theRID, theDate) VALUES (?, ?, ?, ?, ?, ?)");
    Transaction transaction;
    for (BillRow& r : rows) {
        if (r.status == BillStatus::Duplicate || r.status == BillStatus::MaybeDuplicate) {
            ++booked.duplicates;
            continue;
        }
        if (r.status == BillStatus::Ignored || r.kind == BillKind::None) {
            ++booked.ignored;
            // Seen, so the next bill that repeats it shows it as imported.
            Database::run(remember, { dm.book(), source, r.key, QString(), 0, r.entry.date });
            continue;
        }
        const RecordKind& kind
            = r.kind == BillKind::Income ? income : r.kind == BillKind::Expense ? expense : transfer;
        RecordValues values;
        values.date = r.entry.date;
        values.category = r.category;
        values.account = r.account;
        values.toAccount = r.toAccount;
        values.member = r.member;
        values.remark = r.remark;
        values.amount = QString::number(double(r.entry.cents) / 100.0, 'f', 2);
        if (Checked refused = saveNew(kind, values, dm, QStringLiteral("导入")))
            throw DbError(QStringLiteral("第%1行 %2账单没有导入。").arg(r.entry.line).arg(refused->message));
        Database::run(remember, { dm.book(), source, r.key, QString::fromLatin1(kind.table), values.id, r.entry.date });
        ++booked.booked;
        if (progress)
            progress(booked.booked, total);
    }
    transaction.commit();
    return booked;
}

QString billBookedMessage(const BillBooked& booked)
{
    return QStringLiteral("已导入 %1 条，重复 %2 条未导入，忽略 %3 条。")
        .arg(booked.booked)
        .arg(booked.duplicates)
        .arg(booked.ignored);
}

} // namespace zqb

