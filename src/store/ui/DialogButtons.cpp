/*
 * Turns a list of button specs into a right-aligned row, returning the layout together with the
 * buttons it made.
 */
#include "store/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace zqb {

DialogButtonRow makeDialogButtons(QWidget* parent, std::initializer_list<DialogButton> buttons)
{
    DialogButtonRow row { new QHBoxLayout, {} };
    row.layout->addStretch();
    for (const DialogButton& spec : buttons) {
        auto* button = new QPushButton(spec.text, parent);
        button->setObjectName(spec.objectName);
        // Qt makes push buttons inside a dialog auto-default, so the others have it switched off.
        if (spec.isDefault)
            button->setDefault(true);
        else
            button->setAutoDefault(false);
        row.layout->addWidget(button);
        row.buttons << button;
    }
    return row;
}

} // namespace zqb
