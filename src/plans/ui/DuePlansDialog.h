#pragma once
// "到今天未执行的计划": every unexecuted plan of the book dated on or before the
// start-up date, newest first, executed each by its own kind. Opened from the
// menu, the toolbar and at start-up.
#include "plans/Plans.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace zqb {

class BookGrid;

class DuePlansDialog final : public QDialog {
    Q_OBJECT
public:
    explicit DuePlansDialog(const WindowContext& context, QWidget* parent = nullptr);

    BookGrid* grid() const { return m_grid; }
    QStringList statusTexts() const;

protected:
    void done(int result) override;

private:
    void reload();
    void ButExecuteClick();

    WindowContext m_context;
    ListQuery m_listed;
    BookGrid* m_grid;
    QLabel* m_count;
    QLabel* m_sum;
    QProgressBar* m_progress;
};

} // namespace zqb
