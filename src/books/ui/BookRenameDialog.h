#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Renames one book; a successful rename ends the program.
class BookRenameDialog : public QDialog {
    Q_OBJECT
public:
    BookRenameDialog(const WindowContext& context, const QString& oldName, QWidget* parent = nullptr);
    QString newName() const;

private:
    void ButSaveClick();

    WindowContext m_context;
    QString m_oldName;
    QLineEdit* m_name;
};

} // namespace zqb
