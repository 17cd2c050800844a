#pragma once
// The first sheet of an exported workbook as orcus's xlsx importer hands it
// over (a reader that is not ours): cell texts, numbers, merges and column
// widths recorded here, styles kept in orcus's own model and looked up by the
// format index of each cell. Rows and columns count from 1 as the sheet names
// them (A1 is 1, 1).
#include "store/SheetColumn.h"

#include <orcus/measurement.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

namespace zqb::test {

namespace ss = orcus::spreadsheet;

class SheetCells final : public ss::iface::import_factory,
                         ss::iface::import_shared_strings,
                         ss::iface::import_sheet,
                         ss::iface::import_sheet_properties {
public:
    explicit SheetCells(const QString& path)
        : m_doc(ss::range_size_t { 1048576, 16384 })
        , m_styles(m_doc)
    {
        orcus::orcus_xlsx loader(this);
        loader.read_file(QFile::encodeName(path).toStdString());
    }

    bool isNumber(int row, int col) const { return cell(row, col).number.has_value(); }
    bool isText(int row, int col) const { return cell(row, col).text.has_value(); }
    double number(int row, int col) const { return cell(row, col).number.value_or(0); }
    // A number as QString::number(n, 'g', 15) gives it, else the text ("" when empty).
    QString text(int row, int col) const
    {
        const Cell c = cell(row, col);
        return c.number ? QString::number(*c.number, 'g', 15) : c.text.value_or(QString());
    }
    QStringList row(int row, int cols) const
    {
        QStringList out;
        for (int c = 1; c <= cols; ++c)
            out << text(row, c);
        return out;
    }

    // The merged ranges in sheet order ("A1:H1").
    QStringList merges() const
    {
        QStringList out;
        for (const ss::range_t& r : m_merges)
            out << rangeName(r);
        return out;
    }
    // "A1:E1" for the merge that holds the cell, "" when there is none.
    QString merge(int row, int col) const
    {
        for (const ss::range_t& r : m_merges)
            if (r.first.row <= row - 1 && row - 1 <= r.last.row && r.first.column <= col - 1
                && col - 1 <= r.last.column)
                return rangeName(r);
        return {};
    }
    // Columns of the merge that starts at the cell; 1 when none.
    int span(int row, int col) const
    {
        for (const ss::range_t& r : m_merges)
            if (r.first.row == row - 1 && r.first.column == col - 1)
                return r.last.column - r.first.column + 1;
        return 1;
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
    // A thin line on all four sides.
    bool boxed(int row, int col) const
    {
        const ss::border_t* b = border(row, col);
        if (!b)
            return false;
        for (const ss::border_attrs_t* side : { &b->top, &b->bottom, &b->left, &b->right })
            if (side->style != ss::border_style_t::thin)
                return false;
        return true;
    }
    // No line on any side.
    bool borderless(int row, int col) const
    {
        const ss::border_t* b = border(row, col);
        if (!b)
            return true;
        for (const ss::border_attrs_t* side : { &b->top, &b->bottom, &b->left, &b->right })
            if (side->style != ss::border_style_t::unknown && side->style != ss::border_style_t::none)
                return false;
        return true;
    }

    // In the spreadsheet's character units; 0 when not set, NaN when given in another unit.
    double width(int col) const { return m_widths.value(col - 1); }
    // The last row holding a text or a number.
    int lastRow() const
    {
        int last = 0;
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
            if (it->number || (it->text && !it->text->isEmpty()))
                last = std::max(last, it.key().first + 1);
        return last;
    }

    // "A", "Z", "AA" for the 1-based column.
    static QString columnName(int col) { return QString::fromStdString(sheetColumnLetters(col - 1)); }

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

    Cell cell(int row, int col) const { return m_cells.value({ row - 1, col - 1 }); }
    const ss::border_t* border(int row, int col) const
    {
        return m_doc.get_styles().get_border(format(row, col).border);
    }
    static QString rangeName(const ss::range_t& r)
    {
        return columnName(r.first.column + 1) + QString::number(r.first.row + 1) + u':' + columnName(r.last.column + 1)
            + QString::number(r.last.row + 1);
    }
    static QString str(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

    // import_factory: styles go to orcus's own model, cells come here.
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
        m_widths[col]
            = unit == orcus::length_unit_t::xlsx_column_digit ? width : std::numeric_limits<double>::quiet_NaN();
    }
    void set_column_hidden(ss::col_t, bool) override { }
    void set_row_height(ss::row_t, double, orcus::length_unit_t) override { }
    void set_row_hidden(ss::row_t, bool) override { }
    void set_merge_cell_range(const ss::range_t& range) override { m_merges << range; }
};

} // namespace zqb::test
