/*
 * A QDialog that keeps its own AppContext by value while it lives.
 */
#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewBook(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
