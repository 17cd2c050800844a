#pragma once
// The entry form of a window: a titled group of fields, each described by an
// EntryField, laid out with its label (the input's buddy and its accessible
// name) and its note. A date, and a name typed into a book list, show as the
// row's text while browsing and as their input while entering. Values go in
// and out by field; a refusal's field finds its input here.
#include "store/DataModule.h"
#include "store/Refusal.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QMap>
#include <QStringList>

class QButtonGroup;
class QLineEdit;

namespace zqb {

class BookGrid;
struct WindowContext;

struct EntryField {
    // Amount: digits, "-" and "."; Digits: digits only; Date: a picker;
    // Pick: a box of a book list; Name: a name picked or typed, the list
    // narrowing by pinyin code while typed; Choice: radio buttons, not bound
    // to the row.
    enum Kind { Text, Amount, Digits, Date, Pick, Name, Choice };

    Field key = Field::None;
    QString label;           // "收入类别：", "备        注："
    QString caption;         // the grid column it shows while browsing; empty: not bound
    Kind kind = Text;
    PickKind pick = PickKind::Family;
    int maxLength = 0;       // 0: no limit
    QString note;            // shown beside the field
    QStringList choices;     // Choice: the captions
    int defaultChoice = 0;   // Choice: picked at start
    QString pattern;         // what may be typed; empty: as the kind allows
    bool cents = false;      // a bound amount shows with two decimals
    bool wide = false;       // takes the rest of its line
    QString objectName;      // empty: "Field<key>"
    QString textName;        // the browsing text of a date or name; empty: the input's name + "Text"

    static EntryField text(Field key, QString label, QString caption, int maxLength = 0, QString note = {});
    static EntryField amount(Field key, QString label, QString caption, int maxLength = 0, QString note = {});
    static EntryField digits(Field key, QString label, QString caption, int maxLength = 0);
    static EntryField date(Field key, QString label, QString caption);
    static EntryField lookup(Field key, QString label, QString caption, PickKind pick, QString note = {});
    static EntryField name(Field key, QString label, QString caption, PickKind pick, int maxLength);
    static EntryField choice(Field key, QString label, QStringList choices, int defaultChoice = 0);

    // The object names the tests and the form's users know the field by.
    EntryField named(QString input, QString text = {}) const;
};

using EntryValues = QMap<Field, QString>;

class EntryForm : public QGroupBox {
    Q_OBJECT
public:
    // columns: fields a line (1: label, input, note; 2: two label/input pairs).
    EntryForm(const WindowContext& context, const QString& title, QList<EntryField> fields, QWidget* parent,
              int columns = 1);

    const QList<EntryField>& fields() const { return m_fields; }
    // The input of a field (a choice's default button): focus, buddy, refusal.
    QWidget* input(Field key) const { return m_inputs.value(key); }
    const FieldWidgets& inputs() const { return m_inputs; }

    QString value(Field key) const;
    void setValue(Field key, const QString& text);
    EntryValues values() const;
    void setValues(const EntryValues& values);
    // Empties a field; a date picker keeps the date it showed last, a choice its pick.
    void clearValue(Field key);
    void clear();

    // The row's bound columns: browsing texts, and the other fields' values.
    void showRow(const BookGrid& grid, int row);
    // Enabled while entering, when each date and name shows its input.
    void setEntering(bool entering);
    void focusFirst();

private:
    QList<EntryField> m_fields;
    FieldWidgets m_inputs;
    QMap<Field, QLineEdit*> m_texts;         // the browsing text of a date or name
    QMap<Field, QButtonGroup*> m_choices;
};

// Shows text whole in a field with a typing limit: a longer loaded value
// raises the limit rather than being cut (and lost at the next save).
void setLimitedText(QLineEdit* edit, const QString& text, int limit);

} // namespace zqb
