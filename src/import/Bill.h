#pragma once
// Bills downloaded from WeChat Pay, Alipay or a bank, booked in one step.
// A bill is read into a grid of texts, its layout recognised from its
// headings (or mapped by the user and remembered), every data row turned into
// an entry, and each entry previewed as the record it will be: kind, category
// by the book's rules, account, member, and whether it is new, a duplicate
// of a row booked before, or ignored. Booking goes through the ledger's one
// saveNew, all rows in one transaction.
#include "store/BookState.h"
#include "store/TfrmDM.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zqb {

// What a reader of an outside file may take at most.
inline constexpr qint64 kBillMaxBytes = 32 * 1024 * 1024;
inline constexpr int kBillMaxRows = 200000;
inline constexpr int kBillMaxColumns = 64;

struct BillTable {
    QList<QStringList> rows;
    QList<int> lines; // the file's line of each row, from 1 (blank lines are not rows)
    int lineOf(int row) const { return lines.value(row, row + 1); }
};

struct BillTableResult {
    std::optional<BillTable> table;
    QString error;
};

// A CSV bill: UTF-8 (with or without a byte-order mark) or GBK, told apart
// by whether the bytes are valid UTF-8. Quoted fields, "" inside quotes, and
// a tab or blanks around a field (bank exports pad them) are taken as they
// are; the fields are trimmed.
BillTableResult parseBillCsv(const QByteArray& bytes);
// A bill file; .csv for now, the other types through the sheet reader.
BillTableResult readBillTable(const QString& path);

enum class BillSource { WeChat, AlipayMobile, AlipayWeb, Statement };

// Which column holds what; -1 where the bill has none.
struct BillColumns {
    int date = -1, time = -1, type = -1, counterparty = -1, goods = -1, direction = -1, amount = -1;
    int income = -1, expense = -1, method = -1, status = -1, number = -1, merchantNo = -1, remark = -1;
    int refunded = -1; // the amount refunded, where a bill has such a column

    bool usable() const { return date >= 0 && (amount >= 0 || income >= 0 || expense >= 0); }
    // "date=0;amount=5;…": how a mapping is remembered.
    QString toText() const;
    static BillColumns fromText(const QString& text);
};

struct BillLayout {
    BillSource source = BillSource::Statement;
    int headingRow = -1; // index into BillTable::rows
    QStringList headings;
    BillColumns columns;
    // The name of the source kept with every booked row: "微信", "支付宝", or
    // for a statement a key of its headings.
    QString sourceKey() const;
    // "微信支付账单", "支付宝账单", "银行账单"
    QString sourceName() const;
};

// The known layouts by their headings; nullopt for any other file.
std::optional<BillLayout> recogniseBill(const BillTable& table);
// A statement of unknown layout: its heading row and the columns its
// headings suggest, for the user to confirm.
BillLayout guessStatement(const BillTable& table);
// The remembered key of a statement layout.
QString layoutKey(const QStringList& headings);

struct BillEntry {
    int line = 0; // the row's number in the file, from 1
    QString date; // "yyyy-mm-dd"
    QString time; // "hh:mm:ss" where the bill has one
    enum Direction { In, Out, Neutral } direction = Out;
    qint64 cents = 0; // not negative
    QString type, counterparty, goods, method, status, number, merchantNo, remark, refunded;
};

struct BillEntries {
    QList<BillEntry> entries;
    QString error; // names the first row that is not a money row of the layout
};

// The data rows under the headings, up to the summary lines a bill puts
// after them. A row whose date or amount does not read refuses the whole
// bill, naming its line.
BillEntries readBillEntries(const BillTable& table, const BillLayout& layout);

// A rule of the book: a text found in the counterparty or the goods gives
// the category of an income (kind "收入") or expense ("支出"); a text found in
// the payment method gives the account ("账户"); a layout's headings give
// its columns ("列").
struct BillRule {
    qint64 id = 0;
    QString kind, text, value;
};
QList<BillRule> billRules(const QString& book);
// Adds a rule or, for the same kind and text, replaces its value.
void saveBillRule(const QString& book, const QString& kind, const QString& text, const QString& value);
void removeBillRule(qint64 id);
std::optional<BillColumns> rememberedLayout(const QString& book, const QStringList& headings);

enum class BillKind { Income, Expense, Transfer, None };
enum class BillStatus { New, Duplicate, MaybeDuplicate, Ignored };
QString billKindWord(BillKind kind);     // 收入 支出 转账 不记账
QString billStatusWord(BillStatus status); // 新 重复 可能重复 忽略

struct BillSettings {
    QString account;         // the whole file's account: 微信零钱, a card …
    QString member;
    QString transferAccount; // the other side of moves between own accounts
};

struct BillRow {
    BillEntry entry;
    BillKind kind = BillKind::None;
    QString category, account, toAccount, member, remark;
    BillStatus status = BillStatus::New;
    QString reason; // why a row is ignored or a duplicate
    QString key;    // the transaction number, or date, time, amount and counterparty
    bool categoryByRule = false;
};

// Every entry as it will be booked, under the book's rules and what the book
// already holds.
QList<BillRow> previewBill(const BillLayout& layout, const QList<BillEntry>& entries, const BillSettings& settings,
                           const QList<BillRule>& rules, const BookState& state);

struct BillBooked {
    int booked = 0, duplicates = 0, ignored = 0;
};
// Books the rows marked 新 (and 可能重复 rows the user marked 新) through
// saveNew with the event "导入", each remembered with its source and key, in
// one transaction. A refusal of a row ends it with DbError naming the line;
// nothing is booked then. progress (done, total) after each booked row.
BillBooked bookBill(const BillLayout& layout, QList<BillRow>& rows, TfrmDM& dm,
                    const std::function<void(int, int)>& progress = {});

// "已导入 3 条，重复 2 条未导入，忽略 1 条。"
QString billBookedMessage(const BillBooked& booked);

} // namespace zqb
