#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QLineEdit;

namespace zqb {

// Sets an entry's pinyin code by hand. Accepted after a write; the caller
// then reloads the list that owns the table.
class PinyinCodeDialog : public QDialog {
    Q_OBJECT
public:
    // table: SFamily, PD, SAccount, InD, OutD or TD; title: name + " 拼音码 修改".
    PinyinCodeDialog(const WindowContext& context, const QString& table, qint64 id, const QString& title, const QString& code,
           QWidget* parent = nullptr);

private:
    void ButSaveClick();

    WindowContext m_context;
    QString m_table;
    qint64 m_id;
    QLineEdit* m_code;
};

} // namespace zqb
