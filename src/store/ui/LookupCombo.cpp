#include "store/ui/LookupCombo.h"

namespace zqb {

LookupCombo::LookupCombo(TfrmDM& dm, PickKind kind, QWidget* parent, bool editable)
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
    const int index = name.isEmpty() ? -1 : findText(name, Qt::MatchExactly);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(name);
}

void LookupCombo::clearText()
{
    setText(QString());
}

} // namespace zqb
