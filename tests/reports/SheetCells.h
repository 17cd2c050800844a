/*
 * Reads a workbook once, in the constructor, and then answers questions about its cells. The
 * object passes itself to orcus as the import factory, and orcus calls the private overrides while
 * it parses: shared strings are collected first in a list, cells then refer to them by index, and
 * texts, numbers and merges land in containers keyed from 0. The public methods only look into
 * these containers and convert from the sheet's counting from 1. Styles are passed on to orcus's
 * own factory, and layout calls are ignored.
 */
#pragma once
// The first sheet of an exported workbook as orcus's xlsx importer hands it
// over (a reader that is not ours): cell texts, numbers and merges, rows and
// columns counted from 1 as the sheet names them (A1 is 1, 1).
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>

#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace zqb::test {

namespace ss = orcus::spreadsheet;

class SheetCells final : public ss::iface::import_factory,
                         ss::iface::import_shared_strings,
                         ss::iface::import_sheet,
                         ss::iface::import_sheet_properties {
public:
    explicit SheetCells(const QString& path) : m_doc(ss::range_size_t { 1048576, 16384 }), m_styles(m_doc)
    {
        // The loader calls back into this object, which works here because all members are built
        // before the constructor body runs.
        orcus::orcus_xlsx loader(this);
        loader.read_file(QFile::encodeName(path).toStdString());
    }

    bool isNumber(int row, int col) const { return cell(row, col).number.has_value(); }
    // A number as QString::number gives it, else the text ("" when empty).
    QString text(int row, int col) const
    {
        // A number wins over a text in the same cell. Fifteen digits hide binary rounding, so 0.1
        // + 0.2 reads as "0.3".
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
    // Columns of the merge that starts at the cell; 1 when none.
    int span(int row, int col) const
    {
        // Merges are kept as orcus gives them, from 0 and with the last column included: columns 0
        // to 7 span 7 - 0 + 1 = 8.
        for (const ss::range_t& r : m_merges)
            if (r.first.row == row - 1 && r.first.column == col - 1)
                return r.last.column - r.first.column + 1;
        return 1;
    }
    // The last row holding a text or a number.
    int lastRow() const
    {
        // Stays 0 when the sheet holds nothing. Cells with an empty text do not count.
        int last = 0;
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
            if (it->number || (it->text && !it->text->isEmpty()))
                last = std::max(last, it.key().first + 1);
        return last;
    }

private:
    struct Cell {
        std::optional<QString> text;
        std::optional<double> number;
    };
    // Must stay above m_styles, which is constructed from it; members are built in the order they
    // are declared.
    ss::document m_doc;
    ss::import_factory m_styles;
    QMap<std::pair<int, int>, Cell> m_cells;
    QList<ss::range_t> m_merges;
    // A string's position is the ID by which cells refer to it, so entries may only be added at
    // the end.
    QStringList m_strings;
    QString m_segments;
    bool m_sheetSeen = false;

    // A cell that was never set comes back as an empty Cell, and asking for it does not add it to
    // the map.
    Cell cell(int row, int col) const { return m_cells.value({ row - 1, col - 1 }); }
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
        // Only the first sheet is given this object to write to; for later ones nullptr is
        // returned, so that their cells do not overwrite those of the first.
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
        // Reuses the index of an equal string, whereas append always makes a new entry.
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
        // A text with mixed formatting arrives in pieces and is stored as one string. Without the
        // clear, the next such text would begin with this one.
        m_strings << m_segments;
        m_segments.clear();
        return size_t(m_strings.size() - 1);
    }

    // import_sheet
    ss::iface::import_sheet_properties* get_sheet_properties() override { return this; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { m_cells[{ row, col }].text = str(s); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override
    {
        // An index outside the list gives an empty text instead of a failure.
        m_cells[{ row, col }].text = m_strings.value(qsizetype(id));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { m_cells[{ row, col }].number = value; }
    // A boolean is kept as 1 or 0, so isNumber is true for it.
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { m_cells[{ row, col }].number = value; }
    // Date cells are not stored, so they read as empty.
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
    void set_merge_cell_range(const ss::range_t& range) override { m_merges << range; }
};

} // namespace zqb::test
