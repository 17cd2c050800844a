#pragma once
// A bill file as the import reads it: a CSV decoded as UTF-8 or GBK into a
// grid of texts within fixed limits, its layout told by its headings (WeChat
// Pay, Alipay's two exports) or guessed for a bank's statement, and its data
// rows read into entries up to the summary lines that follow them. QtCore
// only (the sheet reader for spreadsheets), so its fuzz target needs little.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
// A bill file: .csv, or the first sheet of an .xlsx, .xls or .ods through
// the bounded sheet reader.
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

// "¥12.50", "-1,234.00", "12.50 " in cents; nullopt for anything else.
std::optional<qint64> billCents(const QString& text);

} // namespace zqb
