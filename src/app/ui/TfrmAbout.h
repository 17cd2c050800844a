#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

// "关于...": product name, version and edition, the maker's home page.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(const WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext m_context;
};

} // namespace zqb
