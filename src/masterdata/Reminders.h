#pragma once
// Monthly reminders: a threshold per member and kind of money movement in the
// book (UWarn), kept by the reminder-settings window and checked when a record
// window is shown. No widgets.
#include "store/ListQuery.h"
#include "store/Refusal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zqb {

class DataModule;

// The five kind words, in the order of the settings window's buttons.
const QStringList& reminderKinds();

// The settings window's list: kind, member, threshold, hint, book (hidden),
// state, ID (hidden), ordered by kind and member.
ListQuery reminderListQuery();

// One reminder as the edit dialog shows it.
struct ReminderRow {
    qint64 id = 0;
    QString kind;
    QString member;
    QString amountText; // the threshold as a plain number: "1000", "999.99"
    QString hint; // trimmed
};
// nullopt when no reminder has that ID. Throws DbError.
std::optional<ReminderRow> readReminder(qint64 id);

// What the settings window's group holds when "保存" is pressed.
struct ReminderInput {
    QString kind; // one of reminderKinds()
    QString member;
    QString amountText;
    QString hint;
};
// A new reminder of the current book, in force, its hint trimmed. Refused
// with the first failed check, nothing written. Throws DbError.
Checked addReminder(const ReminderInput& input, DataModule& dm);
// The edit dialog's save: threshold and trimmed hint of the row with id.
Checked saveReminder(qint64 id, const QString& amountText, const QString& hint);
void deleteReminder(qint64 id);

// One reached threshold, as the reminder message shows it.
struct ReminderMessage {
    QString caption; // "小红 2024-05 支出 提醒"
    QStringList lines; // member + "：", the two amounts, the hint
    QString member;
    double threshold = 0;
    double total = 0;
    QString hint;
};
// The check of a record window of that kind ("收入", "支出", "债务", "债权",
// "投资"): every reminder of the kind in force in the current book whose
// member's total in the clock's current month has reached its threshold, in
// stored order. A member who is no longer in the book counts 0. An unknown
// kind gives none. Reads only; throws DbError.
QList<ReminderMessage> myTX(const QString& kind, DataModule& dm);
// myTX's one statement; its values: book, month "yyyy-mm", month + "~",
// book, kind, "启用". Its rows: member, threshold, hint, the month's total,
// in stored order.
// Empty for an unknown kind.
QString reminderCheckSql(const QString& kind);

} // namespace zqb
