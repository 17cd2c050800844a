#pragma once
#include "app/AppContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Renames one book; a successful rename ends the program.
class TfrmB_M : public QDialog {
    Q_OBJECT
public:
    TfrmB_M(const AppContext& context, const QString& oldName, QWidget* parent = nullptr);
    QString newName() const;

private:
    void ButSaveClick();

    AppContext m_context;
    QString m_oldName;
    QLineEdit* m_name;
};

} // namespace zqb
