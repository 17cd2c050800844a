#pragma once
// The notes diary: one dated, titled note of a member per row, with its text
// squeezed into a summary for the list and the content search.
#include "store/ListQuery.h"
#include "store/QuerySpec.h"
#include "store/Refusal.h"

#include <QString>

#include <optional>

namespace zqb {

struct NoteValues {
    qint64 id = 0; // 0: a new note
    QString date;  // "yyyy-mm-dd"
    QString member, title, text;
};

// Line breaks of any form and ASCII blanks removed (full-width blanks
// stay), cut to 240 bytes of GBK without splitting a character.
QString noteSummary(const QString& text);

std::optional<NoteValues> loadNote(qint64 id);

// "保存": member, title (blanks only count as empty), text, in that order;
// then the insert (id written back) or the update of the note.
Checked saveNote(NoteValues& note, const QString& book);
void deleteNote(qint64 id);

// The query window's list: 日期, 家庭成员, 标题, 内容 (the summary), with
// the book, the full text and ID hidden.
ListQuery noteListQuery();

// "记事查询" as data: its filters, sorts, export ("-记事表", the full text
// wrapped, no totals) and the notes layout of the print (no totals, no page
// footer).
const QuerySpec& noteQuery();

} // namespace zqb
