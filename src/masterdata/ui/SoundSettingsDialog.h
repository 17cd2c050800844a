#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zqb {

// The reminder sound: play it, pick and listen to another, put that in its
// place.
class SoundSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SoundSettingsDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void playIfPresent(const QString& file);
    void ButOpenClick();
    void ButReplaceClick();

    WindowContext m_context;
    QString m_soundFile;
    QLineEdit* m_current;
    QLineEdit* m_new;
    QPushButton* m_open;
};

} // namespace zqb
