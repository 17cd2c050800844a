#pragma once
#include "masterdata/Reminders.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

// One reached monthly threshold.
class ThresholdReachedDialog : public QDialog {
    Q_OBJECT
public:
    explicit ThresholdReachedDialog(const ReminderMessage& message, QWidget* parent = nullptr);
};

// The reminder check of a record window of that kind, run when the window is
// shown: each reached threshold in turn as a modal message. An engine error
// shows its box and no message.
void showReminders(const WindowContext& context, const QString& kind, QWidget* parent);

} // namespace zqb
