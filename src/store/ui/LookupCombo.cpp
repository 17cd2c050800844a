#include "store/ui/LookupCombo.h"

#include "store/ui/RunAction.h"

#include <QLineEdit>

namespace zqb {
namespace {

// The characters a pinyin code is typed with.
bool isCode(QStringView text)
{
    for (QChar ch : text)
        if (ch.unicode() > 0x7f || !ch.isLetterOrNumber())
            return false;
    return !text.isEmpty();
}

} // namespace

LookupCombo::LookupCombo(DataModule& dm, PickKind kind, QWidget* parent, bool editable)
    : QComboBox(parent)
    , m_dm(dm)
    , m_kind(kind)
{
    setEditable(editable);
    if (editable)
        setInsertPolicy(QComboBox::NoInsert);
    // The shared list may still be empty when the box is first laid out.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setMaxVisibleItems(15);

    QAbstractItemModel* shared = m_dm.lookup(kind);
    setModel(shared);
    clearText();
    // QComboBox picks the first row after a reset; a lookup box keeps its name.
    connect(shared, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_kept = text(); });
    connect(shared, &QAbstractItemModel::modelReset, this, [this] { setText(m_kept); });
}

void LookupCombo::refill()
{
    m_dm.refill(m_kind);
}

QString LookupCombo::text() const
{
    return currentText();
}

void LookupCombo::setText(const QString& name)
{
    m_typed.clear();
    m_matched.clear();
    const int index = name.isEmpty() ? -1 : findText(name, Qt::MatchExactly);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(name);
}

void LookupCombo::clearText()
{
    setText(QString());
}

void LookupCombo::narrowWhileTyping(const WindowContext& context)
{
    if (!lineEdit())
        return;
    connect(lineEdit(), &QLineEdit::textEdited, this, [this, context](const QString& text) { narrow(context, text); });
    // A name picked from the list starts afresh.
    connect(this, &QComboBox::activated, this, [this] {
        m_typed.clear();
        m_matched.clear();
    });
}

void LookupCombo::narrow(const WindowContext& context, const QString& text)
{
    QString typed = text;
    if (!m_matched.isEmpty() && text.startsWith(m_matched) && isCode(QStringView(text).mid(m_matched.size())))
        typed = m_typed + text.mid(m_matched.size());
    QString found = typed;
    runRead(context, [&] { found = m_dm.mySelectCom(typed, m_kind); });
    if (found != typed) {
        m_typed = typed;
        m_matched = found;
    } else {
        m_typed.clear();
        m_matched.clear();
    }
    if (found != text)
        setEditText(found);
}

} // namespace zqb
