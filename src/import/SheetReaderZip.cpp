// The zipped XML formats, .xlsx and .ods, read token by token with
// QXmlStreamReader: no recursion however deep a file nests its elements, and
// no part inflated beyond its limit.
#include "import/SheetReaderGrid.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <vector>

namespace zqb::sheet {

namespace {

using Token = QXmlStreamReader::TokenType;

// Owns the libzip handle from construction to destruction. Copying is deleted because two owners
// would discard the same handle twice.
class ZipFile {
public:
    explicit ZipFile(const QString& path)
    {
        int error = 0;
        // When the open fails the constructor throws, and a constructor that throws runs no
        // destructor, so zip_discard is never reached with the null handle.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw Damaged();
    }
    // Discard rather than close: the archive is only read, so there is nothing to write back.
    ~ZipFile() { zip_discard(m_zip); }
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // The part's bytes, counted as they inflate whatever the archive declares;
    // nullopt when there is no such part.
    std::optional<QByteArray> part(const QString& name) const
    {
        const QByteArray key = name.toUtf8();
        zip_file_t* file = zip_fopen(m_zip, key.constData(), 0);
        if (!file)
            return std::nullopt;
        // Closes the part on every way out of the function, the throws in the middle of reading
        // included.
        const struct Closer {
            zip_file_t* f;
            ~Closer() { zip_fclose(f); }
        } closer { file };
        QByteArray bytes;
        // A part that owns to being too large is refused unread; one that
        // claims less is held to the limit as it inflates.
        zip_stat_t stat;
        // The declared size serves only to refuse early and to reserve space once. What counts is
        // the number of bytes that really come out, checked again in the loop below.
        if (zip_stat(m_zip, key.constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            if (stat.size > zip_uint64_t(kMaxPartBytes))
                throw TooBig();
            bytes.reserve(qsizetype(stat.size));
        }
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
            // Tested before the chunk is added, so bytes never grows past kMaxPartBytes; a part of
            // exactly that size still passes. It also means size + n is within the limit when the
            // capacity below is capped, so the capped reserve still has room for this chunk.
            if (bytes.size() + n > kMaxPartBytes)
                throw TooBig();
            // Grown by doubling, never past the limit.
            if (bytes.size() + n > bytes.capacity())
                bytes.reserve(
                    qsizetype(std::min(std::max(2 * qint64(bytes.capacity()), bytes.size() + n), kMaxPartBytes)));
            bytes.append(buffer, qsizetype(n));
        }
        // zip_fread gives 0 at the end and a negative number on failure, and both end the loop.
        // Without this test a part broken off halfway would pass for a whole one.
        if (n < 0)
            throw Damaged();
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

// atEnd() is true after an XML error as well as at the real end, so a read loop stops quietly on
// malformed input. Each loop must therefore be followed by this call, or half a document would be
// taken as complete.
void check(const QXmlStreamReader& xml)
{
    if (xml.hasError())
        throw Damaged();
}

// Appends to a cell's text within the cell limit.
void append(QString& text, QStringView more)
{
    // The sum is tested before the text grows; a text of exactly kMaxCellChars is still accepted.
    if (text.size() + more.size() > kMaxCellChars)
        throw TooBig();
    text += more;
}

// ---- .xlsx

// A relationship target as a part name: absolute ("/xl/…") or relative to xl/.
QString partName(const QString& target)
{
    // Zip part names carry no leading slash, so "/xl/worksheets/sheet1.xml" and
    // "worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml". cleanPath folds "..":
    // "../a.xml" becomes "a.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// Column and row (0-based) of a reference such as "AB12"; false when malformed.
bool cellAddress(QStringView ref, qint64& row, qint64& col)
{
    qsizetype i = 0;
    // Both are 1-based while they are built, so 0 can mean that nothing was read yet; the result
    // is shifted to 0-based at the end.
    qint64 c = 0, r = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        const int letter = ch >= u'A' && ch <= u'Z' ? ch - u'A' : ch >= u'a' && ch <= u'z' ? ch - u'a' : -1;
        if (letter < 0)
            break;
        // Letters are digits of base 26 that run from 1 to 26. For "AB", A gives 1, then B gives 1
        // * 26 + 2 = 28, which is column 27 counted from 0. The limit is tested at every letter,
        // so a long run of letters cannot overflow c.
        c = c * 26 + letter + 1;
        if (c > kMaxColumns)
            throw TooBig();
    }
    // Letters alone ("AB") or digits alone ("12") are no address.
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
        if (r > kMaxRows)
            throw TooBig();
    }
    // Rows count from 1 in a reference, so "A0" names nothing.
    if (r == 0)
        return false;
    // Written only on success: when false is returned the caller's row and col are as they were.
    row = r - 1;
    col = c - 1;
    return true;
}

// The text of an <si> or <is>: its <t> runs, phonetic runs left out.
QString richText(QXmlStreamReader& xml)
{
    QString text;
    // The caller has already read the start of the <si> or <is>, so depth 0 is inside that element
    // and its first child is at depth 1. That leaves 0 free to mean "not open" for phonetic and
    // run.
    int depth = 0, phonetic = 0, run = 0; // depths at which <rPh> and <t> opened
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case Token::StartElement:
            if (++depth > kMaxDepth)
                throw TooBig();
            if (!phonetic && xml.name() == QLatin1String("rPh"))
                phonetic = depth;
            else if (!run && xml.name() == QLatin1String("t"))
                run = depth;
            break;
        case Token::Characters:
            // Characters outside a <t>, such as the indentation between elements, are not part of
            // the text.
            if (run && !phonetic)
                append(text, xml.text());
            break;
        case Token::EndElement:
            // An end at depth 0 belongs to the element the caller opened. The reader is left just
            // behind it, so the caller can go on with the next sibling.
            if (depth == 0)
                return text;
            // Compared before depth is lowered, since phonetic and run hold the depth their
            // element had while open.
            if (depth == phonetic)
                phonetic = 0;
            if (depth == run)
                run = 0;
            --depth;
            break;
        default:
            break;
        }
    }
    // Reached only when the document ends or breaks inside the element.
    check(xml);
    return text;
}

// A string's place in the result is the index by which cells refer to it. An <si> without text is
// therefore kept as an empty string; leaving it out would shift all the strings after it.
std::vector<QString> sharedStrings(const QByteArray& part)
{
    std::vector<QString> strings;
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        if (xml.readNext() != Token::StartElement || xml.name() != QLatin1String("si"))
            continue;
        // Checked before the next string is read, so at most kMaxCells strings are held.
        if (qsizetype(strings.size()) >= kMaxCells)
            throw TooBig();
        strings.push_back(richText(xml));
    }
    check(xml);
    return strings;
}

// For each cell format (the s of a cell), whether it shows a date.
std::vector<bool> dateFormats(const QByteArray& part)
{
    QHash<int, QString> codes;
    std::vector<int> formats;
    QXmlStreamReader xml(part);
    // <xf> also occurs in other lists of the styles part, such as cellStyleXfs. A cell's s counts
    // only those inside cellXfs, so the others must not be pushed.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const Token token = xml.readNext();
        if (token == Token::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != Token::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (xml.name() == QLatin1String("numFmt") && codes.size() < 65536) {
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            if (formats.size() >= 65536)
                throw TooBig();
            formats.push_back(a.value(QLatin1String("numFmtId")).toInt());
        }
    }
    check(xml);
    // Judged only after the whole part is read, so it does not matter whether the number formats
    // stand before or after cellXfs. An id without a <numFmt>, as the built-in formats are, is
    // passed on with an empty code.
    std::vector<bool> dates;
    dates.reserve(formats.size());
    for (int id : formats)
        dates.push_back(isDateFormat(id, codes.value(id)));
    return dates;
}

// An absent attribute arrives here as an empty view and counts as false. Both the .xlsx flags and
// the .ods booleans go through this.
bool isTrue(QStringView value)
{
    return value == QLatin1String("1") || value == QLatin1String("true");
}

// One pass over the sheet part. Positions may be left out of rows and cells alike, so row and col
// always hold the last place seen, and an element without a reference goes to the one after it.
void readCells(const QByteArray& part, const std::vector<QString>& strings, const std::vector<bool>& dates,
    bool date1904, Grid& grid)
{
    QXmlStreamReader xml(part);
    // -1 stands for "before the first", so the first row and the first cell without a reference
    // land at 0.
    qint64 row = -1, col = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != Token::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 number = r.toLongLong(&ok);
                if (!ok)
                    throw Damaged();
                // Row numbers are 1-based in the file: 1 becomes row 0, and kMaxRows is the last
                // one accepted.
                if (number < 1 || number > kMaxRows)
                    throw TooBig();
                row = number - 1;
            }
            col = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        // The place assumed when the cell has no reference: next to the previous cell, or row 0
        // when no <row> came first. cellAddress overwrites both when there is a reference, so the
        // cell's own reference wins over its row's number.
        qint64 r = std::max<qint64>(row, 0), c = col + 1;
        if (a.hasAttribute(QLatin1String("r")) && !cellAddress(a.value(QLatin1String("r")), r, c))
            throw Damaged();
        // cellAddress has its own limits, but a place reached by counting has not been checked
        // until here.
        if (r >= kMaxRows || c >= kMaxColumns)
            throw TooBig();
        // Kept for the next cell: after a cell at C5, one without a reference is taken as D5.
        row = r;
        col = c;
        bool ok = false;
        // Without an s, or with one outside the format list, the cell is simply not a date; its
        // number is still read.
        const qsizetype style = a.value(QLatin1String("s")).toLongLong(&ok);
        const bool isDate = ok && style >= 0 && style < qsizetype(dates.size()) && dates[size_t(style)];
        std::optional<QString> value, inlineText;
        bool formula = false;
        // Reads to the end of this <c>. readElementText and richText consume the end of their own
        // element, so <v> and <is> do not raise depth; any other child, such as <f>, does, and its
        // end lowers it again.
        for (int depth = 0; !xml.atEnd();) {
            const Token token = xml.readNext();
            if (token == Token::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = richText(xml);
                } else {
                    formula = formula || xml.name() == QLatin1String("f");
                    if (++depth > kMaxDepth)
                        throw TooBig();
                }
            } else if (token == Token::EndElement) {
                // An end met at depth 0 is that of the <c> itself.
                if (depth-- == 0)
                    break;
            }
        }
        // Comes before anything is stored, so a cell cut short by broken XML never reaches the
        // grid.
        check(xml);
        // The text of such a cell is in <is>, not in <v>, so it must be handled before the test
        // for a missing value.
        if (type == QLatin1String("inlineStr")) {
            if (inlineText)
                grid.text(row, col, *inlineText);
            continue;
        }
        if (!value) {
            // A formula the file was saved without computing: its value is unknown.
            if (formula)
                throw NoFormulaResult { row, col };
            continue;
        }
        // The value is an index into the shared strings: with three strings, 0 to 2 are valid. If
        // the file has no strings part the list is empty, and any cell of this type counts as
        // damage.
        if (type == QLatin1String("s")) {
            const qint64 index = value->toLongLong(&ok);
            if (!ok || index < 0 || index >= qint64(strings.size()))
                throw Damaged();
            grid.text(row, col, strings[size_t(index)]);
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            // "str" is the text result of a formula, "e" an error such as #DIV/0!; both are kept
            // as they are written.
            grid.text(row, col, *value);
        } else if (type == QLatin1String("d")) {
            // Only the day is kept: "2024-03-05T10:30:00" is cut to "2024-03-05". What does not
            // parse as a date stays as text.
            const QDate date = QDate::fromString(value->left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                grid.date(row, col, date);
            else
                grid.text(row, col, *value);
        } else if (type == QLatin1String("b")) {
            grid.number(row, col, isTrue(*value) ? 1 : 0);
        } else if (!value->isEmpty()) {
            // Only the cell's format tells a date from a plain number, so a serial and an amount
            // look alike up to this point. A value that is not a number is kept as text instead of
            // being dropped.
            const double number = value->toDouble(&ok);
            if (!ok)
                grid.text(row, col, *value);
            else if (isDate)
                grid.serial(row, col, number, date1904);
            else
                grid.number(row, col, number);
        }
    }
    check(xml);
}

} // namespace

// Follows the file's own chain: the workbook gives the relationship id of the wanted sheet, the
// relationships turn it into a part name, and the cells come last because they refer to strings
// and formats by index.
SheetResult readXlsx(const QString& path, const ReadMode& mode)
{
    const ZipFile file(path);
    const std::optional<QByteArray> workbook = file.part(QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> rels = file.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        throw Damaged();

    QString sheetId;
    bool date1904 = false;
    QXmlStreamReader xml(*workbook);
    // Stops at the first sheet the mode takes. The format puts workbookPr ahead of the sheets, so
    // date1904 is already known by then.
    while (!xml.atEnd() && sheetId.isEmpty()) {
        if (xml.readNext() != Token::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr"))
            date1904 = isTrue(a.value(QLatin1String("date1904")));
        if (xml.name() != QLatin1String("sheet") || !takesSheet(mode, a.value(QLatin1String("name")).toString()))
            continue;
        // Matched by local name, whatever prefix the file gives the relationships namespace
        // (usually r:id). The sheetId attribute has another local name and is not mistaken for it.
        for (const QXmlStreamAttribute& attribute : a)
            if (attribute.name() == QLatin1String("id"))
                sheetId = attribute.value().toString();
    }
    check(xml);
    if (sheetId.isEmpty())
        throw NoSheet();

    // The usual names of the strings and styles parts hold unless a relationship names others. The
    // sheet has no such default and must be found.
    QString sheetPart, stringsPart = QStringLiteral("xl/sharedStrings.xml"),
                       stylesPart = QStringLiteral("xl/styles.xml");
    xml.clear();
    xml.addData(*rels);
    while (!xml.atEnd()) {
        if (xml.readNext() != Token::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString target = partName(a.value(QLatin1String("Target")).toString());
        if (a.value(QLatin1String("Id")) == sheetId)
            sheetPart = target;
        // Only the end of the type is compared, because the transitional and the strict variants
        // of the format use different URIs before it.
        if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
            stringsPart = target;
        if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/styles")))
            stylesPart = target;
    }
    check(xml);
    if (sheetPart.isEmpty())
        throw Damaged();

    // One part in memory at a time: the strings and formats are kept, their bytes not.
    std::vector<QString> strings;
    if (const std::optional<QByteArray> part = file.part(stringsPart))
        strings = sharedStrings(*part);
    // Strings and styles are optional: a file without a styles part is read with no cell taken for
    // a date. Only the sheet's own part must exist.
    std::vector<bool> dates;
    if (const std::optional<QByteArray> part = file.part(stylesPart))
        dates = dateFormats(*part);
    const std::optional<QByteArray> cells = file.part(sheetPart);
    if (!cells)
        throw Damaged();
    Grid grid;
    readCells(*cells, strings, dates, date1904, grid);
    return { grid.toSheet(date1904, mode), {} };
}

// ---- .ods

namespace {

// Elements are matched by namespace URI and local name, because the prefix (usually table:,
// office: or text:) is the file's own choice.
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

bool is(const QXmlStreamReader& xml, const QString& ns, const char* name)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

// A repeat count of rows or columns; counts beyond the sheet are kept just
// beyond it, so that an empty run there costs nothing and a value there is refused.
qint64 repeat(const QXmlStreamAttributes& a, const char* name, qint64 limit)
{
    bool ok = false;
    const qint64 n = a.value(kTableNs, QLatin1String(name)).toLongLong(&ok);
    // A missing, unreadable, zero or negative count means one. With a limit of 100, a count of
    // 5000 becomes 101.
    return ok && n > 0 ? std::min(n, limit + 1) : 1;
}

// A value waits here with its column until its row ends, so that a repeated row can be written out
// as a whole.
struct OdsCell {
    qint64 col;
    SheetCell cell;
};

// One cell, read from its start to its end: the value its attributes hold
// (a formula's computed value is held there as well), else its paragraphs.
std::optional<SheetCell> odsCell(QXmlStreamReader& xml, qint64 row, qint64 col)
{
    // Taken before the reader moves on, since the attributes belong to the current token. type is
    // a view into this list, which therefore has to stay alive to the end of the function.
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(kOfficeNs, QLatin1String("value-type"));
    const bool formula = a.hasAttribute(kTableNs, QLatin1String("formula"));
    QString text;
    // Depths work as in richText: 0 is the cell itself, and 0 in paragraph or note means none is
    // open.
    int depth = 0, paragraph = 0, note = 0, paragraphs = 0;
    while (!xml.atEnd()) {
        const Token token = xml.readNext();
        if (token == Token::StartElement) {
            if (++depth > kMaxDepth)
                throw TooBig();
            // A comment attached to the cell has paragraphs of its own, which are not cell text.
            // Depth is still counted inside it, or its end could not be recognised.
            if (note)
                continue;
            if (is(xml, kOfficeNs, "annotation")) {
                note = depth;
            } else if (!paragraph && (is(xml, kTextNs, "p") || is(xml, kTextNs, "h"))) {
                paragraph = depth;
                // The break goes before every paragraph but the first, so "a" and "b" give "a\nb"
                // with none at the end.
                if (paragraphs++ > 0)
                    append(text, u"\n");
            } else if (paragraph && is(xml, kTextNs, "s")) {
                bool ok = false;
                // Runs of spaces are stored as one element with a count: c="3" gives three spaces,
                // no count gives one.
                const qint64 n = xml.attributes().value(kTextNs, QLatin1String("c")).toLongLong(&ok);
                const qint64 spaces = ok ? n : 1;
                if (spaces < 0 || text.size() + spaces > kMaxCellChars)
                    throw TooBig();
                text += QString(qsizetype(spaces), QLatin1Char(' '));
            } else if (paragraph && is(xml, kTextNs, "tab")) {
                append(text, u"\t");
            } else if (paragraph && is(xml, kTextNs, "line-break")) {
                append(text, u"\n");
            }
        } else if (token == Token::Characters) {
            if (paragraph && !note)
                append(text, xml.text());
        } else if (token == Token::EndElement) {
            // The cell's own end. readOds counted its start, so it has to lower its depth itself
            // after this call.
            if (depth == 0)
                break;
            if (depth == note)
                note = 0;
            if (depth == paragraph)
                paragraph = 0;
            --depth;
        }
    }
    check(xml);

    SheetCell cell;
    bool ok = false;
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        // A number whose value is missing or unreadable becomes text and takes the displayed
        // paragraphs further down.
        cell.number = a.value(kOfficeNs, QLatin1String("value")).toDouble(&ok);
        cell.kind = ok ? SheetCell::Number : SheetCell::Text;
    } else if (type == QLatin1String("date")) {
        const QDate date = QDate::fromString(
            a.value(kOfficeNs, QLatin1String("date-value")).left(10).toString(), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) {
            cell.kind = SheetCell::Date;
            cell.text = date.toString(QStringLiteral("yyyy-MM-dd"));
        } else {
            cell.kind = SheetCell::Text;
        }
    } else if (type == QLatin1String("boolean")) {
        cell.kind = SheetCell::Number;
        cell.number = isTrue(a.value(kOfficeNs, QLatin1String("boolean-value"))) ? 1 : 0;
    } else if (type == QLatin1String("string") && a.hasAttribute(kOfficeNs, QLatin1String("string-value"))) {
        // An explicit string value goes before the paragraphs, which only show it.
        cell.kind = SheetCell::Text;
        cell.text = a.value(kOfficeNs, QLatin1String("string-value")).toString();
        if (cell.text.size() > kMaxCellChars)
            throw TooBig();
    } else if (!type.isEmpty() || !text.isEmpty()) {
        cell.kind = SheetCell::Text; // strings, times, and cells without a type
    } else if (formula) {
        // A formula with neither a type nor any text was never computed; its place is reported
        // rather than passed over as blank.
        throw NoFormulaResult { row, col };
    } else {
        // A blank cell gives nothing, so the caller only moves on by its repeat count, however
        // large.
        return std::nullopt;
    }
    // The fallback for text without a value of its own, such as a date that did not parse: it
    // keeps what the cell displayed.
    if (cell.kind == SheetCell::Text && cell.text.isEmpty())
        cell.text = text;
    return cell;
}

} // namespace

// A single pass over content.xml. Values are gathered for one row at a time and written to the
// grid when the row ends, once for each repeat.
SheetResult readOds(const QString& path, const ReadMode& mode)
{
    const ZipFile file(path);
    const std::optional<QByteArray> content = file.part(QStringLiteral("content.xml"));
    if (!content)
        throw Damaged();
    QXmlStreamReader xml(*content);
    Grid grid;
    bool found = false;
    // table and inRow hold the depth at which the chosen table and the current row opened, 0 when
    // there is none.
    int depth = 0, table = 0, inRow = 0;
    qint64 row = 0, col = 0, rowRepeat = 1;
    std::vector<OdsCell> cells; // of the row being read
    while (!xml.atEnd()) {
        const Token token = xml.readNext();
        if (token == Token::EndElement) {
            if (depth == inRow) {
                // A row with values, repeated: each copy holds them all.
                for (qint64 copy = 0; !cells.empty() && copy < rowRepeat; ++copy)
                    for (const OdsCell& c : cells)
                        grid.put(row + copy, c.col, c.cell);
                // Blank rows only advance the counter, and the cap keeps it just past the sheet
                // however many repeated runs follow.
                row = std::min(row + rowRepeat, kMaxRows + 1);
                inRow = 0;
                cells.clear();
            }
            // The chosen table has ended; later tables are not read.
            if (depth == table)
                break;
            --depth;
            continue;
        }
        if (token != Token::StartElement)
            continue;
        if (++depth > kMaxDepth)
            throw TooBig();
        if (!table) {
            if (is(xml, kTableNs, "table")
                && takesSheet(mode, xml.attributes().value(kTableNs, QLatin1String("name")).toString())) {
                table = depth;
                found = true;
            }
            continue;
        }
        // Rows are matched at any depth below the table, so those inside row groups or header rows
        // count too. A row nested within a row does not.
        if (!inRow && is(xml, kTableNs, "table-row")) {
            inRow = depth;
            rowRepeat = repeat(xml.attributes(), "number-rows-repeated", kMaxRows);
            col = 0;
        } else if (inRow && (is(xml, kTableNs, "table-cell") || is(xml, kTableNs, "covered-table-cell"))) {
            // Has to be read before odsCell, which moves the reader past the cell and its
            // attributes.
            const qint64 columns = repeat(xml.attributes(), "number-columns-repeated", kMaxColumns);
            const std::optional<SheetCell> cell = odsCell(xml, row, col);
            --depth; // odsCell read the cell's end
            // A value at column 2 repeated three times fills columns 2, 3 and 4, and the next cell
            // starts at 5. Blank cells skip the loop.
            for (qint64 k = 0; cell && k < columns; ++k) {
                if (col + k >= kMaxColumns)
                    throw TooBig();
                cells.push_back({ col + k, *cell });
            }
            col = std::min(col + columns, kMaxColumns + 1);
        }
    }
    check(xml);
    if (!found)
        throw NoSheet();
    // No 1904 base here: odsCell reads dates from their written form, not from serial numbers.
    return { grid.toSheet(false, mode), {} };
}

} // namespace zqb::sheet
