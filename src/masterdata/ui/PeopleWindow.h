/*
 * Binds CategoryWindow to peopleKind(), the only kind of the four that sets titleSort.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 往来人员 list.
class PeopleWindow final : public CategoryWindow {
    Q_OBJECT
public:
    explicit PeopleWindow(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, peopleKind(), parent)
    {
    }
};

} // namespace zqb
