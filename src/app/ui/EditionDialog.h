#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QRadioButton;

namespace zqb {

// "版本设置": where the program folder lives, on the computer or a USB stick.
class EditionDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditionDialog(const WindowContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ButSaveClick();

    WindowContext m_context;
    QRadioButton* m_computer = nullptr;
    QRadioButton* m_stick = nullptr;
};

} // namespace zqb
