/*
 * A QDialog that holds its AppContext by value, independent of the caller's object.
 */
#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmOpenBook : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpenBook(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
