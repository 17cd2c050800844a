#pragma once
// Reads the sheet named "Sheet1" of a spreadsheet file into rows by heading:
// .xlsx and .ods through orcus, .xls through FreeXL, .csv (UTF-8 or GBK) by
// hand. The first row gives the headings; the data ends at the first wholly
// blank row, since spreadsheets keep formatted empty rows below the data.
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
    int column(const QString& heading) const { return int(headings.indexOf(heading)); }
};

struct SheetResult {
    std::optional<Sheet> sheet;
    QString error; // a message for the user when there is no sheet
};

SheetResult readSheet(const QString& path);

// The file-dialog filter of the readable types.
QString sheetFileFilter();

} // namespace zqb
