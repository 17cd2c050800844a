#pragma once
// Booking the rows of a spreadsheet as records of one kind, all or nothing:
// every row is checked first and the first fault is named by row and field;
// only a sheet without faults is booked, in one transaction, each row as a
// record like one entered by hand (event "导入"), with no use count raised.
#include "import/SheetReader.h"
#include "ledger/RecordKind.h"
#include "store/DataModule.h"

#include <functional>
#include <optional>

namespace zqb {

struct ImportKind {
    QString objectName; // "TfrmD_In"
    QString caption;    // "收入导入"
    const RecordKind* record;
    // Headings in the order of the note: date, category or from-account,
    // amount or to-account, ... as the kind reads them.
    QStringList headings;
    QString categoryHeading; // "收入类别", "债权人"; empty for transfers
    QString amountHeading;   // "金额", "转账金额"
    std::vector<Create> creates; // names made known, in the import's order
    bool toAccountFirst = false; // transfers: the to-account is raised first

    // "打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为日期、收入类别、…"
    QString note() const;
};

const ImportKind& incomeImport();
const ImportKind& expenseImport();
const ImportKind& transferImport();
const ImportKind& debtImport();
const ImportKind& creditImport();
const ImportKind& investmentImport();
const std::vector<const ImportKind*>& importKinds();

// A date as spreadsheets hold it: a date cell, a serial number (of the
// file's date system), or a text such as "2024-5-1", "2024/05/01" or
// "2024.5.1" (a time after it is left); "yyyy-mm-dd", nullopt when it is none.
std::optional<QString> dateOf(const SheetCell& cell, bool date1904 = false);

// The rows of the sheet as records, or the message for the first faulty row
// ("第4行 家庭成员 不能为空！数据没有导入。"); rows are numbered from 1 after
// the headings, as the dialog's grid shows them.
struct PreparedImport {
    std::vector<RecordValues> rows;
    QString refusal; // empty when every row is good
};
PreparedImport prepareImport(const ImportKind& kind, const Sheet& sheet);

// A kind as every import books it: no use count raised, and the remark as it
// stands (a transfer's route is not added).
RecordKind importedRecordKind(const RecordKind& kind);

// Books every prepared row in one transaction; progress (done, total) after
// each row. Throws DbError (nothing is booked then).
void bookImport(const ImportKind& kind, std::vector<RecordValues>& rows, DataModule& dm,
                const std::function<void(int, int)>& progress = {});

} // namespace zqb
