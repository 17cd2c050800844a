#pragma once
// A one-sheet .xlsx written front to back: rows go out as they are given and
// are deflated in a second thread while the next ones are made, so a long
// list needs no more memory than a short one. The package holds the parts
// every spreadsheet program needs (content types, relationships, workbook,
// styles, the sheet) and the document title.
#include "store/DbError.h"

#include <QFileDevice>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zqb {

// The file or the sheet could not take what was written.
class XlsxError : public DbError {
public:
    using DbError::DbError;
};

// The look of a cell, as the reports combine it.
struct XlsxStyle {
    bool amount = false; // #,##0.00
    bool border = false; // thin on all four sides
    bool wrap = false;
    bool bold = false;
    bool centred = false; // both ways
    bool title = false; // 宋体 16
    bool size12 = false;
};

struct XlsxPage {
    enum class Orientation { Unchanged, Portrait, Landscape };
    Orientation orientation = Orientation::Unchanged;
    // Inches; unset keeps the spreadsheet's default.
    std::optional<double> left, right, top, bottom;
    QString footer; // with the spreadsheet's &-codes
};

class XlsxWriter {
public:
    // The largest sheet the spreadsheet programs open.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // Writes into file, which is open for writing and stays untouched by the
    // caller until finish() returned or the writer is gone. The sheet name
    // must already be valid (validSheetName). With sharedStrings the texts
    // go into the workbook's table of strings, which every reader takes but
    // which is held until the end: for a short sheet. Else each cell
    // carries its own text.
    XlsxWriter(QFileDevice& file, const QString& sheetName, const QString& title, bool sharedStrings);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Width in the spreadsheet's character units; all of them before the first row.
    void setColumnWidth(int column, double width);
    // The index of a style for the cells below; 0 is the plain one.
    int style(const XlsxStyle& look);

    // Rows in ascending order from 0, cells of a row in ascending columns.
    // A row without cells is left out. DbError once the file cannot be
    // written or the sheet is full (XlsxError).
    void startRow(int row);
    void number(int column, double value, int style);
    void text(int column, QStringView text, int style);
    void blank(int column, int style);
    // Each row of first..last merges its columns firstColumn..lastColumn.
    void merge(int firstRow, int lastRow, int firstColumn, int lastColumn);

    // Ends the sheet and writes the rest of the package; DbError when
    // anything of it could not be written (XlsxError). Nothing may follow.
    void finish(const XlsxPage& page);

    // The name as given when the spreadsheet takes it as a sheet name,
    // else an empty text.
    static QString validSheetName(const QString& name);

private:
    class Zip;
    struct Merge {
        int firstRow, lastRow, firstColumn, lastColumn;
    };

    std::unique_ptr<Zip> m_zip;
    std::string* m_out = nullptr; // the sheet's buffer, handed to the zip when full
    QString m_sheetName;
    QString m_title;
    std::vector<std::pair<int, double>> m_widths;
    std::vector<XlsxStyle> m_styles; // by index
    std::array<int, 128> m_styleIndex {}; // by the look's bits, 0 = not yet
    std::vector<Merge> m_merges;
    bool m_shared;
    std::unordered_map<std::string, qint64> m_stringIndex; // escaped text to its place
    std::vector<const std::string*> m_strings; // by place
    qint64 m_stringCells = 0;
    std::string m_scratch;
    std::vector<std::string> m_columnNames;
    char m_rowDigits[16] {};
    int m_rowLength = 0;
    int m_row = -1;
    bool m_rowOpen = false;
    bool m_sheetStarted = false;

    void startSheet();
    void flush();
    void cellStart(int column, int style);
    const std::string& columnName(int column);
    void closeRow();
    std::string stylesXml() const;
    void writeStrings();
};

} // namespace zqb
