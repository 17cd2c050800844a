// The exported workbook is read back with orcus, a reader that is not ours;
// what orcus's model does not keep (page setup, footer) is read from the
// sheet's XML inside the zip.
#include "ScriptedSeams.h"
#include "SheetCells.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/ExcelReport.h"
#include "store/ListQuery.h"
#include "store/XlsxWriter.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <orcus/spreadsheet/styles.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/resource.h>

using namespace zqb;
namespace ss = orcus::spreadsheet;

// GoogleTest finds PrintTo through the namespace of its argument, so these overloads have to stand
// where Qt declares its classes. The macros open that namespace if Qt was built with one. Failed
// comparisons then print readable text.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(u'|').toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

// A message as the seams record it, title and text parted by a bar. The notice about a saved file,
// further down, is recorded without the leading #.
const QString kFailure = QStringLiteral("#竹桥宝记账软件|无法创建Xls文件，请确认是否安装EXCEL");

// Rows and columns count from 1, as the sheet names them.
using Sheet = test::SheetCells;

// Unpacks one part of the workbook and returns it as text. A part that is not found gives an empty
// string, which lets sheetCells() work on a workbook without a string table.
QString zipEntry(const QString& path, const char* entry)
{
    const QByteArray native = QFile::encodeName(path);
    orcus::zip_archive_stream_fd stream(native.constData());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> buf;
    if (!zip.read_file_entry(entry, buf))
        return {};
    // The buffer can end with a NUL that orcus adds; a caller that compares sizes or sums has to
    // chop it first.
    return QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

QString sheetXml(const QString& path)
{
    return zipEntry(path, "xl/worksheets/sheet1.xml");
}

// Every cell of the sheet that holds something, as "A3 s=2 text|日期" or
// "C3 s=4 <v>1234.5</v>": shared and inline strings both as their text.
QStringList sheetCells(const QString& path)
{
    // Cells refer to shared strings by position, so the list must keep the order of the table:
    // index 0 is the first entry.
    QStringList shared;
    const QRegularExpression item(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto m = item.globalMatch(zipEntry(path, "xl/sharedStrings.xml")); m.hasNext();)
        shared << m.next().captured(1);
    QStringList out;
    // The groups are the cell name, the style with its leading blank, the kind of text and the
    // content. A self-closed cell does not match and is passed over. The dot stops at a line
    // break, so a cell whose text contains one is missing from the result.
    const QRegularExpression cell(
        QStringLiteral("<c r=\"([A-Z]+\\d+)\"( s=\"\\d+\")?(?: t=\"(s|inlineStr)\")?>(.*?)</c>"));
    const QRegularExpression inlineText(QStringLiteral("^<is><t[^>]*>(.*)</t></is>$"));
    const QRegularExpression value(QStringLiteral("^<v>(.*)</v>$"));
    for (auto m = cell.globalMatch(sheetXml(path)); m.hasNext();) {
        const auto c = m.next();
        QString content = c.captured(4);
        // Here the content is an index, so <v>3</v> stands for the fourth shared string. Cells of
        // neither text kind keep their <v> element as it is.
        if (c.captured(3) == QLatin1String("s"))
            content = QStringLiteral("text|") + shared.value(value.match(content).captured(1).toInt());
        else if (c.captured(3) == QLatin1String("inlineStr"))
            content = QStringLiteral("text|") + inlineText.match(content).captured(1);
        out << c.captured(1) + c.captured(2) + QLatin1Char(' ') + content;
    }
    return out;
}

// The income list of a window: a date, two amounts and a remark.
ExcelReport incomeReport()
{
    ExcelReport r;
    r.book = QStringLiteral("我家账簿");
    r.word = QStringLiteral("收入表");
    r.range = std::pair { QDate(2026, 1, 1), QDate(2026, 12, 20) };
    r.columns = { { QStringLiteral("日期"), 10 }, { QStringLiteral("金额"), 10, ExcelKind::Amount },
        { QStringLiteral("已还金额"), 12, ExcelKind::Amount }, { QStringLiteral("备注"), 56 } };
    // The fields are texts as a list shows them, so the first amount carries a grouping comma that
    // has to go before it becomes a number. The remark 2024 looks like a number but belongs to a
    // text column.
    r.rows = { { QStringLiteral("2026-01-05"), QStringLiteral("1,234.50"), QStringLiteral("0"),
                   QStringLiteral("2024") },
        { QStringLiteral("2026-02-01"), QStringLiteral("20"), QStringLiteral("5.25"), QString() },
        { QStringLiteral("2026-03-09"), QStringLiteral("0.10"), QStringLiteral("-1.5"), QStringLiteral("奖金") } };
    // Columns count from 1 with the leading 序号 column included, so 3 and 4 are the two amounts.
    // The rows must be filled in before this call. The sums are 1234.5 + 20 + 0.1 = 1254.6 and 0 +
    // 5.25 - 1.5 = 3.75.
    r.totals = excelCountAndSums(r, { 3, 4 });
    r.page = ExcelPageSetup::landscape();
    // The ampersand in the address is there for the footer, where it needs escaping twice.
    r.footerAddress = QStringLiteral("https://zqb.example/a&b");
    return r;
}

// Gives each test a folder of its own, which is removed with its contents when the test ends.
class ExcelReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExcelReportTest, WritesTheReportLayout)
{
    const QString path = writeExcelReport(incomeReport(), dir.path());
    ASSERT_TRUE(QFileInfo::exists(path));
    const Sheet book(path);

    // The title covers the four report columns plus the number column in front of them.
    EXPECT_EQ(book.merge(1, 1), QStringLiteral("A1:E1"));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("我家账簿-收入表（2026-01-01至2026-12-20）"));
    EXPECT_EQ(book.font(1, 1).name, "宋体");
    EXPECT_EQ(book.font(1, 1).size, 16);
    EXPECT_TRUE(book.font(1, 1).bold);
    for (int row : { 1, 2 }) {
        EXPECT_EQ(book.format(row, 1).hor_align, ss::hor_alignment_t::center) << row;
        EXPECT_EQ(book.format(row, 1).ver_align, ss::ver_alignment_t::middle) << row;
    }

    EXPECT_EQ(book.row(2, 5), (QStringList { "序号", "日期", "金额", "已还金额", "备注" }));
    EXPECT_EQ(book.font(2, 3).size, 12);
    EXPECT_FALSE(book.font(2, 3).bold);

    EXPECT_EQ(book.row(3, 5), (QStringList { "1", "2026-01-05", "1234.5", "0", "2024" }));
    EXPECT_EQ(book.row(4, 5), (QStringList { "2", "2026-02-01", "20", "5.25", "" }));
    EXPECT_EQ(book.row(5, 5), (QStringList { "3", "2026-03-09", "0.1", "-1.5", "奖金" }));
    EXPECT_EQ(book.row(6, 5), (QStringList { "合计", "3", "1254.6", "3.75", "" }));
    // Row 6 holds the totals. Its first cell is the word 合计 and its second the numeric count, the
    // reverse of a data row, so both checks are waived here and made separately below.
    for (int row = 3; row <= 6; ++row) {
        EXPECT_TRUE(book.isNumber(row, 1) || row == 6) << row;
        EXPECT_TRUE(book.isText(row, 2) || row == 6) << "dates stay text, row " << row;
        EXPECT_TRUE(book.isNumber(row, 3)) << row;
        EXPECT_TRUE(book.isNumber(row, 4)) << row;
        EXPECT_EQ(book.numberFormat(row, 3), QStringLiteral("#,##0.00")) << row;
    }
    EXPECT_TRUE(book.isText(3, 5)) << "a remark that looks like a number stays text";
    EXPECT_TRUE(book.isText(6, 1));
    EXPECT_TRUE(book.isNumber(6, 2)) << "the count";

    // Borders run from the head row to the totals row. The title, the row below the table and the
    // column to its right stay bare.
    for (int row = 2; row <= 6; ++row) {
        for (int col = 1; col <= 5; ++col)
            EXPECT_TRUE(book.boxed(row, col)) << "row " << row << " col " << col;
    }
    EXPECT_TRUE(book.borderless(1, 1));
    EXPECT_TRUE(book.borderless(7, 1));
    EXPECT_TRUE(book.borderless(3, 6));

    // The first width is that of the number column, the others are those given in incomeReport().
    // A difference of less than one unit is accepted.
    const QList<double> widths { 4, 10, 10, 12, 56 };
    for (int col = 1; col <= widths.size(); ++col)
        EXPECT_NEAR(book.width(col), widths[col - 1], 1.0) << col;
}

TEST_F(ExcelReportTest, PageSetupAndFooter)
{
    struct Case {
        const char* name;
        ExcelPageSetup page;
        QStringList present, absent;
    };
    // In a footer a single & starts a code such as &P for the page, so an & in the address must be
    // doubled. Each & is then escaped for XML, which turns a&b into a&amp;&amp;b.
    const QString footer
        = QStringLiteral("<oddFooter>&amp;C竹桥宝 https://zqb.example/a&amp;&amp;b 共&amp;N页，第&amp;P页</oddFooter>");
    // 42.857142857142854 pt and 51.42857142857143 pt, in inches.
    const QString margins15 = QStringLiteral(
        "<pageMargins left=\"0.5952380952380952\" right=\"0.5952380952380952\" top=\"0.5952380952380952\" "
        "bottom=\"0.5952380952380952\"");
    // Only the bottom margin differs from the other defaults: 51.42857142857143 / 72 =
    // 0.7142857142857143.
    const QString bottom18
        = QStringLiteral("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.7142857142857143\"");
    const QList<Case> cases {
        { "landscape", ExcelPageSetup::landscape(), { margins15, "orientation=\"landscape\"" }, { "portrait" } },
        { "bottom margin", ExcelPageSetup::bottomMargin(), { bottom18 }, { "orientation=" } },
        { "landscape only", ExcelPageSetup::landscapeOnly(),
            { "orientation=\"landscape\"", "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\"" },
            {} },
        { "portrait", ExcelPageSetup::portrait(), { margins15, "orientation=\"portrait\"" }, { "landscape" } },
    };
    for (const Case& c : cases) {
        ExcelReport report = incomeReport();
        report.page = c.page;
        const QString xml = sheetXml(writeExcelReport(report, dir.path()));
        EXPECT_TRUE(xml.contains(footer)) << c.name << "\n" << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"A1:E1\"/>"))) << c.name;
        for (const QString& s : c.present)
            EXPECT_TRUE(xml.contains(s)) << c.name << ": " << s.toStdString() << "\n" << xml.toStdString();
        // The absent texts catch a setup that writes too much, such as an orientation where only a
        // margin was asked for.
        for (const QString& s : c.absent)
            EXPECT_FALSE(xml.contains(s)) << c.name << ": " << s.toStdString();
    }
}

TEST_F(ExcelReportTest, SectionsPlainSheetAndTheBoldHeads)
{
    // Two labelled tables, the second not numbered with its first cell over A:C.
    ExcelReport r;
    r.book = QStringLiteral("家");
    r.word = QStringLiteral("-收支统计表");
    r.label = QStringLiteral("收入");
    r.columns = { { QStringLiteral("收入类别"), 40 }, { QStringLiteral("笔数"), 10, ExcelKind::Count },
        { QStringLiteral("金额"), 10, ExcelKind::Amount }, { QStringLiteral("所占比例"), 10 } };
    r.rows = { { QStringLiteral("工资"), QStringLiteral("2"), QStringLiteral("300"), QStringLiteral("100.00%") } };
    // These totals are given as ready texts. The word 合计 is not among them: it goes into the
    // number column, so the list has one entry for each report column.
    r.totals = QStringList { QString(), QStringLiteral("2"), QStringLiteral("300.00"), QString() };
    ExcelTable balance;
    balance.label = QStringLiteral("结余");
    balance.numbered = false;
    // Without a number column the first cell spans A to C, and the two others land in D and E.
    // Both tables thus end at the same column.
    balance.firstSpan = 3;
    balance.columns
        = { { QString() }, { QStringLiteral("支出减收入"), 0, ExcelKind::Number }, { QStringLiteral("支出占收入") } };
    balance.rows = { { QString(), QStringLiteral("300"), QStringLiteral("0") } };
    r.moreTables = { balance };
    r.page = ExcelPageSetup::bottomMargin();

    {
        // Row by row the sheet holds the title (1), the label, head, record and totals of the
        // first table (2 to 5), an empty row (6), then the label, head and record of the second
        // table (7 to 9).
        const Sheet book(writeExcelReport(r, dir.path()));
        // No range is set, so the title has no bracketed dates, and the dash that the word brings
        // along is not doubled.
        EXPECT_EQ(book.text(1, 1), QStringLiteral("家-收支统计表"));
        EXPECT_EQ(book.merge(2, 1), QStringLiteral("A2:E2"));
        EXPECT_EQ(book.text(2, 1), QStringLiteral("收入"));
        EXPECT_TRUE(book.borderless(2, 1)) << "label rows are not bordered";
        EXPECT_EQ(book.font(2, 1).size, 12);
        EXPECT_EQ(book.row(3, 5), (QStringList { "序号", "收入类别", "笔数", "金额", "所占比例" }));
        EXPECT_EQ(book.row(4, 5), (QStringList { "1", "工资", "2", "300", "100.00%" }));
        EXPECT_TRUE(book.isNumber(4, 3));
        EXPECT_TRUE(book.isText(4, 5));
        EXPECT_EQ(book.row(5, 5), (QStringList { "合计", "", "2", "300", "" }));
        EXPECT_TRUE(book.boxed(5, 5));
        EXPECT_TRUE(book.borderless(6, 1)) << "one empty row between tables";
        EXPECT_EQ(book.text(7, 1), QStringLiteral("结余"));
        EXPECT_EQ(book.merge(8, 1), QStringLiteral("A8:C8"));
        EXPECT_EQ(book.row(8, 5), (QStringList { "", "", "", "支出减收入", "支出占收入" }));
        // Asked for an inner cell of the span, merge() still names the whole range.
        EXPECT_EQ(book.merge(9, 2), QStringLiteral("A9:C9"));
        EXPECT_TRUE(book.isNumber(9, 4));
        EXPECT_EQ(book.number(9, 4), 300);
        EXPECT_TRUE(book.isText(9, 5));
        EXPECT_TRUE(book.boxed(9, 5));
        // B8 is hidden under the merged cell but needs its own border, or the frame around A8:C8
        // would have gaps.
        EXPECT_TRUE(book.boxed(8, 2));
    }

    ExcelReport plain = incomeReport();
    // A plain sheet keeps the same texts in the same cells and drops the title's merge and bold
    // type and the borders.
    plain.plain = true;
    {
        const Sheet book(writeExcelReport(plain, dir.path()));
        EXPECT_EQ(book.merge(1, 1), QString());
        EXPECT_EQ(book.text(1, 1), QStringLiteral("我家账簿-收入表（2026-01-01至2026-12-20）"));
        EXPECT_FALSE(book.font(1, 1).bold);
        EXPECT_EQ(book.row(6, 5), (QStringList { "合计", "3", "1254.6", "3.75", "" }));
        EXPECT_TRUE(book.borderless(3, 2));
    }

    ExcelReport bold = incomeReport();
    bold.boldHeads = true;
    {
        const Sheet book(writeExcelReport(bold, dir.path()));
        EXPECT_TRUE(book.font(2, 4).bold);
        // The bold type must end with the head row; the records below keep the normal weight.
        EXPECT_FALSE(book.font(3, 4).bold);
    }
}

TEST_F(ExcelReportTest, FileNameIsReadableAndNeverReused)
{
    ExcelReport r = incomeReport();
    r.book = QStringLiteral("我/家:账*簿");
    // Neither level of this folder exists yet, so the export has to make both.
    const QString first = writeExcelReport(r, dir.path() + QStringLiteral("/new/folder"));
    const QString second = writeExcelReport(r, dir.path() + QStringLiteral("/new/folder"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(dir.path() + QStringLiteral("/new/folder")).absolutePath());
    // The characters / : * each become an underscore. The time in the name is exact to the second,
    // so two exports within one second need a suffix to differ; the test therefore accepts a name
    // with or without it.
    EXPECT_TRUE(QFileInfo(first).fileName().contains(
        QRegularExpression(QStringLiteral("^我_家_账_簿-收入表-\\d{8}-\\d{6}(-2)?\\.xlsx$"))))
        << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
}

namespace {
// A SQL-like model: rows come in batches of two, headers are the captions.
class BatchModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return m_loaded; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // A cell's text names its place: column 2 of row 4 is "c4". A mixed-up row or column shows
        // at once in the comparison.
        return QStringLiteral("%1%2").arg(QChar(u'a' + index.column())).arg(index.row());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QStringList { "账薄名称", "日期", "金额" }.value(section);
    }
    // Five rows in all arrive in batches of 2, 2 and 1; before the first fetch the model reports
    // none.
    bool canFetchMore(const QModelIndex&) const override { return m_loaded < 5; }
    void fetchMore(const QModelIndex&) override
    {
        const int more = std::min(2, 5 - m_loaded);
        // beginInsertRows takes the last index inclusively, hence the - 1: with 2 rows loaded and
        // 2 more to come it gets 2 and 3. The count may change only between the begin and end
        // calls.
        beginInsertRows({}, m_loaded, m_loaded + more - 1);
        m_loaded += more;
        endInsertRows();
    }

private:
    int m_loaded = 0;
};
} // namespace

TEST(ExcelRows, TakesEveryRowByCaption)
{
    BatchModel model;
    // The captions are in another order than the model's columns, and 备注 is not a column of the
    // model: its field comes back empty instead of shifting the others.
    const QList<QStringList> rows = excelRows(model, QStringList { "金额", "日期", "备注" });
    // Taking only the rows loaded at the start would give none, so the function has to fetch until
    // the model has no more.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList { "c0", "b0", "" }));
    EXPECT_EQ(rows[4], (QStringList { "c4", "b4", "" }));
}

TEST_F(ExcelReportTest, ExportOpensTheWorkbookOrSaysWhereItIs)
{
    test::ScriptedSeams seams;
    // One seams object plays both parts, the shell that opens the file and the place where
    // messages go.
    ASSERT_TRUE(exportExcel(incomeReport(), seams, seams, dir.path()));
    ASSERT_EQ(seams.urls.size(), 1);
    const QUrl url(seams.urls[0]);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A folder that cannot be made: below an ordinary file.
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    test::ScriptedSeams failing;
    // exportExcel() turns the failure into a message and a false result, while writeExcelReport(),
    // called below with the same folder, lets the error out as an exception.
    EXPECT_FALSE(exportExcel(incomeReport(), failing, failing, file.fileName() + QStringLiteral("/sub")));
    EXPECT_EQ(failing.messages, QStringList { kFailure });
    EXPECT_TRUE(failing.urls.isEmpty());
    EXPECT_THROW(writeExcelReport(incomeReport(), file.fileName() + QStringLiteral("/sub")), DbError);

    // No program to open it: the file was written, and the user learns where.
    struct NoSpreadsheet : Shell {
        bool openUrl(const QString&) override { return false; }
        bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
    } shell;
    test::ScriptedSeams messages;
    const QString folder = dir.filePath(QStringLiteral("unopened"));
    // The result says whether the workbook was written, so it is true even though opening it
    // failed.
    EXPECT_TRUE(exportExcel(incomeReport(), shell, messages, folder));
    // The file name contains the time of the export, so the test looks it up in the folder rather
    // than predicting it.
    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(written[0]));
    EXPECT_EQ(messages.messages,
        QStringList { QStringLiteral("竹桥宝记账软件|Excel文件已保存为：\n%1\n本机没有能打开它的电子表格程序，请另行打开该文件。").arg(path) });
}

TEST_F(ExcelReportTest, ExportsAreTheUsersAlone)
{
    // A folder made for the export, one that others could read, and the
    // default one: each ends closed to others, each file readable by the user
    // alone, nothing of the library's scratch files left beside it.
    QDir(dir.path()).mkdir(QStringLiteral("open"));
    // Others may list and enter this folder, so the export must narrow the rights of a folder it
    // finds, not just of one it makes.
    QFile::setPermissions(dir.filePath(QStringLiteral("open")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The three rows of incomeReport() and kStreamedRows more exceed the limit for held strings,
    // so both ways of writing a sheet are checked for their file rights.
    ExcelReport big = incomeReport();
    for (int i = 0; i < int(kStreamedRows); ++i)
        big.rows << big.rows.at(i % 3);
    const QFile::Permissions ownerDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : { dir.filePath(QStringLiteral("made/here")), dir.filePath(QStringLiteral("open")) }) {
        for (const ExcelReport& report : { incomeReport(), big }) {
            const QString path = writeExcelReport(report, folder);
            // Qt reports the rights of the current user in the User flags besides the stored owner
            // bits. They are masked out, so what remains is owner, group and others; a group bit
            // would fail the comparison too.
            EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                QFile::ReadOwner | QFile::WriteOwner)
                << path.toStdString();
            EXPECT_EQ(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), ownerDir)
                << folder.toStdString();
        }
        // Exactly the two reports are there, hidden entries counted; a scratch file left behind
        // would make it three.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2)
            << folder.toStdString();
    }
    EXPECT_TRUE(excelExportFolder().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)))
        << excelExportFolder().toStdString();
    // Not a folder of the shared temporary one, where others could make it first.
    EXPECT_NE(QFileInfo(excelExportFolder()).dir().absolutePath(), QDir(QDir::tempPath()).absolutePath());

    // A link where the folder should be is not followed.
    const QString link = dir.filePath(QStringLiteral("link"));
    // The link points to a folder the loop above has already narrowed to the owner, so the rights
    // of the target cannot be the reason for the refusal.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("open")), link));
    EXPECT_THROW(writeExcelReport(incomeReport(), link), DbError);
}

namespace {
// Records handed over one at a time; fails after `failAfter` of them.
class CountingSource : public ExcelRowSource {
public:
    // With the default of -1 the source does not fail, because m_next starts at 0 and only grows.
    // Of the layout only the columns are used, to set up the totals of sheet columns 3 and 4.
    CountingSource(QList<QStringList> rows, const ExcelTable& layout, int failAfter = -1)
        : m_rows(std::move(rows))
        , m_totals(layout.columns, { 3, 4 })
        , m_failAfter(failAfter)
    {
    }
    qint64 expected() const override { return m_rows.size(); }
    bool next(QStringList& record) override
    {
        // This test comes before the one for the end, so a failAfter equal to the number of
        // records also throws instead of ending normally.
        if (m_next == m_failAfter)
            throw DbError(QStringLiteral("database disk image is malformed"));
        if (m_next >= m_rows.size())
            return false;
        record = m_rows.at(m_next++);
        // Each record is added as it passes, so totals() is complete only once next() has returned
        // false. The writer must ask for the totals after the last record.
        m_totals.add(record);
        return true;
    }
    std::optional<QStringList> totals() const override { return m_totals.texts(); }

private:
    QList<QStringList> m_rows;
    ExcelTotals m_totals;
    int m_failAfter;
    int m_next = 0;
};
} // namespace

TEST_F(ExcelReportTest, StreamedRecordsGiveTheSameSheet)
{
    // The same long report from held rows and from a source: cell for cell
    // the same sheet, the long one written row by row (inline strings).
    ExcelReport held = incomeReport();
    // Stops at kStreamedRows + 1 records, the smallest number that is written row by row. The
    // generated rows follow the three of incomeReport().
    for (int i = 0; held.rows.size() <= kStreamedRows; ++i)
        held.rows << QStringList { QStringLiteral("2026-04-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            QString::number(i) + QStringLiteral(".25"), QStringLiteral("1"), QStringLiteral("第%1笔").arg(i) };
    held.totals = excelCountAndSums(held, { 3, 4 });
    ExcelReport streamed = held;
    // The source takes its copy of the rows before they are cleared below. After that the streamed
    // report can get records and totals from the source alone.
    streamed.source = std::make_shared<CountingSource>(held.rows, held);
    streamed.rows.clear();
    streamed.totals.reset();

    QList<std::pair<qint64, qint64>> told;
    const QString heldPath = writeExcelReport(held, dir.path());
    const QString streamedPath = writeExcelReport(
        streamed, dir.path(), [&](qint64 written, qint64 total) { told << std::pair { written, total }; });
    EXPECT_TRUE(sheetXml(streamedPath).contains(QStringLiteral("t=\"inlineStr\"")));
    const QStringList cells = sheetCells(heldPath);
    // A record fills its number, date, two amounts and, in nearly all rows, the remark, so a
    // correct reading finds more than four cells for each. This guards against comparing two empty
    // lists.
    EXPECT_GT(cells.size(), held.rows.size() * 4);
    // The remark 第4997笔 has i = 4997. Before it come 3 fixed rows and 4997 generated ones, so it
    // is record 5001; title and head take two rows, which puts it in row 5003, with remarks in
    // column E.
    EXPECT_EQ(cells.filter(QStringLiteral("text|第4997笔")).value(0).section(u' ', 0, 0), QStringLiteral("E5003"));
    EXPECT_EQ(cells, sheetCells(streamedPath));
    // Page setup, footer, merges and widths: the sheet around the cells.
    const auto frame = [](QString xml) { return xml.remove(QRegularExpression(QStringLiteral("<sheetData>.*</sheetData>"))); };
    EXPECT_EQ(frame(sheetXml(heldPath)), frame(sheetXml(streamedPath)));
    ASSERT_FALSE(told.isEmpty());
    // The last progress report must state that all records are written, so that a display of it
    // ends at the full count.
    EXPECT_EQ(told.back(), (std::pair<qint64, qint64> { held.rows.size(), held.rows.size() }));

    // A source that fails half-way: no file is left, the error goes on.
    ExcelReport failing = streamed;
    // The source hands over 4000 records and throws on the next call, when part of the sheet has
    // already been produced.
    failing.source = std::make_shared<CountingSource>(held.rows, held, 4000);
    const QString folder = dir.filePath(QStringLiteral("failing"));
    EXPECT_THROW(writeExcelReport(failing, folder), DbError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

namespace {
// A long report: more records than a short one holds, each remark its own.
ExcelReport longReport()
{
    ExcelReport r = incomeReport();
    // One record more than kStreamedRows selects inline strings. The varied remarks also compress
    // less well than repeated ones, which helps the file outgrow the 16 KiB limit set in a later
    // test.
    for (int i = 0; r.rows.size() <= kStreamedRows; ++i)
        r.rows << QStringList { QStringLiteral("2026-05-01"), QString::number(i), QString(),
            QStringLiteral("第%1笔 %2").arg(i).arg(i * 7919 % 100003) };
    r.totals = excelCountAndSums(r, { 3, 4 });
    return r;
}

// Zip stores numbers with the lowest byte first, so this reads from the highest byte down: 50 4b
// 05 06 becomes 0x06054b50. At most 4 bytes fit the result.
quint32 le(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The CRC-32 that zip uses, computed bit by bit with the reflected polynomial: the register starts
// with all ones and is inverted at the end. Having it here keeps the check apart from the sums the
// writer stored.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}
} // namespace

TEST_F(ExcelReportTest, EveryPartIsWholeNamedAndRelated)
{
    // What a spreadsheet program checks before it reads a cell: each part's
    // sum and sizes, the same in its own header and in the directory; a
    // content type for each part; each relationship's target present.
    for (const ExcelReport& report : { incomeReport(), longReport() }) {
        const QString path = writeExcelReport(report, dir.path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray zip = file.readAll();
        // The record that ends an archive is 22 bytes long when no comment follows it, so it
        // starts that far from the end. The signature check below would fail if a comment were
        // present.
        const qsizetype end = zip.size() - 22;
        ASSERT_EQ(le(zip, end, 4), 0x06054b50u);
        // At offset 16 the end record tells where the directory begins, and at offset 10 how many
        // entries it has.
        qsizetype at = le(zip, end + 16, 4);
        QStringList parts;
        for (quint32 i = 0; i < le(zip, end + 10, 2); ++i) {
            ASSERT_EQ(le(zip, at, 4), 0x02014b50u);
            // A directory entry has 46 fixed bytes before the name. The length of the name is at
            // offset 28, and offset 42 points to the part's own header.
            const QByteArray name = zip.mid(at + 46, le(zip, at + 28, 2));
            const qsizetype local = le(zip, at + 42, 4);
            ASSERT_EQ(le(zip, local, 4), 0x04034b50u) << name.constData();
            EXPECT_EQ(zip.mid(local + 30, le(zip, local + 26, 2)), name);
            // Twelve bytes hold the CRC, the packed size and the full size, at offset 14 in the
            // part's header and 16 in the directory. They would differ if the header left them at
            // zero and gave them after the data.
            EXPECT_EQ(zip.mid(local + 14, 12), zip.mid(at + 16, 12)) << "sum and sizes of " << name.constData();
            QByteArray content = zipEntry(path, name.constData()).toUtf8();
            content.chop(content.endsWith('\0') ? 1 : 0); // orcus ends what it reads with a NUL
            EXPECT_EQ(le(zip, at + 24, 4), quint32(content.size())) << name.constData();
            EXPECT_EQ(le(zip, at + 16, 4), crc32Of(content)) << name.constData();
            // Adding the 30 fixed bytes, the name, the extra field and the packed size must lead
            // straight to the next record, whose signature begins with PK. A wrong size or stray
            // bytes between parts would show here.
            EXPECT_EQ(zip.mid(local + 30 + name.size() + le(zip, local + 28, 2) + le(zip, at + 20, 4), 4).left(2),
                QByteArray("PK"))
                << "the next record follows " << name.constData();
            parts << QString::fromUtf8(name);
            // The next entry follows the fixed 46 bytes, the name, the extra field and the
            // comment, the last two of which have their lengths at offsets 30 and 32.
            at += 46 + name.size() + le(zip, at + 30, 2) + le(zip, at + 32, 2);
        }
        // Short reports keep their texts in a shared table, long ones inline. A long workbook must
        // therefore not contain, or list, the table.
        const bool shared = report.rows.size() <= kStreamedRows;
        EXPECT_EQ(parts.contains(QStringLiteral("xl/sharedStrings.xml")), shared);
        const QString types = zipEntry(path, "[Content_Types].xml");
        int described = 0;
        for (const QString& part : parts) {
            if (part.endsWith(QLatin1String(".rels")) || part == QLatin1String("[Content_Types].xml"))
                continue;
            ++described;
            EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/%1\"").arg(part))) << part.toStdString();
        }
        // Together with the loop above, equal counts mean that no type is declared for a part that
        // is not in the archive.
        EXPECT_EQ(types.count(QStringLiteral("<Override ")), described);
        const QRegularExpression target(QStringLiteral("Target=\"([^\"]+)\""));
        // Targets are relative to the folder of the part they belong to: the package root for the
        // first list, xl/ for the workbook's.
        for (const auto& [rels, folder] :
            { std::pair { "_rels/.rels", "" }, { "xl/_rels/workbook.xml.rels", "xl/" } }) {
            int targets = 0;
            for (auto m = target.globalMatch(zipEntry(path, rels)); m.hasNext(); ++targets)
                EXPECT_TRUE(parts.contains(QLatin1String(folder) + m.next().captured(1))) << rels;
            EXPECT_GE(targets, 2) << rels;
        }
    }
}

TEST_F(ExcelReportTest, TextsComeBackAsTheyWere)
{
    // Markup characters, blanks at the ends, characters outside the basic
    // plane, a lone surrogate and control characters; both ways of keeping
    // texts (the table of strings read back by orcus, inline ones from the XML).
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("a&b<c>d\"e'"), QStringLiteral("a&b<c>d\"e'") },
        { QStringLiteral("  前后 \t"), QStringLiteral("  前后 \t") },
        { QStringLiteral("第一行\n第二行"), QStringLiteral("第一行\n第二行") },
        { QString::fromUcs4(U"\U0001F600𠀀"), QString::fromUcs4(U"\U0001F600𠀀") },
        { QStringLiteral("x") + QChar(0xd800) + QStringLiteral("y"), QStringLiteral("x\uFFFDy") },
        { QStringLiteral("a") + QChar(0x01) + QChar(0x1f) + QStringLiteral("b"), QStringLiteral("a_x0001__x001F_b") },
    };
    ExcelReport shortOne = incomeReport();
    shortOne.rows.clear();
    // Each text goes into the first and the last column, sheet columns 2 and 5, with two empty
    // amounts between them.
    for (const auto& c : cases)
        shortOne.rows << QStringList { c.first, QString(), QString(), c.first };
    shortOne.totals.reset();
    const Sheet book(writeExcelReport(shortOne, dir.path()));
    // Records start at row 3, below the title and the head. The control characters come back as
    // _x0001_ and _x001F_, and the lone surrogate as U+FFFD, because XML can hold none of them.
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(book.text(3 + i, 2), cases[i].second) << i;
        EXPECT_EQ(book.text(3 + i, 5), cases[i].second) << i;
    }

    ExcelReport longOne = shortOne;
    // These filler records have one field for four columns; the missing ones must be taken as
    // empty.
    while (longOne.rows.size() <= kStreamedRows)
        longOne.rows << QStringList { QStringLiteral("2026-05-01") };
    const QStringList cells = sheetCells(writeExcelReport(longOne, dir.path()));
    for (int i = 0; i < cases.size(); ++i) {
        QString xml = cases[i].second;
        if (xml.contains(u'\n'))
            continue; // sheetCells reads a cell on one line
        // The ampersand has to be replaced first, or the & of a fresh &lt; would be escaped again.
        // Quotes need no escaping inside an element and are expected unchanged.
        xml.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
        const QString cell = QStringLiteral("E%1 s=").arg(3 + i);
        // The blank after the number keeps E3 from also matching E30 or E300.
        const QStringList found = cells.filter(QRegularExpression(QStringLiteral("^E%1 ").arg(3 + i)));
        ASSERT_EQ(found.size(), 1) << i;
        EXPECT_TRUE(found[0].endsWith(QStringLiteral("text|") + xml)) << found[0].toStdString();
        EXPECT_TRUE(found[0].startsWith(cell)) << found[0].toStdString();
    }
}

TEST_F(ExcelReportTest, AWriteThatFailsLeavesNothing)
{
    // The file may not grow past 16 KiB, as on a full disk: the export says
    // it could not create the workbook and leaves no file, whole or half.
    const QString folder = dir.filePath(QStringLiteral("full"));
    const ExcelReport report = longReport();
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Growing a file beyond the limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the export can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    test::ScriptedSeams seams;
    const bool written = exportExcel(report, seams, seams, folder);
    // Limit and signal handling are put back before the first check, since a failing ASSERT leaves
    // the test at once and the limit would then apply to the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(seams.messages, QStringList { kFailure });
    ASSERT_EQ(seams.errorDetails.size(), 1);
    EXPECT_TRUE(seams.errorDetails[0].startsWith(QStringLiteral("无法创建 ") + QDir(folder).absolutePath()))
        << seams.errorDetails[0].toStdString();
    EXPECT_TRUE(seams.urls.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // With room again the same report is written.
    EXPECT_TRUE(Sheet(writeExcelReport(report, folder)).lastRow() > int(kStreamedRows));
}

namespace zqb::test {
void createDatabase(const QString& file); // the installation's empty database
}

TEST_F(ExcelReportTest, AListSourceGivesTheGridsTexts)
{
    // Read straight from the engine's statement, every kind of value comes
    // out as the grid shows it: real, whole and text amounts, a missing one,
    // whole numbers, fractions, empty and missing texts; no rows at all.
    const QString file = dir.filePath(QStringLiteral("book.zqk"));
    // The file has to exist before Database::open(), which refuses a missing one.
    test::createDatabase(file);
    Database::open(file);
    const QString book = QStringLiteral("家");
    const QList<QVariantList> rows { { 1234.5, QStringLiteral("午饭") }, { 20, QString() },
        { QStringLiteral("7.25"), QStringLiteral(" 空格 ") }, { QStringLiteral("不是数"), QStringLiteral("x") },
        { -0.1, QStringLiteral("退款") } };
    for (const QVariantList& row : rows)
        Database::run(
            QStringLiteral(
                "INSERT INTO OutTable (BName, ODate, OName, OMoney, Remark) VALUES (?, '2026-01-02', '饭', ?, ?)"),
            { book, row[0], row[1] });
    ListQuery list;
    list.from = QStringLiteral("OutTable");
    // The expressions make values the table does not hold as such: NULLIF turns an empty remark
    // into NULL, the CAST gives the amount as text, and NULLIF(0, 0) is an amount that is missing
    // in each row.
    list.columns = { { QStringLiteral("日期"), QStringLiteral("ODate"), Column::Date },
        { QStringLiteral("金额"), QStringLiteral("OMoney"), Column::Amount },
        { QStringLiteral("号"), QStringLiteral("ID"), Column::Count },
        { QStringLiteral("四分之一"), QStringLiteral("OMoney / 4") },
        { QStringLiteral("备注"), QStringLiteral("NULLIF(Remark, '')") },
        { QStringLiteral("金额文本"), QStringLiteral("CAST(OMoney AS TEXT)"), Column::Amount },
        { QStringLiteral("无额"), QStringLiteral("NULLIF(0, 0)"), Column::Amount } };
    list.order = QStringLiteral("ID");
    QList<ExcelColumn> columns;
    for (const Column& column : list.columns)
        columns << ExcelColumn { column.caption, 10,
            column.kind == Column::Amount ? ExcelKind::Amount : ExcelKind::Text };
    // This column has no counterpart in the query, so the source must give it an empty text and
    // keep the others in place.
    columns << ExcelColumn { QStringLiteral("列表没有的") };

    QList<QStringList> shown;
    // The expected texts come from the same query, read through a cursor and formatted with
    // shownText(), the way the source's records must look.
    Rows grid = Database::exec(list.selectSql(), list.values(book));
    while (grid.next()) {
        QStringList texts;
        for (int c = 0; c < list.columns.size(); ++c)
            texts << shownText(list.columns[c], grid.value(c));
        // The empty text added here stands for the column that the list does not have.
        shown << (texts << QString());
    }
    grid.finish();
    ASSERT_EQ(shown.size(), rows.size());
    EXPECT_EQ(shown[0][1], QStringLiteral("1,234.50"));

    const auto source = excelListSource(list, book, rows.size(), columns, ExcelTotals(columns, { 3 }));
    QStringList record;
    QList<QStringList> read;
    while (source->next(record))
        read << record;
    EXPECT_EQ(read, shown);
    // The totals start at sheet column 2: first the count of 5, then 1234.5 + 20 + 7.25 - 0.1 =
    // 1261.65. The amount 不是数 adds nothing to the sum, but its record is counted.
    EXPECT_EQ(source->totals(), (QStringList { "5", "1261.65", "", "", "", "", "", "" }));

    ListQuery none = list;
    none.where = QStringLiteral("ID < 0");
    const auto empty = excelListSource(none, book, 0, columns, ExcelTotals(columns, { 3 }));
    EXPECT_FALSE(empty->next(record));
    // Without records the totals still exist and show a count of 0.
    EXPECT_EQ(empty->totals()->value(0), QStringLiteral("0"));
    // The connection is shared by the whole program and the file lies in the test's folder, so it
    // is closed before that folder is removed.
    Database::close();
}

TEST_F(ExcelReportTest, NoRowBeyondTheSheetsLast)
{
    // A sheet holds 1,048,576 rows; one more would make a workbook no
    // spreadsheet program opens, so the writer refuses it instead.
    QFile file(dir.filePath(QStringLiteral("rows.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    XlsxWriter sheet(file, QStringLiteral("表"), QStringLiteral("表"), false);
    // Rows count from 0 here, so kMaxRows - 1 is the last valid one. Rows may be skipped, which
    // lets the test jump to the end without writing a million of them.
    sheet.startRow(XlsxWriter::kMaxRows - 1);
    sheet.number(0, 1, 0);
    EXPECT_THROW(sheet.startRow(XlsxWriter::kMaxRows), XlsxError);
    // Columns follow the same rule: kMaxColumns is one past the last valid index.
    EXPECT_THROW(sheet.blank(XlsxWriter::kMaxColumns, 0), XlsxError);
}
