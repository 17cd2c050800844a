#pragma once
// The book's sort codes, its default items and switches, and the reminder
// sound of the installation. No widgets.
#include "books/OpenBook.h"
#include "store/BookState.h"
#include "store/Refusal.h"

#include <QList>
#include <QString>

#include <optional>

namespace zqb {

// One option of a sort group: the stored code and its caption.
struct SortOption {
    int code;
    QString caption;
};
// Pick-list order (SBook.thePX): 1..5.
const QList<SortOption>& pickOrderOptions();
// Record-list order (SBook.theJZPX): 1..4.
const QList<SortOption>& recordOrderOptions();

// The codes as stored; 0 for a book without an SBook row.
struct SortCodes {
    int pickOrder = 0;
    int recordOrder = 0;
};
SortCodes readSortCodes(const QString& book);
// A group without a chosen code (its stored code matched no option) keeps
// the stored code. The state is left alone: the new order applies from the
// next start. Throws DbError.
void saveSortCodes(const QString& book, std::optional<int> pickOrder, std::optional<int> recordOrder);

// The fourteen SMRX columns this dialog owns; the remembered password beside
// them is not touched.
// Writes the values into the open book's SMRX row and, once that is
// committed, into the state, so windows opened from now on preset them.
// Throws DbError (state then unchanged).
void saveDefaultItems(const DefaultItems& items, BookState& state);

// The reminder sound of the program folder.
QString reminderSoundPath(const QString& programFolder);

// Puts a copy of source in place of target: written to a temporary file in
// target's folder and renamed over it, so a copy that fails half-way keeps
// the old file whole. false when source cannot be read or target cannot be
// written; nothing then changes.
bool replaceSoundFile(const QString& source, const QString& target);

// "替换" of the sound dialog: the chosen file over the reminder sound. Refused
// with "请打开声音文件！" when nothing is chosen and "替换失败！" when the copy
// fails (the old sound then stays).
Checked replaceReminderSound(const QString& chosenFile, const QString& programFolder);

} // namespace zqb
