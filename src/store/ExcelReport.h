#pragma once
// The one spreadsheet export of every report window. A window describes its
// result as data (title, columns, rows, totals, page setup); this writes an
// .xlsx with that layout and hands it to the desktop's spreadsheet program.
// No window writes cells itself.
#include "store/Seams.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAbstractItemModel;

namespace zqb {

struct ListQuery;

// How a column's texts are written. The number kinds give numeric cells when
// the shown text reads as a number (thousands separators allowed); any other
// text, an empty one included, stays as it is.
enum class ExcelKind {
    Text,
    Amount, // #,##0.00
    Count, // a whole number
    Number, // shown as it is (a ratio)
};

struct ExcelColumn {
    QString caption;
    double width = 10; // the spreadsheet's character units
    ExcelKind kind = ExcelKind::Text;
    bool wrap = false; // long text wraps inside the cell
};

// Page setup of the sheet. Margins are in points (the spreadsheet keeps
// inches: points / 72); a margin left unset keeps the spreadsheet's default.
struct ExcelPageSetup {
    enum class Orientation { Unchanged, Portrait, Landscape };
    Orientation orientation = Orientation::Unchanged;
    std::optional<double> left, right, top, bottom;

    static constexpr double kMargin = 42.857142857142854; // 1.5 cm at 0.035 cm a point
    static constexpr double kBottomMargin = 51.42857142857143; // 1.8 cm

    // Landscape, all four margins 1.5 cm.
    static ExcelPageSetup landscape();
    // The bottom margin 1.8 cm, nothing else.
    static ExcelPageSetup bottomMargin();
    // Landscape, margins as they are.
    static ExcelPageSetup landscapeOnly();
    // Portrait with the four margins of landscape().
    static ExcelPageSetup portrait();
};

// The records of a table handed over one at a time, in order, so that a long
// list goes from its statement into the sheet without being held whole.
class ExcelRowSource {
public:
    virtual ~ExcelRowSource() = default;
    // How many records to expect (for progress and the writer's mode).
    virtual qint64 expected() const = 0;
    // The next record's texts, one per column; false after the last. May
    // throw DbError.
    virtual bool next(QStringList& record) = 0;
    // The totals row, as ExcelTable::totals, once every record was read.
    virtual std::optional<QStringList> totals() const = 0;
};

// One bordered table of the sheet: heads row, one row per record, totals row.
struct ExcelTable {
    // A label row above the heads, merged over the sheet's width, unbordered.
    QString label;
    // The columns after "序号" when numbered, else all of them.
    QList<ExcelColumn> columns;
    // One text per column, as the window shows it.
    QList<QStringList> rows;
    // One text per column; numbered tables put "合计" in front. Texts that
    // read as numbers are numeric cells. nullopt: no totals row.
    std::optional<QStringList> totals;
    // "序号" in front: the running number 1.. of each record.
    bool numbered = true;
    // Sheet columns the first of the columns covers (merged when > 1).
    int firstSpan = 1;
    // Records written after `rows`; its totals then stand for `totals`. It
    // is read once: a report with a source is written once.
    std::shared_ptr<ExcelRowSource> source;
};

// A whole export. Its own table fields are the sheet's first table, and its
// columns give the sheet's column widths ("序号" at numberWidth).
struct ExcelReport : ExcelTable {
    QString book;
    QString word; // "收入表"; a leading "-" is taken as well
    // Shown as "（from至to）" after the title, dates "yyyy-MM-dd".
    std::optional<std::pair<QDate, QDate>> range;
    ExcelPageSetup page = ExcelPageSetup::landscape();
    QString footerAddress; // the maker's web address
    double numberWidth = 4;
    // Bold over the heads row as well as the title.
    bool boldHeads = false;
    // A1 holds the title and nothing is merged, sized, bordered or set in a
    // font; page setup and footer as usual.
    bool plain = false;
    // Further tables below the first, each after one empty row.
    QList<ExcelTable> moreTables;

    // book + "-" + word + the date range when there is one.
    QString title() const;
};

// The totals row of a numbered table, added up record by record: the record
// count in column 2 (withCount) and the sums of the given sheet columns (1 =
// "序号", so "合计金额 in column 4" is 4), summed in cents; other columns
// empty. Sums read "1234.50", or "1,234.50" with separators.
class ExcelTotals {
public:
    ExcelTotals(const QList<ExcelColumn>& columns, const QList<int>& summedColumns, bool withCount = true,
        bool separators = false);
    void add(const QStringList& record);
    QStringList texts() const;

private:
    QList<ExcelKind> m_kinds;
    QList<int> m_summed; // indexes into a record
    QList<qint64> m_cents; // per record column
    qint64 m_count = 0;
    bool m_withCount;
    bool m_separators;
};

// ExcelTotals over the table's rows.
QStringList excelCountAndSums(const ExcelTable& table, const QList<int>& summedColumns, bool withCount = true);

// The records of a list of the book, walked once from its statement in the
// list's order, each as the grid shows it under the columns' captions (a
// caption the list lacks gives empty texts); the totals as ExcelTotals.
std::shared_ptr<ExcelRowSource> excelListSource(const ListQuery& list, const QString& book, qint64 expected,
    const QList<ExcelColumn>& columns, ExcelTotals totals);

// The display texts of every row of a model (a SQL model is fetched to its
// end) under the given header captions; a caption the model lacks gives
// empty texts.
QList<QStringList> excelRows(QAbstractItemModel& model, const QStringList& captions);
// The same under the captions of the columns.
QList<QStringList> excelRows(QAbstractItemModel& model, const QList<ExcelColumn>& columns);

// Told (written, total) every few thousand records and at the end.
using ExcelProgress = std::function<void(qint64, qint64)>;

// Reports of more records than this are long: the windows stream them from
// their statement with a progress bar, and each cell carries its own text so
// that the sheet goes out row by row in constant memory. Shorter ones keep
// the shared-string table, which every reader takes (some older ones drop
// inline strings).
inline constexpr qint64 kStreamedRows = 5000;

// Writes the report into folder (made private when missing) as
// "<book>-<word>-yyyyMMdd-HHmmss.xlsx", readable by the user alone, and
// returns its path. The file gets that name only once it is whole. DbError
// when the workbook cannot be written or a record cannot be read; nothing is
// left behind then.
QString writeExcelReport(const ExcelReport& report, const QString& folder, const ExcelProgress& progress = {});

// The user's own folder for exports, under the cache (or runtime) folder.
QString excelExportFolder();

// What the "Excel" buttons do: write the report into the export folder
// (folder, or excelExportFolder()) and open it in the spreadsheet program.
// When it was written but cannot be opened the user is told where it is;
// when it could not be written, "无法创建Xls文件，请确认是否安装EXCEL" and
// false.
bool exportExcel(const ExcelReport& report, Shell& shell, Messages& messages, const QString& folder = {},
    const ExcelProgress& progress = {});

} // namespace zqb
