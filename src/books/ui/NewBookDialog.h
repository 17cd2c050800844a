#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zqb {

class BookInfoGroup;

// The first create-book dialog: the book with its default lists, then the
// wizard's member and account steps and the login.
class NewBookDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewBookDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void ButNextClick();

    WindowContext m_context;
    QLabel* m_count;
    BookInfoGroup* m_info;
    QCheckBox* m_defaultIn;
    QCheckBox* m_defaultOut;
    QCheckBox* m_defaultT;
    QPushButton* m_next;
};

} // namespace zqb
