/*
 * A QWidget that keeps its own AppContext by value while it lives.
 */
#pragma once
#include "app/AppContext.h"

#include <QWidget>

namespace zqb {

class TfrmB_Manage : public QWidget {
    Q_OBJECT
public:
    explicit TfrmB_Manage(const AppContext& context, QWidget* parent = nullptr);

private:
    AppContext m_context;
};

} // namespace zqb
