#include "import/SheetReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QDir>
#include <QXmlStreamReader>

#include <freexl.h>
#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <zip.h>

#include <cmath>
#include <exception>

namespace zqb {

namespace ss = orcus::spreadsheet;

namespace {

const QString kSheetName = QStringLiteral("Sheet1");

QString str(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString cannotOpen(const QString& path)
{
    return QStringLiteral("无法打开文件 %1，它不是可以读取的电子表格，或已损坏、被其它程序占用！")
        .arg(QFileInfo(path).fileName());
}

QString noSheet(const QString& path)
{
    return QStringLiteral("文件 %1 中没有名为 Sheet1 的工作表！").arg(QFileInfo(path).fileName());
}

// Cells as they come, by row; the sheet is cut to its headings afterwards.
struct Grid {
    QList<QList<SheetCell>> rows;

    SheetCell& at(qsizetype row, qsizetype col)
    {
        if (rows.size() <= row)
            rows.resize(row + 1);
        QList<SheetCell>& line = rows[row];
        if (line.size() <= col)
            line.resize(col + 1);
        return line[col];
    }
    void text(qsizetype row, qsizetype col, const QString& value)
    {
        SheetCell& cell = at(row, col);
        cell.kind = SheetCell::Text;
        cell.text = value;
    }
    void number(qsizetype row, qsizetype col, double value)
    {
        SheetCell& cell = at(row, col);
        cell.kind = SheetCell::Number;
        cell.number = value;
    }
    void date(qsizetype row, qsizetype col, const QDate& value)
    {
        SheetCell& cell = at(row, col);
        cell.kind = SheetCell::Date;
        cell.text = value.toString(QStringLiteral("yyyy-MM-dd"));
    }
};

// Headings from the first row; rows up to the first wholly blank one.
Sheet toSheet(Grid& grid)
{
    Sheet sheet;
    if (grid.rows.isEmpty())
        return sheet;
    for (const SheetCell& cell : grid.rows.first())
        sheet.headings << cell.display().trimmed();
    while (!sheet.headings.isEmpty() && sheet.headings.last().isEmpty())
        sheet.headings.removeLast();
    const qsizetype width = sheet.headings.size();
    for (qsizetype r = 1; r < grid.rows.size(); ++r) {
        QList<SheetCell>& line = grid.rows[r];
        line.resize(width);
        if (std::all_of(line.cbegin(), line.cend(), [](const SheetCell& c) { return c.isBlank(); }))
            break;
        sheet.rows << std::move(line);
    }
    grid.rows.clear();
    return sheet;
}

// orcus hands cells over through this sink: only Sheet1 is kept, styles go
// to an orcus document that is otherwise left empty.
class OrcusSink final : public ss::iface::import_factory,
                        ss::iface::import_shared_strings,
                        ss::iface::import_sheet,
                        ss::iface::import_formula {
public:
    OrcusSink() : m_doc(ss::range_size_t { 1048576, 16384 }), m_styles(m_doc) { }

    Grid grid;
    bool found = false;

private:
    ss::document m_doc;
    ss::import_factory m_styles;
    QList<QString> m_strings;
    QHash<QString, size_t> m_known;
    QString m_segments;
    ss::sheet_t m_index = -1;
    ss::row_t m_formulaRow = 0;
    ss::col_t m_formulaCol = 0;

    // import_factory
    ss::iface::import_global_settings* get_global_settings() override { return m_styles.get_global_settings(); }
    ss::iface::import_shared_strings* get_shared_strings() override { return this; }
    ss::iface::import_styles* get_styles() override { return m_styles.get_styles(); }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t cxt) override
    {
        return m_styles.get_reference_resolver(cxt);
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override
    {
        if (found || str(name) != kSheetName)
            return nullptr;
        found = true;
        m_index = index;
        return this;
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override
    {
        return found && str(name) == kSheetName ? this : nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        return found && index == m_index ? this : nullptr;
    }
    void finalize() override { }

    // import_shared_strings
    size_t append(std::string_view s) override
    {
        m_strings << str(s);
        return size_t(m_strings.size() - 1);
    }
    size_t add(std::string_view s) override
    {
        const QString text = str(s);
        const auto it = m_known.constFind(text);
        if (it != m_known.constEnd())
            return *it;
        const size_t id = append(s);
        m_known.insert(text, id);
        return id;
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
    ss::iface::import_formula* get_formula() override { return this; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { grid.text(row, col, str(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override
    {
        grid.text(row, col, m_strings.value(qsizetype(id)));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { grid.number(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { grid.number(row, col, value ? 1 : 0); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int, int, double) override
    {
        grid.date(row, col, QDate(year, month, day));
    }
    void set_format(ss::row_t, ss::col_t, size_t) override { }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override { }
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override { }
    ss::range_size_t get_sheet_size() const override { return { 1048576, 16384 }; }

    // import_formula: the value the spreadsheet program computed and stored.
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_formulaRow = row;
        m_formulaCol = col;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override { }
    void set_shared_formula_index(size_t) override { }
    void set_result_string(std::string_view value) override { grid.text(m_formulaRow, m_formulaCol, str(value)); }
    void set_result_value(double value) override { grid.number(m_formulaRow, m_formulaCol, value); }
    void set_result_bool(bool value) override { grid.number(m_formulaRow, m_formulaCol, value ? 1 : 0); }
    void set_result_empty() override { }
    void commit() override { }
};

// The parts of an .xlsx are read with libzip and QXmlStreamReader: orcus
// drops inline strings and parts named by absolute path, both of which
// common writers produce, so it reads only the .ods files here.
class XlsxFile {
public:
    explicit XlsxFile(const QString& path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    ~XlsxFile()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // The part's bytes; nullopt when the archive has no such part.
    std::optional<QByteArray> part(const QString& name) const
    {
        const QByteArray key = name.toUtf8();
        zip_file_t* file = zip_fopen(m_zip, key.constData(), 0);
        if (!file)
            return std::nullopt;
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(n));
        zip_fclose(file);
        if (n < 0)
            return std::nullopt;
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

// A relationship target as a part name: absolute ("/xl/…") or relative to xl/.
QString partName(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// Column and row (0-based) of a reference such as "AB12"; false when malformed.
bool cellAddress(QStringView ref, qsizetype& row, qsizetype& col)
{
    qsizetype i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size() || c > 16384)
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return false;
        r = r * 10 + ref[i].digitValue();
        if (r > 1048576)
            return false;
    }
    row = r - 1;
    col = c - 1;
    return r > 0;
}

// The text of an <si> or <is>: its <t> runs, phonetic runs left out.
QString richText(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

SheetResult readXlsx(const QString& path)
{
    const XlsxFile file(path);
    const std::optional<QByteArray> workbook = file.isOpen() ? file.part(QStringLiteral("xl/workbook.xml")) : std::nullopt;
    const std::optional<QByteArray> rels = file.isOpen() ? file.part(QStringLiteral("xl/_rels/workbook.xml.rels")) : std::nullopt;
    if (!workbook || !rels)
        return { std::nullopt, cannotOpen(path) };

    QString sheetId;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd() && sheetId.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet")
            || xml.attributes().value(QLatin1String("name")) != kSheetName)
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id"))
                sheetId = a.value().toString();
    }
    if (xml.hasError())
        return { std::nullopt, cannotOpen(path) };
    if (sheetId.isEmpty())
        return { std::nullopt, noSheet(path) };

    QString sheetPart, stringsPart = QStringLiteral("xl/sharedStrings.xml");
    xml.clear();
    xml.addData(*rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("Id")) == sheetId)
            sheetPart = partName(a.value(QLatin1String("Target")).toString());
        if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
            stringsPart = partName(a.value(QLatin1String("Target")).toString());
    }
    const std::optional<QByteArray> sheetXml = sheetPart.isEmpty() ? std::nullopt : file.part(sheetPart);
    if (xml.hasError() || !sheetXml)
        return { std::nullopt, cannotOpen(path) };

    QList<QString> strings;
    if (const std::optional<QByteArray> shared = file.part(stringsPart)) {
        xml.clear();
        xml.addData(*shared);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
                strings << richText(xml);
        if (xml.hasError())
            return { std::nullopt, cannotOpen(path) };
    }

    Grid grid;
    xml.clear();
    xml.addData(*sheetXml);
    qsizetype row = -1, col = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toLongLong() - 1;
            col = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        qsizetype r = row, c = col + 1;
        if (a.hasAttribute(QLatin1String("r")) && !cellAddress(a.value(QLatin1String("r")), r, c))
            return { std::nullopt, cannotOpen(path) };
        row = r;
        col = c;
        if (row < 0)
            continue;
        QString value;
        std::optional<QString> inlineText;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    inlineText = richText(xml);
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (ok)
                grid.text(row, col, strings.value(index));
        } else if (type == QLatin1String("inlineStr")) {
            grid.text(row, col, inlineText.value_or(QString()));
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            grid.text(row, col, value);
        } else if (type == QLatin1String("d")) {
            const QDate date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                grid.date(row, col, date);
            else
                grid.text(row, col, value);
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                grid.number(row, col, number);
            else
                grid.text(row, col, value);
        }
    }
    if (xml.hasError())
        return { std::nullopt, cannotOpen(path) };
    return { toSheet(grid), {} };
}

SheetResult readOds(const QString& path)
{
    OrcusSink sink;
    try {
        const std::string native = QFile::encodeName(path).toStdString();
        orcus::orcus_ods loader(&sink);
        loader.read_file(native);
    } catch (const std::exception&) {
        return { std::nullopt, cannotOpen(path) };
    }
    if (!sink.found)
        return { std::nullopt, noSheet(path) };
    return { toSheet(sink.grid), {} };
}

SheetResult readXls(const QString& path)
{
    const void* handle = nullptr;
    const QByteArray native = QFile::encodeName(path);
    struct Closer {
        const void*& h;
        ~Closer() { if (h) freexl_close(h); }
    } closer { handle };
    if (freexl_open(native.constData(), &handle) != FREEXL_OK)
        return { std::nullopt, cannotOpen(path) };
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return { std::nullopt, cannotOpen(path) };
    int index = -1;
    for (unsigned short i = 0; i < sheets && index < 0; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) == FREEXL_OK && name && QString::fromUtf8(name) == kSheetName)
            index = i;
    }
    if (index < 0)
        return { std::nullopt, noSheet(path) };
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return { std::nullopt, cannotOpen(path) };
    Grid grid;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                return { std::nullopt, cannotOpen(path) };
            switch (value.type) {
            case FREEXL_CELL_INT:
                grid.number(r, c, value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                grid.number(r, c, value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                grid.text(r, c, QString::fromUtf8(value.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                grid.date(r, c, QDate::fromString(QString::fromLatin1(value.value.text_value).left(10),
                                                  QStringLiteral("yyyy-MM-dd")));
                break;
            case FREEXL_CELL_TIME:
                grid.text(r, c, QString::fromLatin1(value.value.text_value));
                break;
            default:
                grid.at(r, c);
            }
        }
    }
    return { toSheet(grid), {} };
}

// UTF-8 when the bytes are valid UTF-8, else GBK (as GB18030, its superset).
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid())
        return gbk(bytes);
    return text;
}

SheetResult readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, cannotOpen(path) };
    QString text = decodeText(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QChar separator = text.section(QLatin1Char('\n'), 0, 0).contains(QLatin1Char('\t'))
            && !text.section(QLatin1Char('\n'), 0, 0).contains(QLatin1Char(','))
        ? QLatin1Char('\t')
        : QLatin1Char(',');
    Grid grid;
    qsizetype row = 0, col = 0;
    QString field;
    bool quoted = false, wasQuoted = false;
    const auto endField = [&] {
        if (!field.isEmpty() || wasQuoted)
            grid.text(row, col, field);
        else
            grid.at(row, col);
        field.clear();
        wasQuoted = false;
        ++col;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"') && field.isEmpty()) {
            quoted = wasQuoted = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            col = 0;
        } else {
            field += ch;
        }
    }
    if (!field.isEmpty() || col > 0)
        endField();
    return { toSheet(grid), {} };
}

} // namespace

QString SheetCell::display() const
{
    switch (kind) {
    case Text:
    case Date:
        return text;
    case Number: {
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    case Empty:
        break;
    }
    return {};
}

SheetResult readSheet(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!QFileInfo(path).isFile())
        return { std::nullopt, cannotOpen(path) };
    if (suffix == QLatin1String("xlsx"))
        return readXlsx(path);
    if (suffix == QLatin1String("ods"))
        return readOds(path);
    if (suffix == QLatin1String("xls"))
        return readXls(path);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return readCsv(path);
    return { std::nullopt, cannotOpen(path) };
}

QString sheetFileFilter()
{
    return QStringLiteral("Excel文件 (*.xls *.xlsx);;OpenDocument 表格 (*.ods);;CSV 文件 (*.csv);;所有文件 (*)");
}

} // namespace zqb
