#pragma once
// Creating a book: its default lists, the checks of the two create-book
// dialogs and the one transaction that writes the new book. No widgets.
#include "store/BookState.h"
#include "store/Refusal.h"
#include "store/TextLimits.h"

#include <array>
#include <optional>

namespace zqb {


// The default category lists, in the order they are inserted.
const QStringList& defaultInTypes(); // InD, 14
const QStringList& defaultOutTypes(); // OutD, 50
const QStringList& defaultTZTypes(); // TD, 9

enum class DefaultList { In, Out, TZ };
// Inserts the list for the book: name, pinyin code, state "启用", count 0.
void insertDefaultList(DefaultList list, const QString& book);

int bookCount();
// "我家账簿" followed by the number of books, alone when there is none.
QString proposedBookName(int count);

inline constexpr int kMaxBookNameLength = kMaxNameLength;
inline constexpr int kMaxBookRemarkLength = 25;

struct NewBookInput {
    QString name;
    QString remark;
    QString password;
    QString confirm;
};

using NewBookRefusal = Refusal;

// Passwords equal, name given, name free, in that order.
std::optional<NewBookRefusal> checkNewBook(const NewBookInput& input);

// The first-run dialog: the book with the ticked default lists. On success
// the new book becomes the current book name (its values follow at login).
struct WizardBookInput : NewBookInput {
    bool defaultIn = true;
    bool defaultOut = true;
    bool defaultTZ = true;
};
std::optional<NewBookRefusal> createBook(const WizardBookInput& input, BookState& state);

// The second dialog: each list copied from a book, the default list, or empty.
enum class CopyGroup { In, Out, TZ, Family, Account, P };
inline constexpr int kCopyGroupCount = 6;
enum class ListSource { Book, Default, Empty };
struct ListChoice {
    ListSource source = ListSource::Empty;
    QString fromBook; // for ListSource::Book
};
struct CopyBookInput : NewBookInput {
    // In CopyGroup order; Default means Empty for members, accounts and
    // counterparties, which have no default list.
    std::array<ListChoice, kCopyGroupCount> lists { ListChoice { ListSource::Default, {} },
        ListChoice { ListSource::Default, {} }, ListChoice { ListSource::Default, {} }, ListChoice {}, ListChoice {},
        ListChoice {} };
};
// A refusal for a group without a picked book names it in `group`.
struct CopyBookRefusal : NewBookRefusal {
    int group = -1;
};
// Checks everything before writing; the current book is not changed.
std::optional<CopyBookRefusal> createCopiedBook(const CopyBookInput& input, const QString& startDate);

} // namespace zqb
