#pragma once
// The label of an input: its buddy, so a screen reader (and a GUI check)
// knows the input by the label's text; a combo box would otherwise be named
// by its current item.
#include <QLabel>

namespace zqb {

inline QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label") + field->objectName());
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

inline QLabel* buddyLabel(const char* text, QWidget* field, QWidget* parent)
{
    return buddyLabel(QString::fromUtf8(text), field, parent);
}

} // namespace zqb
