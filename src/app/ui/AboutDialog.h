#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

namespace zqb {

// "关于...": product name, version and edition, the maker's home page.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext m_context;
};

} // namespace zqb
