#pragma once
#include "store/ui/ListWindow.h"

namespace zqb {

// The book's money accounts: open one with its balance, enable or disable,
// correct code, count or balance, edit, delete at balance zero, and the
// account's money flow. The overview is recomputed when it closes.
class AccountsWindow final : public ListWindow {
    Q_OBJECT
public:
    explicit AccountsWindow(const WindowContext& context, QWidget* parent = nullptr);

protected:
    ListQuery listQuery() const override;
    Checked saveNew(const Typed& typed) override;
    Checked checkRemove() override;
    void removeRow(qint64 id) override;
    void startNew() override;

private:
    double currentBalance() const;
    template <class Dialog> void openDialog();
};

} // namespace zqb
