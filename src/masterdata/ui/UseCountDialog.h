#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Sets an entry's use count by hand. Accepted after a write; the caller then
// reloads the list that owns the table.
class UseCountDialog : public QDialog {
    Q_OBJECT
public:
    // table: SAccount, InD, OutD, TD or PD; groupCaption: name + " 的记账次数".
    UseCountDialog(const WindowContext& context, const QString& table, qint64 id, const QString& groupCaption,
             const QString& count, QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    QString m_table;
    qint64 m_id;
    QLineEdit* m_count;
};

} // namespace zqb
