#pragma once
// What the format readers share: the limits every file is held to, the
// sparse grid they fill, and the refusals they throw. Internal to the reader.
#include "import/SheetReader.h"

#include <QDate>

#include <cstdint>
#include <vector>

namespace zqb::sheet {

// The largest sheet a spreadsheet program makes, and what one import holds:
// values kept (and rows × headings of the sheet built from them), the
// inflated size of one part of a zipped file, the size of a file read whole,
// the nesting of elements and the length of one cell's text.
inline constexpr qint64 kMaxRows = 1048576;
inline constexpr qint64 kMaxColumns = 16384;
inline constexpr qsizetype kMaxCells = 2'000'000;
inline constexpr qint64 kMaxPartBytes = qint64(128) << 20;
inline constexpr qint64 kMaxFileBytes = qint64(128) << 20;
inline constexpr int kMaxDepth = 256;
inline constexpr qsizetype kMaxCellChars = 32767;

// Thrown by the readers; readSheet() turns each into its message.
struct TooBig { };
struct Damaged { };
struct NoSheet { };
// A formula whose computed value the file does not hold (row, column 0-based).
struct NoFormulaResult {
    qint64 row;
    qint64 col;
};

const QString& sheetName();

// How a file is read: the sheet named Sheet1 under the headings of its first
// row (the import), or the first sheet as rows with none taken as headings
// (a bill, whose headings stand below a header block).
struct ReadMode {
    bool rows = false;
};
// Whether a sheet of that name is the one to read.
inline bool takesSheet(const ReadMode& mode, const QString& name) { return mode.rows || name == sheetName(); }

// Cells as the file lists them, kept sparse so that a far row or column
// costs only the cells it really has.
class Grid {
public:
    void text(qint64 row, qint64 col, const QString& value);
    void number(qint64 row, qint64 col, double value);
    void date(qint64 row, qint64 col, const QDate& value);
    void put(qint64 row, qint64 col, const SheetCell& cell);
    // A number whose cell format shows a date.
    void serial(qint64 row, qint64 col, double value, bool date1904);
    // Headings from the first row; every row after it that is not wholly
    // blank under the headings, in order.
    Sheet toSheet(bool date1904, const ReadMode& mode = {});

private:
    struct Entry {
        std::uint32_t row;
        std::uint32_t col;
        SheetCell cell;
    };
    std::vector<Entry> m_cells;
    SheetCell& add(qint64 row, qint64 col);
};

// "A", "Z", "AA" ... for a 0-based column.
QString columnName(qint64 col);
// Whether a number format (built-in id, or its code) shows a date.
bool isDateFormat(int id, const QString& code);

SheetResult readXlsx(const QString& path, const ReadMode& mode = {});
SheetResult readOds(const QString& path, const ReadMode& mode = {});
SheetResult readXls(const QString& path, const ReadMode& mode = {});

} // namespace zqb::sheet
