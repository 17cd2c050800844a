/*
 * Turns a bill file into dated entries in cents, in three stages that each work on the result of
 * the one before. First the file becomes a grid of trimmed texts with the file line of each row,
 * whether it was a CSV or a spreadsheet. Then the heading row is found, by known headings or by a
 * guess, and each field gets a column index, -1 meaning none. Last, the rows under the headings
 * are read into entries until a trailer row. Failures travel back as message texts in the results,
 * not as exceptions.
 */
#include "import/BillFile.h"

#include "import/SheetReader.h"

#include "store/Amount.h"
#include "store/TextLimits.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace zqb {

namespace {

// Shared by the byte, row and column limits, so the message does not say which one was reached.
const QString kTooBig = QStringLiteral("文件太大或已损坏，不能导入。");

// Headings compared without blanks: bank and web exports pad their cells.
QString bare(const QString& text)
{
    // Blanks go from the middle as well as the ends, so "交易 时间" and "交易时间" compare equal.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

} // namespace

// Decodes the whole text first, then walks it one character at a time with the open field, the
// open row and a quoted flag as its state. Nothing partial is returned: any limit or encoding
// failure gives an error and no table.
BillTableResult parseBillCsv(const QByteArray& bytes)
{
    if (bytes.size() > kBillMaxBytes)
        return { std::nullopt, kTooBig };
    QString text;
    QByteArray body = bytes;
    // Dropped before either decoder runs, so the mark cannot become part of the first cell and
    // spoil the match of a heading there.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The conversion happens in this assignment, because decode() only hands back a lazy
        // object. hasError() tells something only after it.
        text = utf8.decode(body);
        // UTF-8 has to be tried first. GBK text with Chinese in it is seldom valid UTF-8, while
        // UTF-8 bytes often pass as GB18030 and would come out as wrong characters without an
        // error.
        if (utf8.hasError()) {
            // Alipay's mobile bill and most bank exports are GBK.
            QStringDecoder gbk("GB18030");
            if (!gbk.isValid())
                return { std::nullopt, QStringLiteral("不能读取 GBK 编码的文件。") };
            text = gbk.decode(body);
            // A replacement character counts as a failure even if the decoder reports none, so a
            // half-readable name refuses the file instead of being imported.
            if (gbk.hasError() || text.contains(QChar::ReplacementCharacter))
                return { std::nullopt, QStringLiteral("文件的文字编码无法识别，账单没有导入。") };
        }
    }

    BillTable table;
    int line = 1, rowLine = 1; // the file's line now, and where the row began
    QStringList row;
    QString field;
    bool quoted = false;
    // The size is tested before the append, so a row may hold 64 fields and the 65th refuses the
    // file.
    const auto endField = [&]() -> bool {
        if (row.size() >= kBillMaxColumns)
            return false;
        row << field.trimmed();
        field.clear();
        return true;
    };
    // Closes the last field first, as no comma follows it. A row whose fields are all empty, such
    // as ",,,", is dropped and does not count towards the row limit, which is why the lines are
    // kept beside the rows.
    const auto endRow = [&]() -> bool {
        if (!endField())
            return false;
        const bool blank = std::all_of(row.cbegin(), row.cend(), [](const QString& f) { return f.isEmpty(); });
        if (!blank) {
            if (table.rows.size() >= kBillMaxRows)
                return false;
            table.rows << row;
            table.lines << rowLine;
        }
        row.clear();
        return true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one: "a""b" reads as a"b. The second one is stepped
                // over here, or it would close the field on the next turn.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counts the line but does not end the row. A CR LF pair inside quotes counts
                // once, since only the LF is looked at.
                line += c == QLatin1Char('\n');
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            // A quote opens a quoted field only when nothing but blanks came before it, and those
            // blanks are thrown away. A quote after other text, as in 5" pipe, is kept as an
            // ordinary character.
            field.clear();
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            if (!endField())
                return { std::nullopt, kTooBig };
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is one line end. Without the step over the LF it would end a second, empty row
            // and put every later line number out by one.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRow())
                return { std::nullopt, kTooBig };
            rowLine = ++line;
        } else {
            field += c;
        }
    }
    // Takes in a last row that has no line end. When the text does end with one, both are empty
    // here and no row is added.
    if (!field.isEmpty() || !row.isEmpty())
        if (!endRow())
            return { std::nullopt, kTooBig };
    if (table.rows.isEmpty())
        return { std::nullopt, QStringLiteral("文件中没有数据，账单没有导入。") };
    return { std::move(table), {} };
}

// The suffix alone picks the reader. Both ways end in the same kind of grid, so the later stages
// need not know where it came from.
BillTableResult readBillTable(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls") || suffix == QLatin1String("ods")) {
        SheetResult read = readSheetRows(path);
        if (!read.sheet)
            return { std::nullopt, read.error };
        BillTable table;
        for (qsizetype r = 0; r < read.sheet->rows.size(); ++r) {
            const QList<SheetCell>& cells = read.sheet->rows.at(r);
            // The same row and column limits as for a CSV, tested before the row is copied.
            if (cells.size() > kBillMaxColumns || table.rows.size() >= kBillMaxRows)
                return { std::nullopt, kTooBig };
            QStringList row;
            for (const SheetCell& cell : cells)
                row << cell.display().trimmed();
            table.rows << row;
            // Falls back to the position counted from 1 when the sheet has no line for this row.
            table.lines << read.sheet->lines.value(r, int(r) + 1);
        }
        if (table.rows.isEmpty())
            return { std::nullopt, QStringLiteral("文件中没有数据，账单没有导入。") };
        return { std::move(table), {} };
    }
    if (suffix != QLatin1String("csv"))
        return { std::nullopt, QStringLiteral("无法打开文件 %1，账单应是 CSV、xlsx 或 xls 文件。").arg(name) };
    // Refuses a large file before it is opened.
    if (info.size() > kBillMaxBytes)
        return { std::nullopt, kTooBig };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, QStringLiteral("无法打开文件 %1，它不存在或被其它程序占用！").arg(name) };
    // Asks for one byte more than the limit, so a file larger than its reported size reaches
    // parseBillCsv over the limit and is refused there, not silently cut short.
    const QByteArray bytes = file.read(kBillMaxBytes + 1);
    return parseBillCsv(bytes);
}

// Writes only the mapped columns, so date 0 and amount 5 give "date=0;amount=5". The names must
// stay the same as those in fromText, or a remembered mapping loses the column when it is read
// back.
QString BillColumns::toText() const
{
    const std::pair<const char*, int> parts[] = { { "date", date }, { "time", time }, { "type", type },
        { "counterparty", counterparty }, { "goods", goods }, { "direction", direction }, { "amount", amount },
        { "income", income }, { "expense", expense }, { "method", method }, { "status", status },
        { "number", number }, { "merchantNo", merchantNo }, { "remark", remark }, { "refunded", refunded } };
    QStringList out;
    for (const auto& [name, at] : parts)
        if (at >= 0)
            out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(at);
    return out.join(QLatin1Char(';'));
}

// Reads leniently: a part with an unknown name, no number, or an index outside 0 to 63 is skipped
// and its field stays at -1. If a name comes twice, the later one holds. The result may therefore
// lack a date or an amount, which usable() tells.
BillColumns BillColumns::fromText(const QString& text)
{
    BillColumns c;
    const QHash<QString, int BillColumns::*> fields { { QStringLiteral("date"), &BillColumns::date },
        { QStringLiteral("time"), &BillColumns::time }, { QStringLiteral("type"), &BillColumns::type },
        { QStringLiteral("counterparty"), &BillColumns::counterparty }, { QStringLiteral("goods"), &BillColumns::goods },
        { QStringLiteral("direction"), &BillColumns::direction }, { QStringLiteral("amount"), &BillColumns::amount },
        { QStringLiteral("income"), &BillColumns::income }, { QStringLiteral("expense"), &BillColumns::expense },
        { QStringLiteral("method"), &BillColumns::method }, { QStringLiteral("status"), &BillColumns::status },
        { QStringLiteral("number"), &BillColumns::number }, { QStringLiteral("merchantNo"), &BillColumns::merchantNo },
        { QStringLiteral("remark"), &BillColumns::remark }, { QStringLiteral("refunded"), &BillColumns::refunded } };
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        bool ok = false;
        const int at = kv.size() == 2 ? kv[1].toInt(&ok) : -1;
        if (ok && at >= 0 && at < kBillMaxColumns && fields.contains(kv[0]))
            c.*fields.value(kv[0]) = at;
    }
    return c;
}

// Depends on the text and the order of the headings but not on their blanks. A bank that renames
// or moves a column within the kept length gets a new key.
QString layoutKey(const QStringList& headings)
{
    QStringList names;
    for (const QString& h : headings)
        names << bare(h);
    return names.join(QLatin1Char('|')).left(kMaxBillRuleLength);
}

// Both Alipay exports share one key, so their rows count as the same source. A statement gets the
// first 16 hex digits of a SHA-256 over its layoutKey. The key stays with booked rows, so a change
// to bare(), to the separator or to the length cut would make the same layout look like a new
// source.
QString BillLayout::sourceKey() const
{
    switch (source) {
    case BillSource::WeChat:
        return QStringLiteral("微信");
    case BillSource::AlipayMobile:
    case BillSource::AlipayWeb:
        return QStringLiteral("支付宝");
    case BillSource::Statement:
        break;
    }
    // A bank's own layout: its headings name it.
    const QByteArray digest = QCryptographicHash::hash(layoutKey(headings).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("账单") + QString::fromLatin1(digest.toHex().left(16));
}

QString BillLayout::sourceName() const
{
    switch (source) {
    case BillSource::WeChat:
        return QStringLiteral("微信支付账单");
    case BillSource::AlipayMobile:
    case BillSource::AlipayWeb:
        return QStringLiteral("支付宝账单");
    case BillSource::Statement:
        break;
    }
    return QStringLiteral("银行账单");
}

namespace {

// Ties each heading to a member pointer, so recogniseBill can fill any field in one loop. The
// headings are compared whole with cells that went through bare(), so they must be written without
// blanks and with the exact brackets, half-width or full-width.
struct KnownLayout {
    BillSource source;
    // heading → the column it fills; every heading must be there.
    std::vector<std::pair<const char*, int BillColumns::*>> headings;
};

const std::vector<KnownLayout>& knownLayouts()
{
    static const std::vector<KnownLayout> all {
        { BillSource::WeChat,
            { { "交易时间", &BillColumns::date }, { "交易类型", &BillColumns::type },
                { "交易对方", &BillColumns::counterparty }, { "商品", &BillColumns::goods },
                { "收/支", &BillColumns::direction }, { "金额(元)", &BillColumns::amount },
                { "支付方式", &BillColumns::method }, { "当前状态", &BillColumns::status },
                { "交易单号", &BillColumns::number }, { "商户单号", &BillColumns::merchantNo },
                { "备注", &BillColumns::remark } } },
        { BillSource::AlipayMobile,
            { { "交易时间", &BillColumns::date }, { "交易分类", &BillColumns::type },
                { "交易对方", &BillColumns::counterparty }, { "商品说明", &BillColumns::goods },
                { "收/支", &BillColumns::direction }, { "金额", &BillColumns::amount },
                { "收/付款方式", &BillColumns::method }, { "交易状态", &BillColumns::status },
                { "交易订单号", &BillColumns::number }, { "商家订单号", &BillColumns::merchantNo },
                { "备注", &BillColumns::remark } } },
        { BillSource::AlipayWeb,
            { { "交易号", &BillColumns::number }, { "商家订单号", &BillColumns::merchantNo },
                { "交易创建时间", &BillColumns::date }, { "类型", &BillColumns::type },
                { "交易对方", &BillColumns::counterparty }, { "商品名称", &BillColumns::goods },
                { "金额（元）", &BillColumns::amount }, { "收/支", &BillColumns::direction },
                { "交易状态", &BillColumns::status }, { "成功退款（元）", &BillColumns::refunded },
                { "备注", &BillColumns::remark } } },
    };
    return all;
}

// The rows a heading can be in: bills put a header block of some twenty lines
// above their headings.
constexpr int kHeadingSearch = 60;

} // namespace

// Tries every known layout on each of the first rows and returns the first full match. Columns may
// stand in any order and extra ones do no harm, but one missing heading rules the layout out.
std::optional<BillLayout> recogniseBill(const BillTable& table)
{
    const int rows = std::min<int>(kHeadingSearch, int(table.rows.size()));
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QString& cell : table.rows.at(r))
            cells << bare(cell);
        for (const KnownLayout& known : knownLayouts()) {
            // Made anew for each attempt, so columns found in a partial match do not leak into the
            // next layout.
            BillLayout layout;
            layout.source = known.source;
            layout.headingRow = r;
            layout.headings = table.rows.at(r);
            bool all = true;
            for (const auto& [heading, field] : known.headings) {
                const int at = int(cells.indexOf(QString::fromUtf8(heading)));
                if (at < 0) {
                    all = false;
                    break;
                }
                layout.columns.*field = at;
            }
            if (all)
                return layout;
        }
    }
    return std::nullopt;
}

// Gives a layout for any table, even one where nothing fits. Columns that no heading suggests stay
// at -1, so the result need not be usable().
BillLayout guessStatement(const BillTable& table)
{
    BillLayout layout;
    layout.source = BillSource::Statement;
    const int rows = std::min<int>(kHeadingSearch, int(table.rows.size()));
    // The headings: the first row of three or more filled cells that names a
    // date or a time; else the first row of three or more filled cells.
    int fallback = -1;
    for (int r = 0; r < rows && layout.headingRow < 0; ++r) {
        const QStringList& cells = table.rows.at(r);
        const auto filled = std::count_if(cells.cbegin(), cells.cend(), [](const QString& c) { return !c.isEmpty(); });
        if (filled < 3)
            continue;
        if (fallback < 0)
            fallback = r;
        for (const QString& c : cells)
            if (c.contains(QStringLiteral("日期")) || c.contains(QStringLiteral("时间")))
                layout.headingRow = r;
    }
    // With no row of three filled cells the first row is taken. For an empty table value() then
    // gives an empty heading list.
    if (layout.headingRow < 0)
        layout.headingRow = std::max(fallback, 0);
    layout.headings = table.rows.value(layout.headingRow);
    struct Guess {
        int BillColumns::*field;
        QStringList words;
    };
    // The order matters, because a column can be taken only once. Income and expense come before
    // amount, since "收入金额" also contains "金额" and would otherwise be taken as the single amount.
    // Within a guess the fuller words come before the short ones they contain.
    const std::vector<Guess> guesses {
        { &BillColumns::date, { QStringLiteral("交易日期"), QStringLiteral("记账日期"), QStringLiteral("日期"), QStringLiteral("交易时间"), QStringLiteral("时间") } },
        { &BillColumns::income, { QStringLiteral("收入金额"), QStringLiteral("贷方金额"), QStringLiteral("存入金额"), QStringLiteral("收入") } },
        { &BillColumns::expense, { QStringLiteral("支出金额"), QStringLiteral("借方金额"), QStringLiteral("支取金额"), QStringLiteral("支出") } },
        { &BillColumns::amount, { QStringLiteral("交易金额"), QStringLiteral("发生额"), QStringLiteral("金额") } },
        { &BillColumns::direction, { QStringLiteral("收/支"), QStringLiteral("收支"), QStringLiteral("借贷") } },
        { &BillColumns::counterparty, { QStringLiteral("对方户名"), QStringLiteral("对方名称"), QStringLiteral("交易对方"), QStringLiteral("对方账户名") } },
        { &BillColumns::goods, { QStringLiteral("摘要"), QStringLiteral("交易摘要"), QStringLiteral("用途"), QStringLiteral("附言"), QStringLiteral("商品") } },
        { &BillColumns::remark, { QStringLiteral("备注") } },
        { &BillColumns::number, { QStringLiteral("交易流水号"), QStringLiteral("流水号"), QStringLiteral("凭证号"), QStringLiteral("交易单号") } },
    };
    QList<int> taken;
    for (const Guess& g : guesses) {
        // Words are the outer loop, so a better word beats a column further left: with "记账日期" in
        // column 0 and "交易日期" in column 1, the date goes to column 1.
        for (const QString& word : g.words) {
            int found = -1;
            for (int c = 0; c < int(layout.headings.size()) && found < 0; ++c)
                if (!taken.contains(c) && bare(layout.headings.at(c)).contains(word))
                    found = c;
            if (found >= 0) {
                layout.columns.*g.field = found;
                taken << found;
                break;
            }
        }
    }
    // Separate income and expense columns make a single amount column moot.
    if (layout.columns.income >= 0 && layout.columns.expense >= 0)
        layout.columns.amount = -1;
    return layout;
}

namespace {

struct DateTime {
    QString date, time;
};

// Reads "2024年3月5日 14:02" as "2024-03-05" and "14:02", and "20240305" as the same date with an
// empty time. The time stays as written, without padding. Only the compact form must match to the
// end, so a longer run of digits is not taken for a date.
std::optional<DateTime> dateTimeOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[\\sT]+(\\d{1,2}:\\d{2}(?::\\d{2})?))?"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:\\s+(\\d{1,2}:\\d{2}(?::\\d{2})?))?$"));
    QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The patterns check only the digits. A date such as 2024-02-30 is caught by QDate.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return DateTime { date.toString(QStringLiteral("yyyy-MM-dd")), m.captured(4) };
}

} // namespace

// "¥1,234.50" becomes "1234.50" and then 123450. A minus sign is kept, as it may be all that tells
// the direction. An empty text is no amount here, so a caller that allows empty cells must test
// for them first.
std::optional<qint64> billCents(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(',')).remove(QChar(0xFFE5)).remove(QChar(0x00A5)).remove(QLatin1Char('+'));
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<double> value = parseAmount(t);
    if (!value)
        return std::nullopt;
    return toCents(*value);
}

namespace {

// An unmapped column and a row that is too short both read as empty, so optional fields need no
// test of their own.
QString cell(const QStringList& row, int at)
{
    return at >= 0 ? row.value(at).trimmed() : QString();
}

// A line that follows the data: Alipay's dashes and totals, a bank's sums.
bool isTrailer(const QStringList& row)
{
    // Asked only about a row whose date does not read, to tell the end of the data from a bad row.
    // "共12笔" ends the bill, while a row with three or more filled cells and none of these openings
    // is an error.
    const QString first = row.value(0).trimmed();
    if (first.startsWith(QLatin1Char('-')) || first.startsWith(QLatin1Char('#')) || first.startsWith(QStringLiteral("—"))
        || first.startsWith(QStringLiteral("共")) || first.startsWith(QStringLiteral("合计"))
        || first.startsWith(QStringLiteral("导出")))
        return true;
    const auto filled = std::count_if(row.cbegin(), row.cend(), [](const QString& c) { return !c.trimmed().isEmpty(); });
    return filled < 3;
}

// "不计收支" contains both 收 and 支, so the neutral words must be tested before the others.
BillEntry::Direction directionOf(const QString& word)
{
    if (word.contains(QStringLiteral("不计")) || word == QStringLiteral("/") || word.isEmpty())
        return BillEntry::Neutral;
    if (word.contains(QStringLiteral("收")) || word.contains(QStringLiteral("入")) || word.contains(QStringLiteral("贷")))
        return BillEntry::In;
    if (word.contains(QStringLiteral("支")) || word.contains(QStringLiteral("出")) || word.contains(QStringLiteral("借")))
        return BillEntry::Out;
    return BillEntry::Neutral;
}

} // namespace

// All or nothing: the first bad date or amount clears the entries read so far and sets the error.
// A trailer ends the reading without an error, and whatever follows it is not looked at.
BillEntries readBillEntries(const BillTable& table, const BillLayout& layout)
{
    BillEntries out;
    const BillColumns& c = layout.columns;
    if (!c.usable()) {
        out.error = QStringLiteral("请选择 日期 与 金额 所在的列！");
        return out;
    }
    const QString dateHeading = bare(layout.headings.value(c.date));
    for (int r = layout.headingRow + 1; r < int(table.rows.size()); ++r) {
        const QStringList& row = table.rows.at(r);
        const int line = table.lineOf(r);
        const std::optional<DateTime> when = dateTimeOf(cell(row, c.date));
        if (!when) {
            if (isTrailer(row))
                break;
            out.error = QStringLiteral("第%1行 %2 不是日期！账单没有导入。").arg(line).arg(dateHeading);
            out.entries.clear();
            return out;
        }
        BillEntry e;
        e.line = line;
        e.date = when->date;
        // A time column of its own wins even where its cell is empty. Otherwise the time comes
        // from the date cell.
        e.time = c.time >= 0 ? cell(row, c.time) : when->time;
        e.type = cell(row, c.type);
        e.counterparty = cell(row, c.counterparty);
        e.goods = cell(row, c.goods);
        e.method = cell(row, c.method);
        e.status = cell(row, c.status);
        e.number = cell(row, c.number);
        e.merchantNo = cell(row, c.merchantNo);
        e.remark = cell(row, c.remark);
        e.refunded = cell(row, c.refunded);
        // Only sets the error and empties the list; the code that calls it must return by itself.
        const auto refuseAmount = [&](int at) {
            out.error = QStringLiteral("第%1行 %2 不是数字！账单没有导入。").arg(line).arg(bare(layout.headings.value(at)));
            out.entries.clear();
        };
        // A direction column decides where there is one, and the sign counts only without it:
        // -12.50 then becomes Out with 1250 cents.
        if (c.amount >= 0) {
            const std::optional<qint64> cents = billCents(cell(row, c.amount));
            if (!cents) {
                refuseAmount(c.amount);
                return out;
            }
            if (c.direction >= 0)
                e.direction = directionOf(cell(row, c.direction));
            else
                e.direction = *cents < 0 ? BillEntry::Out : BillEntry::In;
            e.cents = std::llabs(*cents);
        } else {
            // A bank's two columns: whichever holds an amount.
            const QString in = cell(row, c.income), outText = cell(row, c.expense);
            // An empty cell counts as 0 because a statement usually fills just one of the two, and
            // an unmapped column reads as empty too. Text that is no number still refuses the
            // bill. Empty income with "35.00" as expense gives Out with 3500 cents.
            const std::optional<qint64> inCents = in.isEmpty() ? std::optional<qint64>(0) : billCents(in);
            const std::optional<qint64> outCents = outText.isEmpty() ? std::optional<qint64>(0) : billCents(outText);
            if (!inCents) {
                refuseAmount(c.income);
                return out;
            }
            if (!outCents) {
                refuseAmount(c.expense);
                return out;
            }
            if (*inCents != 0) {
                e.direction = BillEntry::In;
                e.cents = std::llabs(*inCents);
            } else {
                e.direction = BillEntry::Out;
                e.cents = std::llabs(*outCents);
            }
        }
        // The web export leaves 收/支 empty on moves and says so in 资金状态.
        if (layout.source == BillSource::AlipayWeb && cell(row, c.direction).isEmpty())
            e.direction = BillEntry::Neutral;
        out.entries << e;
    }
    // A bill without a single entry is an error, so an empty error text also means there is
    // something to import.
    if (out.entries.isEmpty())
        out.error = QStringLiteral("账单中没有可以导入的交易。");
    return out;
}


} // namespace zqb
