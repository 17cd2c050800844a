#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QButtonGroup;

namespace zqb {

// The book's two sort codes; saving ends the program, the new order applies
// from the next start.
class SortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SortSettingsDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void FormShow();
    void ButSaveClick();

    WindowContext m_context;
    QButtonGroup* m_pick;
    QButtonGroup* m_record;
};

} // namespace zqb
