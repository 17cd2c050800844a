// The exported workbook is read back with orcus, a reader that is not ours;
// what orcus's model does not keep (page setup, footer) is read from the
// sheet's XML inside the zip.
#include "ScriptedSeams.h"
#include "store/DbError.h"
#include "store/ExcelReport.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <orcus/measurement.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace zqb;
namespace ss = orcus::spreadsheet;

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

const QString kFailure = QStringLiteral("#竹桥宝记账软件|无法创建Xls文件，请确认是否安装EXCEL");

// The first sheet of a workbook as orcus's xlsx importer hands it over:
// cells, merges and widths recorded here, styles kept in an orcus document.
class ReadBack final : public ss::iface::import_factory,
                       ss::iface::import_shared_strings,
                       ss::iface::import_sheet,
                       ss::iface::import_sheet_properties {
public:
    explicit ReadBack(const QString& path)
        : m_doc(ss::range_size_t { 1048576, 16384 })
        , m_styles(m_doc)
    {
        orcus::orcus_xlsx loader(this);
        loader.read_file(QFile::encodeName(path).toStdString());
    }

    bool isNumber(int row, int col) const { return cell(row, col).number.has_value(); }
    bool isText(int row, int col) const { return cell(row, col).text.has_value(); }
    double number(int row, int col) const { return cell(row, col).number.value_or(0); }
    QString text(int row, int col) const { return cell(row, col).text.value_or(QString()); }
    QStringList texts(int row, int cols) const
    {
        QStringList out;
        for (int c = 0; c < cols; ++c)
            out << (isNumber(row, c) ? QString::number(number(row, c)) : text(row, c));
        return out;
    }
    // "A1:E1" for the merge that holds the cell, "" when there is none.
    QString merge(int row, int col) const
    {
        for (const ss::range_t& r : m_merges) {
            if (r.first.row <= row && row <= r.last.row && r.first.column <= col && col <= r.last.column)
                return name(r.first.row, r.first.column) + u':' + name(r.last.row, r.last.column);
        }
        return {};
    }
    const ss::cell_format_t& format(int row, int col) const
    {
        static const ss::cell_format_t none;
        const ss::cell_format_t* f = m_doc.get_styles().get_cell_format(cell(row, col).xf);
        return f ? *f : none;
    }
    const ss::font_t& font(int row, int col) const
    {
        static const ss::font_t none;
        const ss::font_t* f = m_doc.get_styles().get_font(format(row, col).font);
        return f ? *f : none;
    }
    QString numberFormat(int row, int col) const
    {
        // The cell format names the number format by its id, not its place.
        const ss::styles& styles = m_doc.get_styles();
        for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
            const ss::number_format_t* nf = styles.get_number_format(i);
            if (nf && nf->identifier == format(row, col).number_format)
                return str(nf->format_string);
        }
        return {};
    }
    bool boxed(int row, int col) const
    {
        const ss::border_t* b = m_doc.get_styles().get_border(format(row, col).border);
        return b && b->top.style == ss::border_style_t::thin && b->bottom.style == ss::border_style_t::thin
            && b->left.style == ss::border_style_t::thin && b->right.style == ss::border_style_t::thin;
    }
    // In the spreadsheet's character units; 0 when not set.
    double width(int col) const { return m_widths.value(col); }

private:
    struct Cell {
        std::optional<QString> text;
        std::optional<double> number;
        size_t xf = 0;
    };
    ss::document m_doc;
    ss::import_factory m_styles;
    QMap<std::pair<int, int>, Cell> m_cells;
    QList<ss::range_t> m_merges;
    QMap<int, double> m_widths;
    QStringList m_strings;
    QString m_segments;
    bool m_sheetSeen = false;

    Cell cell(int row, int col) const { return m_cells.value({ row, col }); }
    static QString name(int row, int col) { return QString(QChar(u'A' + col)) + QString::number(row + 1); }
    static QString str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    // import_factory
    ss::iface::import_global_settings* get_global_settings() override { return m_styles.get_global_settings(); }
    ss::iface::import_shared_strings* get_shared_strings() override { return this; }
    ss::iface::import_styles* get_styles() override { return m_styles.get_styles(); }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t cxt) override
    {
        return m_styles.get_reference_resolver(cxt);
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view) override
    {
        // Only the first sheet is read.
        const bool first = !m_sheetSeen;
        m_sheetSeen = true;
        return first ? this : nullptr;
    }
    ss::iface::import_sheet* get_sheet(std::string_view) override { return this; }
    ss::iface::import_sheet* get_sheet(ss::sheet_t) override { return this; }
    void finalize() override { }

    // import_shared_strings
    size_t append(std::string_view s) override
    {
        m_strings << str(s);
        return size_t(m_strings.size() - 1);
    }
    size_t add(std::string_view s) override
    {
        const qsizetype i = m_strings.indexOf(str(s));
        return i >= 0 ? size_t(i) : append(s);
    }
    void set_segment_font(size_t) override { }
    void set_segment_bold(bool) override { }
    void set_segment_italic(bool) override { }
    void set_segment_font_name(std::string_view) override { }
    void set_segment_font_size(double) override { }
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override { }
    void append_segment(std::string_view s) override { m_segments += str(s); }
    size_t commit_segments() override
    {
        m_strings << m_segments;
        m_segments.clear();
        return size_t(m_strings.size() - 1);
    }

    // import_sheet
    ss::iface::import_sheet_properties* get_sheet_properties() override { return this; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { m_cells[{ row, col }].text = str(s); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override
    {
        m_cells[{ row, col }].text = m_strings.value(qsizetype(id));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { m_cells[{ row, col }].number = value; }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { m_cells[{ row, col }].number = value; }
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override { }
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override { m_cells[{ row, col }].xf = xf; }
    void set_format(ss::row_t row1, ss::col_t col1, ss::row_t row2, ss::col_t col2, size_t xf) override
    {
        for (ss::row_t r = row1; r <= row2; ++r)
            for (ss::col_t c = col1; c <= col2; ++c)
                set_format(r, c, xf);
    }
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override { }
    ss::range_size_t get_sheet_size() const override { return { 1048576, 16384 }; }

    // import_sheet_properties
    void set_column_width(ss::col_t col, double width, orcus::length_unit_t unit) override
    {
        ASSERT_EQ(unit, orcus::length_unit_t::xlsx_column_digit);
        m_widths[col] = width;
    }
    void set_column_hidden(ss::col_t, bool) override { }
    void set_row_height(ss::row_t, double, orcus::length_unit_t) override { }
    void set_row_hidden(ss::row_t, bool) override { }
    void set_merge_cell_range(const ss::range_t& range) override { m_merges << range; }
};

QString sheetXml(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    orcus::zip_archive_stream_fd stream(native.constData());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> buf;
    if (!zip.read_file_entry("xl/worksheets/sheet1.xml", buf))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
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
    r.rows = { { QStringLiteral("2026-01-05"), QStringLiteral("1,234.50"), QStringLiteral("0"),
                   QStringLiteral("2024") },
        { QStringLiteral("2026-02-01"), QStringLiteral("20"), QStringLiteral("5.25"), QString() },
        { QStringLiteral("2026-03-09"), QStringLiteral("0.10"), QStringLiteral("-1.5"), QStringLiteral("奖金") } };
    r.totals = excelCountAndSums(r, { 3, 4 });
    r.page = ExcelPageSetup::landscape();
    r.footerAddress = QStringLiteral("https://zqb.example/a&b");
    return r;
}

class ExcelReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

TEST_F(ExcelReportTest, WritesTheReportLayout)
{
    const QString path = writeExcelReport(incomeReport(), dir.path());
    ASSERT_TRUE(QFileInfo::exists(path));
    const ReadBack book(path);

    EXPECT_EQ(book.merge(0, 0), QStringLiteral("A1:E1"));
    EXPECT_EQ(book.text(0, 0), QStringLiteral("我家账簿-收入表（2026-01-01至2026-12-20）"));
    EXPECT_EQ(book.font(0, 0).name, "宋体");
    EXPECT_EQ(book.font(0, 0).size, 16);
    EXPECT_TRUE(book.font(0, 0).bold);
    for (int row : { 0, 1 }) {
        EXPECT_EQ(book.format(row, 0).hor_align, ss::hor_alignment_t::center) << row;
        EXPECT_EQ(book.format(row, 0).ver_align, ss::ver_alignment_t::middle) << row;
    }

    EXPECT_EQ(book.texts(1, 5), (QStringList { "序号", "日期", "金额", "已还金额", "备注" }));
    EXPECT_EQ(book.font(1, 2).size, 12);
    EXPECT_FALSE(book.font(1, 2).bold);

    EXPECT_EQ(book.texts(2, 5), (QStringList { "1", "2026-01-05", "1234.5", "0", "2024" }));
    EXPECT_EQ(book.texts(3, 5), (QStringList { "2", "2026-02-01", "20", "5.25", "" }));
    EXPECT_EQ(book.texts(4, 5), (QStringList { "3", "2026-03-09", "0.1", "-1.5", "奖金" }));
    EXPECT_EQ(book.texts(5, 5), (QStringList { "合计", "3", "1254.6", "3.75", "" }));
    for (int row = 2; row <= 5; ++row) {
        EXPECT_TRUE(book.isNumber(row, 0) || row == 5) << row;
        EXPECT_TRUE(book.isText(row, 1) || row == 5) << "dates stay text, row " << row;
        EXPECT_TRUE(book.isNumber(row, 2)) << row;
        EXPECT_TRUE(book.isNumber(row, 3)) << row;
        EXPECT_EQ(book.numberFormat(row, 2), QStringLiteral("#,##0.00")) << row;
    }
    EXPECT_TRUE(book.isText(2, 4)) << "a remark that looks like a number stays text";
    EXPECT_TRUE(book.isText(5, 0));
    EXPECT_TRUE(book.isNumber(5, 1)) << "the count";

    for (int row = 1; row <= 5; ++row) {
        for (int col = 0; col < 5; ++col)
            EXPECT_TRUE(book.boxed(row, col)) << "row " << row + 1 << " col " << col + 1;
    }
    EXPECT_FALSE(book.boxed(0, 0));
    EXPECT_FALSE(book.boxed(6, 0));
    EXPECT_FALSE(book.boxed(2, 5));

    const QList<double> widths { 4, 10, 10, 12, 56 };
    for (int col = 0; col < widths.size(); ++col)
        EXPECT_NEAR(book.width(col), widths[col], 1.0) << col;
}

TEST_F(ExcelReportTest, PageSetupAndFooter)
{
    struct Case {
        const char* name;
        ExcelPageSetup page;
        QStringList present, absent;
    };
    const QString footer
        = QStringLiteral("<oddFooter>&amp;C竹桥宝 https://zqb.example/a&amp;&amp;b 共&amp;N页，第&amp;P页</oddFooter>");
    // 42.857142857142854 pt and 51.42857142857143 pt, in inches.
    const QString margins15 = QStringLiteral(
        "<pageMargins left=\"0.5952380952380952\" right=\"0.5952380952380952\" top=\"0.5952380952380952\" "
        "bottom=\"0.5952380952380952\"");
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
    r.totals = QStringList { QString(), QStringLiteral("2"), QStringLiteral("300.00"), QString() };
    ExcelTable balance;
    balance.label = QStringLiteral("结余");
    balance.numbered = false;
    balance.firstSpan = 3;
    balance.columns
        = { { QString() }, { QStringLiteral("支出减收入"), 0, ExcelKind::Number }, { QStringLiteral("支出占收入") } };
    balance.rows = { { QString(), QStringLiteral("300"), QStringLiteral("0") } };
    r.moreTables = { balance };
    r.page = ExcelPageSetup::bottomMargin();

    {
        const ReadBack book(writeExcelReport(r, dir.path()));
        EXPECT_EQ(book.text(0, 0), QStringLiteral("家-收支统计表"));
        EXPECT_EQ(book.merge(1, 0), QStringLiteral("A2:E2"));
        EXPECT_EQ(book.text(1, 0), QStringLiteral("收入"));
        EXPECT_FALSE(book.boxed(1, 0)) << "label rows are not bordered";
        EXPECT_EQ(book.font(1, 0).size, 12);
        EXPECT_EQ(book.texts(2, 5), (QStringList { "序号", "收入类别", "笔数", "金额", "所占比例" }));
        EXPECT_EQ(book.texts(3, 5), (QStringList { "1", "工资", "2", "300", "100.00%" }));
        EXPECT_TRUE(book.isNumber(3, 2));
        EXPECT_TRUE(book.isText(3, 4));
        EXPECT_EQ(book.texts(4, 5), (QStringList { "合计", "", "2", "300", "" }));
        EXPECT_TRUE(book.boxed(4, 4));
        EXPECT_FALSE(book.boxed(5, 0)) << "one empty row between tables";
        EXPECT_EQ(book.text(6, 0), QStringLiteral("结余"));
        EXPECT_EQ(book.merge(7, 0), QStringLiteral("A8:C8"));
        EXPECT_EQ(book.texts(7, 5), (QStringList { "", "", "", "支出减收入", "支出占收入" }));
        EXPECT_EQ(book.merge(8, 1), QStringLiteral("A9:C9"));
        EXPECT_TRUE(book.isNumber(8, 3));
        EXPECT_EQ(book.number(8, 3), 300);
        EXPECT_TRUE(book.isText(8, 4));
        EXPECT_TRUE(book.boxed(8, 4));
        EXPECT_TRUE(book.boxed(7, 1));
    }

    ExcelReport plain = incomeReport();
    plain.plain = true;
    {
        const ReadBack book(writeExcelReport(plain, dir.path()));
        EXPECT_EQ(book.merge(0, 0), QString());
        EXPECT_EQ(book.text(0, 0), QStringLiteral("我家账簿-收入表（2026-01-01至2026-12-20）"));
        EXPECT_FALSE(book.font(0, 0).bold);
        EXPECT_EQ(book.texts(5, 5), (QStringList { "合计", "3", "1254.6", "3.75", "" }));
        EXPECT_FALSE(book.boxed(2, 1));
    }

    ExcelReport bold = incomeReport();
    bold.boldHeads = true;
    {
        const ReadBack book(writeExcelReport(bold, dir.path()));
        EXPECT_TRUE(book.font(1, 3).bold);
        EXPECT_FALSE(book.font(2, 3).bold);
    }
}

TEST_F(ExcelReportTest, FileNameIsReadableAndNeverReused)
{
    ExcelReport r = incomeReport();
    r.book = QStringLiteral("我/家:账*簿");
    const QString first = writeExcelReport(r, dir.path() + QStringLiteral("/new/folder"));
    const QString second = writeExcelReport(r, dir.path() + QStringLiteral("/new/folder"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(dir.path() + QStringLiteral("/new/folder")).absolutePath());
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
        return QStringLiteral("%1%2").arg(QChar(u'a' + index.column())).arg(index.row());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QStringList { "账薄名称", "日期", "金额" }.value(section);
    }
    bool canFetchMore(const QModelIndex&) const override { return m_loaded < 5; }
    void fetchMore(const QModelIndex&) override
    {
        const int more = std::min(2, 5 - m_loaded);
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
    const QList<QStringList> rows = excelRows(model, QStringList { "金额", "日期", "备注" });
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList { "c0", "b0", "" }));
    EXPECT_EQ(rows[4], (QStringList { "c4", "b4", "" }));
}

TEST_F(ExcelReportTest, ExportOpensTheWorkbookOrSaysItCannot)
{
    test::ScriptedSeams seams;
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
    EXPECT_FALSE(exportExcel(incomeReport(), failing, failing, file.fileName() + QStringLiteral("/sub")));
    EXPECT_EQ(failing.messages, QStringList { kFailure });
    EXPECT_TRUE(failing.urls.isEmpty());
    EXPECT_THROW(writeExcelReport(incomeReport(), file.fileName() + QStringLiteral("/sub")), DbError);

    // No program to open it.
    struct NoSpreadsheet : Shell {
        bool openUrl(const QString&) override { return false; }
        bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
    } shell;
    test::ScriptedSeams messages;
    EXPECT_FALSE(exportExcel(incomeReport(), shell, messages, dir.path()));
    EXPECT_EQ(messages.messages, QStringList { kFailure });
}
