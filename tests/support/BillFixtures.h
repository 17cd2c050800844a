/*
 * Builds complete bill exports in memory as bytes and can write them to a folder for a test that
 * needs a real file. Each bill function collects its lines as QString, joins them with CRLF and
 * encodes once at the end: WeChat to UTF-8, the others through gbk(). Cells pass through csvLine()
 * where a comma may occur; the web export joins its padded cells directly. The counts and sums
 * printed around the rows agree with them, so changing an amount or adding a row means changing
 * those lines too.
 */
#pragma once
// Bills in the layouts WeChat Pay, Alipay and a bank export, made up here
// (no real person's bill): the header block, the headings, the rows, and the
// summary lines after them.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>

namespace zqb::test {

// Joins cells into one CSV line without a line ending. A cell holding a comma or a quote is put in
// quotes with its own quotes doubled: 8,000.00 becomes "8,000.00" and a"b becomes "a""b". Line
// breaks inside a cell do not trigger quoting, so cells must not contain any.
inline QString csvLine(const QStringList& cells)
{
    QStringList out;
    // The cell is taken by value because replace() below changes it in place.
    for (QString c : cells) {
        if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')))
            c = QLatin1Char('"') + c.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        out << c;
    }
    return out.join(QLatin1Char(','));
}

// WeChat: UTF-8 with a byte-order mark, a 16-line header block.
inline QByteArray weChatBill()
{
    QStringList lines {
        QStringLiteral("微信支付账单明细,,,,,,,,,,"),
        QStringLiteral("微信昵称：[测试用户],,,,,,,,,,"),
        QStringLiteral("起始时间：[2024-05-01 00:00:00] 终止时间：[2024-05-31 23:59:59],,,,,,,,,,"),
        QStringLiteral("导出类型：[全部],,,,,,,,,,"),
        QStringLiteral("导出时间：[2024-06-01 10:00:00],,,,,,,,,,"),
        QString(),
        QStringLiteral("共7笔记录,,,,,,,,,,"),
        QStringLiteral("收入：2笔 220.00元,,,,,,,,,,"),
        QStringLiteral("支出：4笔 88.50元,,,,,,,,,,"),
        QStringLiteral("中性交易：1笔 50.00元,,,,,,,,,,"),
        QStringLiteral("注：,,,,,,,,,,"),
        QStringLiteral("1. 充值/提现/理财通购买/零钱通存取/信用卡还款等交易，将计入中性交易,,,,,,,,,,"),
        QStringLiteral("2. 本明细仅展示当前账单中的交易，不包括已删除的记录,,,,,,,,,,"),
        QStringLiteral("3. 本明细仅供个人对账使用,,,,,,,,,,"),
        QString(),
        QStringLiteral("----------------------微信支付账单明细列表--------------------,,,,,,,,,,"),
    };
    // Eleven headings; each row below has its cells in the same order, with "/" where there is no
    // value.
    lines << csvLine({ QStringLiteral("交易时间"), QStringLiteral("交易类型"), QStringLiteral("交易对方"),
                       QStringLiteral("商品"), QStringLiteral("收/支"), QStringLiteral("金额(元)"),
                       QStringLiteral("支付方式"), QStringLiteral("当前状态"), QStringLiteral("交易单号"),
                       QStringLiteral("商户单号"), QStringLiteral("备注") });
    // Each row shows a different case: a plain expense, a transfer received, a payment by bank
    // card, a withdrawal with "/" as its direction, a purchase and its refund sharing the merchant
    // number M005, and a closed payment. Amounts carry a ¥ sign and order numbers end in a tab, so
    // a reader has to strip both before it compares or converts them.
    const QList<QStringList> rows {
        { "2024-05-01 12:30:00", "商户消费", "美团", "美团外卖订单", "支出", "¥35.50", "零钱", "支付成功", "4200000001\t", "M001\t", "/" },
        { "2024-05-02 08:00:00", "转账", "张三", "/", "收入", "¥200.00", "/", "已存入零钱", "1000000002\t", "/", "/" },
        { "2024-05-03 09:00:00", "商户消费", "滴滴出行", "快车", "支出", "¥18.00", "招商银行(1234)", "支付成功", "4200000003\t", "M003\t", "/" },
        { "2024-05-04 10:00:00", "零钱提现", "招商银行(1234)", "/", "/", "¥50.00", "招商银行(1234)", "提现已到账", "1000000004\t", "/", "/" },
        { "2024-05-05 11:00:00", "商户消费", "某商店", "水杯", "支出", "¥20.00", "零钱", "已全额退款", "4200000005\t", "M005\t", "/" },
        { "2024-05-06 11:00:00", "商户消费-退款", "某商店", "水杯", "收入", "¥20.00", "零钱", "已全额退款", "5000000006\t", "M005\t", "/" },
        { "2024-05-07 18:00:00", "商户消费", "某超市", "牛奶", "支出", "¥15.00", "零钱", "交易关闭", "4200000007\t", "M007\t", "/" },
    };
    for (const QStringList& r : rows)
        lines << csvLine(r);
    // An empty line and then a closing note follow the last row: neither is a transaction.
    lines << QString() << QStringLiteral("本账单由系统导出，仅供参考,,,,,,,,,,");
    // The mark is put in front as raw bytes, after which the text is encoded. The last line gets
    // its CRLF here, since join() only puts one between lines.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Encodes text for the exports that are not UTF-8. GB18030 extends GBK, so the Chinese text used
// here gets its ordinary two-byte GBK codes.
inline QByteArray gbk(const QString& text)
{
    // QStringConverter has no enum value for this encoding, so it is asked for by name. encode()
    // returns a lazy object that still refers to the encoder; the conversion to QByteArray in the
    // return statement happens while the encoder is alive.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Alipay, mobile: GBK, a header block of 24 lines.
inline QByteArray alipayBill()
{
    QStringList lines;
    lines << QStringLiteral("------------------------------------------------------------------------------------");
    lines << QStringLiteral("导出信息：");
    lines << QStringLiteral("姓名：测试用户");
    lines << QStringLiteral("支付宝账户：test@example.com");
    lines << QStringLiteral("起始时间：[2024-06-01 00:00:00]    终止时间：[2024-06-30 23:59:59]");
    lines << QStringLiteral("导出交易类型：[全部]");
    lines << QStringLiteral("导出时间：[2024-07-01 09:00:00]");
    lines << QStringLiteral("共5笔记录");
    lines << QStringLiteral("收入：1笔 500.00元");
    lines << QStringLiteral("支出：2笔 131.00元");
    lines << QStringLiteral("不计收支：2笔 199.00元");
    // Numbers the notes 1 to 11. Changing the loop count moves the headings to another line.
    for (int i = 0; i < 11; ++i)
        lines << QStringLiteral("特别提示：本明细仅展示交易信息第%1条说明").arg(i + 1);
    lines << QStringLiteral("------------------------支付宝（中国）网络技术有限公司  电子客户回单------------------------");
    lines << QString();
    lines << csvLine({ QStringLiteral("交易时间"), QStringLiteral("交易分类"), QStringLiteral("交易对方"),
                       QStringLiteral("对方账号"), QStringLiteral("商品说明"), QStringLiteral("收/支"),
                       QStringLiteral("金额"), QStringLiteral("收/付款方式"), QStringLiteral("交易状态"),
                       QStringLiteral("交易订单号"), QStringLiteral("商家订单号"), QStringLiteral("备注") });
    // The third and fourth rows belong together: a closed purchase of 99.00 and its refund, with
    // the same merchant number T3 but different order numbers. The purchase still counts as
    // expense in the header, while the refund is in the group not counted. The second and fifth
    // rows have no merchant number at all.
    const QList<QStringList> rows {
        { "2024-06-01 11:00:00", "餐饮美食", "肯德基", "kfc***@example.com", "套餐", "支出", "32.00", "账户余额", "交易成功", "2024060100001\t", "T1\t", "" },
        { "2024-06-02 00:10:00", "投资理财", "余额宝", "/", "余额宝-自动转入", "不计收支", "100.00", "账户余额", "交易成功", "2024060200002\t", "", "" },
        { "2024-06-03 09:00:00", "日用百货", "某网店", "shop***@example.com", "衬衫", "支出", "99.00", "花呗", "交易关闭", "2024060300003\t", "T3\t", "" },
        { "2024-06-04 09:00:00", "退款", "某网店", "shop***@example.com", "退款-衬衫", "不计收支", "99.00", "花呗", "退款成功", "2024060400004\t", "T3\t", "" },
        { "2024-06-05 20:00:00", "转账红包", "李四", "li***@example.com", "转账", "收入", "500.00", "账户余额", "交易成功", "2024060500005\t", "", "" },
    };
    for (const QStringList& r : rows)
        lines << csvLine(r);
    return gbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Alipay, the older web export: GBK, padded cells, totals after the data.
inline QByteArray alipayWebBill()
{
    // Only four lines stand before the headings here, against 24 in the mobile export, so a reader
    // cannot skip a fixed number of lines for both.
    QStringList lines {
        QStringLiteral("支付宝交易记录明细查询"),
        QStringLiteral("账号:[test@example.com]"),
        QStringLiteral("起始日期:[2024-07-01 00:00:00]    终止日期:[2024-07-31 23:59:59]"),
        QStringLiteral("---------------------------------交易记录明细列表------------------------------------"),
    };
    const QStringList heads { "交易号", "商家订单号", "交易创建时间", "付款时间", "最近修改时间", "交易来源地", "类型",
                              "交易对方", "商品名称", "金额（元）", "收/支", "交易状态", "服务费（元）", "成功退款（元）",
                              "备注", "资金状态" };
    // Headings get trailing spaces, so a column is found by name only after trimming. They are
    // joined without csvLine(), which works because none of them contains an ASCII comma.
    QStringList padded;
    for (const QString& h : heads)
        padded << h + QStringLiteral("            ");
    lines << padded.join(QLatin1Char(','));
    // The second row has neither a payment time nor a direction; only its last cell marks it as a
    // movement of funds. The third was paid and later refunded in full: its amount and its refund
    // column both say 60.00.
    const QList<QStringList> rows {
        { "2024070110001\t", "W1\t", "2024-07-01 10:00:00", "2024-07-01 10:00:05", "2024-07-01 10:00:05", "其他（包括阿里巴巴和外部商家）", "即时到账交易", "某书店", "书", "45.00 ", "支出", "交易成功", "0.00 ", "0.00 ", "", "已支出" },
        { "2024070210002\t", "", "2024-07-02 10:00:00", "", "2024-07-02 10:00:00", "支付宝网站", "转账", "我的银行卡", "提现", "300.00 ", "", "交易成功", "0.00 ", "0.00 ", "", "资金转移" },
        { "2024070310003\t", "W3\t", "2024-07-03 10:00:00", "2024-07-03 10:00:05", "2024-07-04 10:00:05", "淘宝", "即时到账交易", "某网店", "鞋", "60.00 ", "支出", "交易成功", "0.00 ", "60.00 ", "", "已支出" },
    };
    for (const QStringList& r : rows) {
        QStringList cells;
        // The padding comes after whatever the cell already ends in, so an order number ends in a
        // tab and then spaces, and an empty cell consists of spaces alone.
        for (const QString& c : r)
            cells << c + QStringLiteral("   ");
        lines << cells.join(QLatin1Char(','));
    }
    lines << QStringLiteral("------------------------------------------------------------------------------------");
    lines << QStringLiteral("共3笔记录");
    lines << QStringLiteral("已收入:0笔,0.00元");
    lines << QStringLiteral("待收入:0笔,0.00元");
    // 45.00 + 60.00: the refund of the third row is not subtracted, and the 300.00 without a
    // direction is left out.
    lines << QStringLiteral("已支出:2笔,105.00元");
    lines << QStringLiteral("导出时间:[2024-08-01 09:00:00]    用户:test@example.com");
    return gbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A bank's own layout: two header lines, separate income and expense columns.
inline QByteArray bankBill()
{
    // Dates have no separators, and the side an amount stands on gives its direction, the other
    // cell being empty. The first income, 8,000.00, has a thousands comma and so comes out quoted,
    // while the closing row says 8000.00. That row has a word in the date column and repeats the
    // sums of both sides, so reading it as a transaction would count them twice. The balances fit
    // an opening balance of 1000.00: 9000.00, then 8879.50.
    QStringList lines {
        QStringLiteral("某银行借记卡交易明细"),
        QStringLiteral("卡号：6222********1234,,,,,,"),
        csvLine({ "交易日期", "摘要", "对方户名", "收入金额", "支出金额", "余额", "流水号" }),
        csvLine({ "20240801", "工资", "某公司", "8,000.00", "", "9000.00", "B001" }),
        csvLine({ "20240802", "消费", "某超市", "", "120.50", "8879.50", "B002" }),
        csvLine({ "合计", "", "", "8000.00", "120.50", "", "" }),
    };
    return gbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Writes the bytes as they are: without QIODevice::Text no line ending is translated, which would
// alter the CRLFs. An existing file of that name is replaced. The file is closed when the function
// returns, so the caller can open the path at once; the path is returned whether or not the open
// succeeded.
inline QString writeBill(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace zqb::test
