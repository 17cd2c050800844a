// The monthly cross-tab read back from the written workbook with orcus (not
// our reader): heads, months and groups as text, cells and totals as numbers
// that add up, the title merge and the borders up to the last column.
#include "TestDb.h"
#include "reports/CrossTab.h"
#include "store/Database.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>


#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace zqb;
using namespace zqb::test;
namespace ss = orcus::spreadsheet;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// The first sheet as orcus's xlsx importer hands it over (cells, merges),
// styles kept in an orcus document; the style of a cell from the sheet's XML.
class Sheet final : public ss::iface::import_factory,
                    ss::iface::import_shared_strings,
                    ss::iface::import_sheet,
                    ss::iface::import_sheet_properties {
public:
    explicit Sheet(const QString& path)
        : m_doc(ss::range_size_t { 1048576, 16384 })
        , m_styles(m_doc)
    {
        orcus::orcus_xlsx loader(this);
        loader.read_file(QFile::encodeName(path).toStdString());
        const QByteArray native = QFile::encodeName(path);
        orcus::zip_archive_stream_fd stream(native.constData());
        orcus::zip_archive zip(&stream);
        zip.load();
        std::vector<unsigned char> buf;
        if (zip.read_file_entry("xl/worksheets/sheet1.xml", buf))
            m_xml = QString::fromUtf8(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
    }
    // 1-based row and column, as the sheet names them.
    bool isNumber(int row, int col) const { return cell(row, col).number.has_value(); }
    double number(int row, int col) const { return cell(row, col).number.value_or(0); }
    QString text(int row, int col) const { return cell(row, col).text.value_or(QString()); }
    // Numbers as "n", texts as they are, empty cells as "".
    QStringList row(int row, int cols) const
    {
        QStringList out;
        for (int c = 1; c <= cols; ++c)
            out << (isNumber(row, c) ? QString::number(number(row, c)) : text(row, c));
        return out;
    }
    // The merged ranges of the sheet ("A1:H1").
    QStringList merges() const { return m_merges; }
    bool boxed(int row, int col) const
    {
        const QRegularExpression xf(QStringLiteral("<c r=\"%1%2\" s=\"(\\d+)\"").arg(columnLetter(col)).arg(row));
        const QRegularExpressionMatch m = xf.match(m_xml);
        if (!m.hasMatch())
            return false;
        const ss::cell_format_t* f = m_doc.get_styles().get_cell_format(m.captured(1).toULongLong());
        const ss::border_t* b = f ? m_doc.get_styles().get_border(f->border) : nullptr;
        return b && b->top.style == ss::border_style_t::thin && b->right.style == ss::border_style_t::thin;
    }

private:
    struct Cell {
        std::optional<QString> text;
        std::optional<double> number;
    };
    Cell cell(int row, int col) const { return m_cells.value({ row - 1, col - 1 }); }
    static QString str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    // import_factory: styles go to the orcus document.
    ss::iface::import_global_settings* get_global_settings() override { return m_styles.get_global_settings(); }
    ss::iface::import_shared_strings* get_shared_strings() override { return this; }
    ss::iface::import_styles* get_styles() override { return m_styles.get_styles(); }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t cxt) override
    {
        return m_styles.get_reference_resolver(cxt);
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view) override
    {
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
    void set_format(ss::row_t, ss::col_t, size_t) override { }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override { }
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override { }
    ss::range_size_t get_sheet_size() const override { return { 1048576, 16384 }; }

    // import_sheet_properties
    void set_column_width(ss::col_t, double, orcus::length_unit_t) override { }
    void set_column_hidden(ss::col_t, bool) override { }
    void set_row_height(ss::row_t, double, orcus::length_unit_t) override { }
    void set_row_hidden(ss::row_t, bool) override { }
    void set_merge_cell_range(const ss::range_t& r) override
    {
        m_merges << columnLetter(r.first.column + 1) + QString::number(r.first.row + 1) + u':'
                + columnLetter(r.last.column + 1) + QString::number(r.last.row + 1);
    }

    ss::document m_doc;
    ss::import_factory m_styles;
    QMap<std::pair<int, int>, Cell> m_cells;
    QStringList m_merges;
    QStringList m_strings;
    QString m_segments;
    QString m_xml;
    bool m_sheetSeen = false;
};

void income(const QString& date, const QString& type, double amount, const QString& book = kBook)
{
    Database::run(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) "
                                 "VALUES (?, ?, ?, ?, '现金', '张伟', '')"),
                  { book, date, type, amount });
}

class CrossTabs : public ::testing::Test {
protected:
    void SetUp() override { db.openBook(kBook); }

    QString written(const CrossTabSpec& spec)
    {
        const CrossTab table = crossTab(spec, kBook);
        return writeExcelReport(crossTabReport(spec, table, kBook, QStringLiteral("https://zqb.example")), out.path());
    }

    TestDb db;
    QTemporaryDir out;
};

TEST_F(CrossTabs, bookWithoutRecordsGivesHeadsAndZeroTotals)
{
    income(QStringLiteral("2024-01-05"), QStringLiteral("工资"), 100, QStringLiteral("别家"));
    const Sheet sheet(written(crossInType()));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("我家账簿-收入月报表-按收入类别"));
    EXPECT_EQ(sheet.merges(), QStringList { "A1:H1" });
    EXPECT_EQ(sheet.row(2, 4), (QStringList { "序号", "月份", "合计", "" }));
    EXPECT_EQ(sheet.row(3, 3), (QStringList { "", "合计", "0" }));
    EXPECT_TRUE(sheet.boxed(3, 8));
    EXPECT_FALSE(sheet.boxed(3, 9));
}

TEST_F(CrossTabs, cellsAreSumsOfTheirMonthAndGroupAndTotalsAddUp)
{
    db.dm->myESql(QStringLiteral("INSERT INTO InD (BName, IName) VALUES (?, '工资')"), { kBook });
    income(QStringLiteral("2024-01-05"), QStringLiteral("工资"), 100.10);
    income(QStringLiteral("2024-01-20"), QStringLiteral("工资"), 0.2);
    income(QStringLiteral("2024-01-31"), QStringLiteral("001"), 5);
    income(QStringLiteral("2024-03-01"), QStringLiteral("已删类别"), 30); // no longer in the list
    income(QStringLiteral("2024-03-09"), QStringLiteral("001"), -1.5);
    income(QStringLiteral("2024-03-10"), QStringLiteral("工资"), 1, QStringLiteral("别家"));

    const CrossTab table = crossTab(crossInType(), kBook);
    EXPECT_EQ(table.months, (QStringList { "2024-01", "2024-03" })); // a month without records has no row
    EXPECT_EQ(table.groups, (QStringList { "001", "工资", "已删类别" }));

    const Sheet sheet(written(crossInType()));
    EXPECT_EQ(sheet.merges(), QStringList { "A1:H1" });
    EXPECT_EQ(sheet.row(2, 7), (QStringList { "序号", "月份", "001", "工资", "已删类别", "合计", "" }));
    EXPECT_EQ(sheet.row(3, 6), (QStringList { "1", "2024-01", "5", "100.3", "0", "105.3" }));
    EXPECT_EQ(sheet.row(4, 6), (QStringList { "2", "2024-03", "-1.5", "0", "30", "28.5" }));
    EXPECT_EQ(sheet.row(5, 6), (QStringList { "", "合计", "3.5", "100.3", "30", "133.8" }));
    EXPECT_FALSE(sheet.isNumber(2, 3)); // the group "001" stays text
    EXPECT_FALSE(sheet.isNumber(3, 2)); // and so does the month
    for (int col = 1; col <= 8; ++col)
        EXPECT_TRUE(sheet.boxed(5, col)) << col;
}

// Column count, title merge and borders for the group counts around the
// last letters: up to 5 the sheet is A:H wide, from 6 it ends at the totals.
struct GroupCase {
    int groups;
    QString totalsColumn;
    QString merge;
};

class CrossTabWidths : public CrossTabs, public ::testing::WithParamInterface<GroupCase> { };

TEST_P(CrossTabWidths, totalsColumnAndMergeRange)
{
    const GroupCase& c = GetParam();
    for (int g = 0; g < c.groups; ++g)
        income(QStringLiteral("2024-%1-01").arg(g % 12 + 1, 2, 10, QLatin1Char('0')),
               QStringLiteral("类别%1").arg(g, 2, 10, QLatin1Char('0')), g + 1);
    const Sheet sheet(written(crossInType()));
    const int totals = c.groups + 3;
    EXPECT_EQ(columnLetter(totals), c.totalsColumn);
    EXPECT_EQ(sheet.merges(), QStringList { c.merge });
    EXPECT_EQ(sheet.text(2, totals), QStringLiteral("合计"));
    const int months = std::min(c.groups, 12);
    const int totalsRow = 3 + months;
    EXPECT_EQ(sheet.text(totalsRow, 2), QStringLiteral("合计"));
    // Every total equals the sum of its cells.
    double grand = 0;
    for (int g = 0; g < c.groups; ++g) {
        double column = 0;
        for (int m = 0; m < months; ++m)
            column += sheet.number(3 + m, 3 + g);
        EXPECT_DOUBLE_EQ(sheet.number(totalsRow, 3 + g), column);
        grand += column;
    }
    for (int m = 0; m < months; ++m) {
        double row = 0;
        for (int g = 0; g < c.groups; ++g)
            row += sheet.number(3 + m, 3 + g);
        EXPECT_DOUBLE_EQ(sheet.number(3 + m, totals), row);
    }
    EXPECT_DOUBLE_EQ(sheet.number(totalsRow, totals), grand);
    const int last = std::max(8, totals);
    EXPECT_TRUE(sheet.boxed(totalsRow, last));
    EXPECT_TRUE(sheet.boxed(2, last));
    EXPECT_FALSE(sheet.boxed(totalsRow, last + 1));
}

INSTANTIATE_TEST_SUITE_P(Groups, CrossTabWidths,
                         ::testing::Values(GroupCase { 3, "F", "A1:H1" }, GroupCase { 6, "I", "A1:I1" },
                                           GroupCase { 23, "Z", "A1:Z1" }, GroupCase { 24, "AA", "A1:AA1" }),
                         [](const ::testing::TestParamInfo<GroupCase>& p) {
                             return "groups" + std::to_string(p.param.groups);
                         });

TEST(CrossTabNames, columnLetters)
{
    EXPECT_EQ(columnLetter(1), QStringLiteral("A"));
    EXPECT_EQ(columnLetter(26), QStringLiteral("Z"));
    EXPECT_EQ(columnLetter(27), QStringLiteral("AA"));
    EXPECT_EQ(columnLetter(53), QStringLiteral("BA"));
}

} // namespace
