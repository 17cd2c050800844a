#pragma once
// A lookup box: a combo box showing the data module's shared list of one kind,
// so refilling that list updates every box bound to it. It keeps its current
// name across a refill (or shows nothing when the name is gone) and starts
// with nothing picked.
#include "store/DataModule.h"

#include <QComboBox>

namespace zqb {

struct WindowContext;

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    LookupCombo(DataModule& dm, PickKind kind, QWidget* parent = nullptr, bool editable = false);

    PickKind kind() const { return m_kind; }
    // Re-reads the shared list of this kind (every bound box sees it).
    void refill();

    // The picked (or, when editable, typed) name; empty when none.
    QString text() const;
    // Picks the item with that name; a name not in the list picks nothing
    // (an editable box shows the text as typed).
    void setText(const QString& name);
    // Picks nothing; the shared list is left alone (unlike QComboBox::clear).
    void clearText();

    // An editable box narrows while the user types (mySelectCom): the one
    // entry whose name or code holds the typed text replaces it. Letters and
    // digits typed after such a match go on narrowing by code, and the box
    // keeps showing the match instead of appending them to its name; once
    // nothing matches, the box shows what the user typed. Only typing
    // narrows, never the window filling the box.
    void narrowWhileTyping(const WindowContext& context);

private:
    void narrow(const WindowContext& context, const QString& text);

    DataModule& m_dm;
    PickKind m_kind;
    QString m_kept;
    QString m_typed;   // what the user typed for the match shown
    QString m_matched; // the name that the narrowing put into the box
};

} // namespace zqb
