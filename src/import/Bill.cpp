#include "import/Bill.h"

#include "ledger/Ledger.h"
#include "ledger/RecordKind.h"
#include "store/Amount.h"
#include "store/Database.h"
#include "store/TextLimits.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace zqb {

namespace {

const QString kTooBig = QStringLiteral("文件太大或已损坏，不能导入。");

// Headings compared without blanks: bank and web exports pad their cells.
QString bare(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

} // namespace

BillTableResult parseBillCsv(const QByteArray& bytes)
{
    if (bytes.size() > kBillMaxBytes)
        return { std::nullopt, kTooBig };
    QString text;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(body);
        if (utf8.hasError()) {
            // Alipay's mobile bill and most bank exports are GBK.
            QStringDecoder gbk("GB18030");
            if (!gbk.isValid())
                return { std::nullopt, QStringLiteral("不能读取 GBK 编码的文件。") };
            text = gbk.decode(body);
            if (gbk.hasError() || text.contains(QChar::ReplacementCharacter))
                return { std::nullopt, QStringLiteral("文件的文字编码无法识别，账单没有导入。") };
        }
    }

    BillTable table;
    int line = 1, rowLine = 1; // the file's line now, and where the row began
    QStringList row;
    QString field;
    bool quoted = false;
    const auto endField = [&]() -> bool {
        if (row.size() >= kBillMaxColumns)
            return false;
        row << field.trimmed();
        field.clear();
        return true;
    };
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
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                line += c == QLatin1Char('\n');
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            if (!endField())
                return { std::nullopt, kTooBig };
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRow())
                return { std::nullopt, kTooBig };
            rowLine = ++line;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        if (!endRow())
            return { std::nullopt, kTooBig };
    if (table.rows.isEmpty())
        return { std::nullopt, QStringLiteral("文件中没有数据，账单没有导入。") };
    return { std::move(table), {} };
}

BillTableResult readBillTable(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return { std::nullopt, QStringLiteral("无法打开文件 %1，账单请先另存为 CSV 文件再导入。").arg(name) };
    if (info.size() > kBillMaxBytes)
        return { std::nullopt, kTooBig };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, QStringLiteral("无法打开文件 %1，它不存在或被其它程序占用！").arg(name) };
    const QByteArray bytes = file.read(kBillMaxBytes + 1);
    return parseBillCsv(bytes);
}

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

QString layoutKey(const QStringList& headings)
{
    QStringList names;
    for (const QString& h : headings)
        names << bare(h);
    return names.join(QLatin1Char('|')).left(kMaxBillRuleLength);
}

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

std::optional<BillLayout> recogniseBill(const BillTable& table)
{
    const int rows = std::min<int>(kHeadingSearch, int(table.rows.size()));
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (const QString& cell : table.rows.at(r))
            cells << bare(cell);
        for (const KnownLayout& known : knownLayouts()) {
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
    if (layout.headingRow < 0)
        layout.headingRow = std::max(fallback, 0);
    layout.headings = table.rows.value(layout.headingRow);
    struct Guess {
        int BillColumns::*field;
        QStringList words;
    };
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

namespace {

struct DateTime {
    QString date, time;
};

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
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return DateTime { date.toString(QStringLiteral("yyyy-MM-dd")), m.captured(4) };
}

// "¥12.50", "-1,234.00", "12.50 " → cents; nullopt for anything else.
std::optional<qint64> centsOf(const QString& text)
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

QString cell(const QStringList& row, int at)
{
    return at >= 0 ? row.value(at).trimmed() : QString();
}

// A line that follows the data: Alipay's dashes and totals, a bank's sums.
bool isTrailer(const QStringList& row)
{
    const QString first = row.value(0).trimmed();
    if (first.startsWith(QLatin1Char('-')) || first.startsWith(QLatin1Char('#')) || first.startsWith(QStringLiteral("—"))
        || first.startsWith(QStringLiteral("共")) || first.startsWith(QStringLiteral("合计"))
        || first.startsWith(QStringLiteral("导出")))
        return true;
    const auto filled = std::count_if(row.cbegin(), row.cend(), [](const QString& c) { return !c.trimmed().isEmpty(); });
    return filled < 3;
}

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
        const auto refuseAmount = [&](int at) {
            out.error = QStringLiteral("第%1行 %2 不是数字！账单没有导入。").arg(line).arg(bare(layout.headings.value(at)));
            out.entries.clear();
        };
        if (c.amount >= 0) {
            const std::optional<qint64> cents = centsOf(cell(row, c.amount));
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
            const std::optional<qint64> inCents = in.isEmpty() ? std::optional<qint64>(0) : centsOf(in);
            const std::optional<qint64> outCents = outText.isEmpty() ? std::optional<qint64>(0) : centsOf(outText);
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
    if (out.entries.isEmpty())
        out.error = QStringLiteral("账单中没有可以导入的交易。");
    return out;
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
        const std::optional<qint64> refunded = centsOf(e.refunded);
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

    // Closed transactions, and refunds with the payment they undo.
    QSet<int> paired;
    for (int i = 0; i < int(rows.size()); ++i) {
        BillRow& r = rows[i];
        if (isClosed(r.entry)) {
            r.status = BillStatus::Ignored;
            r.reason = QStringLiteral("交易关闭");
            continue;
        }
        if (!isRefund(r.entry))
            continue;
        // The payment it undoes: the same order, or the same payee and amount.
        // Alipay closes a refunded payment, so a closed one pairs as well.
        for (int j = 0; j < int(rows.size()); ++j) {
            const BillEntry& p = rows[j].entry;
            if (j == i || paired.contains(j) || p.direction != BillEntry::Out)
                continue;
            const bool sameOrder = !r.entry.merchantNo.isEmpty() && r.entry.merchantNo != QStringLiteral("/")
                && p.merchantNo == r.entry.merchantNo;
            const bool samePayee = p.counterparty == r.entry.counterparty && p.cents == r.entry.cents;
            if (sameOrder || samePayee) {
                paired << i << j;
                r.status = BillStatus::Ignored;
                r.reason = QStringLiteral("退款，与原付款相抵");
                if (rows[j].status != BillStatus::Ignored) {
                    rows[j].status = BillStatus::Ignored;
                    rows[j].reason = QStringLiteral("已退款");
                }
                break;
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

namespace {

RecordKind bookingKind(const RecordKind& kind)
{
    RecordKind k = kind;
    k.countsUse = false;
    k.remarkGetsRoute = false;
    return k;
}

} // namespace

BillBooked bookBill(const BillLayout& layout, QList<BillRow>& rows, TfrmDM& dm,
                    const std::function<void(int, int)>& progress)
{
    static const RecordKind income = bookingKind(incomeKind());
    static const RecordKind expense = bookingKind(expenseKind());
    static const RecordKind transfer = bookingKind(transferKind());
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
