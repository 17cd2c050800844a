#pragma once
#include "store/ui/WindowContext.h"
#include "books/NewBook.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace zqb {

class BookInfoGroup;
class LookupCombo;

// The second create-book dialog: every list of the new book copied from a
// book, filled with the default list or left empty; then the login.
class NewBookCopyDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewBookCopyDialog(
        const WindowContext& context, int bookCount, const QString& proposedName, QWidget* parent = nullptr);

private:
    struct ListGroup {
        LookupCombo* book = nullptr;
        QRadioButton* fromBook = nullptr;
        QRadioButton* byDefault = nullptr; // none for members, accounts, counterparties
        QRadioButton* empty = nullptr;
    };
    void ButSaveClick();

    WindowContext m_context;
    BookInfoGroup* m_info;
    std::array<ListGroup, kCopyGroupCount> m_groups;
};

} // namespace zqb
