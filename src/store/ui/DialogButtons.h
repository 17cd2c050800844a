#pragma once
// The row of buttons at the bottom of a small dialog: pushed to the right,
// in the order given, at most one of them the dialog's default.
#include <QList>
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace zqb {

struct DialogButton {
    QString text;
    QString objectName;
    bool isDefault = false;
};

struct DialogButtonRow {
    QHBoxLayout* layout; // not yet in any layout; the caller adds it
    QList<QPushButton*> buttons; // in the order given
};

// Buttons that are not the default never take Enter, so Enter in a dialog
// always means its default action (or nothing).
DialogButtonRow makeDialogButtons(QWidget* parent, std::initializer_list<DialogButton> buttons);

} // namespace zqb
