/*
 * Turns the reached thresholds of one record kind into message boxes, shown one after another. The
 * check is read in full first; then a modal dialog is built for each message and has to be closed
 * before the next appears.
 */
#include "masterdata/ui/ThresholdReachedDialog.h"

#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

// CustomizeWindowHint drops the default title-bar controls, leaving the title and the close button
// asked for here.
ThresholdReachedDialog::ThresholdReachedDialog(const ReminderMessage& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrmTXMes"));
    setWindowTitle(message.caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    int line = 0;
    for (const QString& text : message.lines) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label%1").arg(++line));
        // QLabel would otherwise detect text that looks like markup and render it instead of
        // showing it as written.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    const DialogButtonRow buttons
        = makeDialogButtons(this, { { QStringLiteral("知道了"), QStringLiteral("ButOK"), true } });
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::accept);
}

void showReminders(const WindowContext& context, const QString& kind, QWidget* parent)
{
    QList<ReminderMessage> messages;
    if (!runRead(context, [&] { messages = myTX(kind, *context.dm); }))
        return;
    for (const ReminderMessage& message : messages) {
        ThresholdReachedDialog box(message, parent);
        box.exec();
    }
}

} // namespace zqb
