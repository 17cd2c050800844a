#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmRecover : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRecover(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
