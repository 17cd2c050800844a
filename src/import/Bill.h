#pragma once
// Bills downloaded from WeChat Pay, Alipay or a bank, booked in one step.
// A bill is read into a grid of texts, its layout recognised from its
// headings (or mapped by the user and remembered), every data row turned into
// an entry, and each entry previewed as the record it will be: kind, category
// by the book's rules, account, member, and whether it is new, a duplicate
// of a row booked before, or ignored. Booking goes through the ledger's one
// saveNew, all rows in one transaction.
#include "import/BillFile.h"
#include "store/BookState.h"
#include "store/DataModule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zqb {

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
BillBooked bookBill(const BillLayout& layout, QList<BillRow>& rows, DataModule& dm,
                    const std::function<void(int, int)>& progress = {});

// "已导入 3 条，重复 2 条未导入，忽略 1 条。"
QString billBookedMessage(const BillBooked& booked);

} // namespace zqb
