#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePass(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
