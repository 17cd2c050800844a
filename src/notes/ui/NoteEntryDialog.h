#pragma once
// "记事录入": a new note (the dialog stays open for the next one, date and
// member kept) or the edit of one note (closed after the save).
#include "notes/Notes.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace zqb {

class LookupCombo;

class NoteEntryDialog : public QDialog {
    Q_OBJECT
public:
    // noteId 0: a new note.
    NoteEntryDialog(const WindowContext& context, QWidget* parent = nullptr, qint64 noteId = 0);

    void ButSaveClick();

private:
    WindowContext m_context;
    qint64 m_id;
    QDateEdit* m_date;
    LookupCombo* m_member;
    QLineEdit* m_title;
    QPlainTextEdit* m_text;
};

} // namespace zqb
