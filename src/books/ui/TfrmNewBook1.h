/*
 * A QDialog constructed with a book count and a proposed name; its one field is the context.
 */
#pragma once
#include "app/AppContext.h"

#include <QDialog>

namespace zqb {

class TfrmNewBook1 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewBook1(const AppContext& context, int bookCount, const QString& proposedName, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
