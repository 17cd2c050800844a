#pragma once
// Reads the sheet named "Sheet1" of a spreadsheet file into rows by heading:
// .xlsx, .ods, .xls (BIFF8) and .csv (UTF-8 or GBK), each by a reader of our
// own held to fixed limits, so that no file can crash the program, take
// unbounded memory, or yield other values than the spreadsheet shows. The
// first row gives the headings; wholly blank rows are left out wherever they
// stand, since spreadsheets keep formatted empty rows in and below the data.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zqb {

struct SheetCell {
    enum Kind { Empty, Text, Number, Date };
    Kind kind = Empty;
    QString text;      // Text; Date as "yyyy-mm-dd"
    double number = 0; // Number (a date column's number is a date serial)

    bool isBlank() const { return kind == Empty || (kind == Text && text.trimmed().isEmpty()); }
    // What the cell shows: the text, the date, or the number without trailing zeros.
    QString display() const;
};

struct Sheet {
    QStringList headings;
    QList<QList<SheetCell>> rows; // each as long as the headings
    bool date1904 = false;        // the file counts its date serials from 1904
    QList<int> lines;             // readSheetRows: each row's number in the sheet, from 1
    int column(const QString& heading) const { return int(headings.indexOf(heading)); }
};

struct SheetResult {
    std::optional<Sheet> sheet;
    QString error; // a message for the user when there is no sheet
};

// Never throws: a file that cannot be read, is too large or is damaged gives
// its message.
SheetResult readSheet(const QString& path);

// The first sheet of an .xlsx, .xls or .ods file as its rows of cells, no
// row taken as headings (bills put theirs below a header block); blank rows
// are left out. Held to the same limits as readSheet().
SheetResult readSheetRows(const QString& path);

// The day of a date serial (days since 1899-12-30, or since 1904-01-01 in a
// workbook of the 1904 date system); invalid when out of range.
QDate serialDate(double serial, bool date1904 = false);

// The file-dialog filter of the readable types.
QString sheetFileFilter();

} // namespace zqb
