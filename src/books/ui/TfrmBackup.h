#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
