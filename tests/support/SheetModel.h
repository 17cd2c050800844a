#pragma once
// The first sheet of an exported workbook in orcus's own spreadsheet model (a
// reader that is not ours), for the tests that need only its cell values.
// Rows and columns count from 0.
#include <ixion/address.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>

#include <QFile>
#include <QString>
#include <QStringList>

#include <sstream>

namespace zqb::test {

class SheetModel {
public:
    explicit SheetModel(const QString& path)
        : m_doc(orcus::spreadsheet::range_size_t { 1048576, 16384 })
    {
        orcus::spreadsheet::import_factory factory(m_doc);
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(QFile::encodeName(path).toStdString());
    }
    bool isNumber(int row, int col) const { return type(row, col) == ixion::celltype_t::numeric; }
    double number(int row, int col) const { return context().get_numeric_value(at(row, col)); }
    QString text(int row, int col) const
    {
        if (type(row, col) != ixion::celltype_t::string)
            return {};
        const std::string_view s = context().get_string_value(at(row, col));
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    // Texts of a row, numbers as 11000.15 would print.
    QStringList row(int row, int cols) const
    {
        QStringList out;
        for (int c = 0; c < cols; ++c)
            out << (isNumber(row, c) ? QString::number(number(row, c), 'f', 2) : text(row, c));
        return out;
    }
    bool isEmpty(int row, int col) const { return type(row, col) == ixion::celltype_t::empty; }
    // One "sheet/row/column:type:value" line per cell of every sheet, as
    // orcus's own check dump writes them.
    QStringList dumpLines() const
    {
        std::ostringstream out;
        m_doc.dump_check(out);
        return QString::fromStdString(out.str()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    const ixion::model_context& context() const { return m_doc.get_model_context(); }
    static ixion::abs_address_t at(int row, int col) { return ixion::abs_address_t(0, row, col); }
    ixion::celltype_t type(int row, int col) const { return context().get_celltype(at(row, col)); }
    orcus::spreadsheet::document m_doc;
};

} // namespace zqb::test
