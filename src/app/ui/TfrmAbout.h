#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

// "关于...": product name, version and edition, the maker's home page.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
