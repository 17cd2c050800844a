#pragma once
#include "store/ui/ListWindow.h"

namespace zqb {

// The monthly reminder thresholds: one per member and kind, enabled or not.
class RemindersWindow final : public ListWindow {
    Q_OBJECT
public:
    explicit RemindersWindow(const WindowContext& context, QWidget* parent = nullptr);

    void myRef() { Ref(); }

protected:
    ListQuery listQuery() const override;
    Checked saveNew(const Typed& typed) override;
    void removeRow(qint64 id) override;
    void startNew() override;
};

} // namespace zqb
