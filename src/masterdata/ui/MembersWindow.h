#pragma once
#include "store/ui/ListWindow.h"

namespace zqb {

// The book's family members: add, edit (a new name follows into the
// records), delete, pinyin code and the member's money flow.
class MembersWindow final : public ListWindow {
    Q_OBJECT
public:
    explicit MembersWindow(const WindowContext& context, QWidget* parent = nullptr);

protected:
    ListQuery listQuery() const override;
    Checked saveNew(const Typed& typed) override;
    Checked saveEdit(const Typed& typed, qint64 id, const QString& oldName) override;
    void removeRow(qint64 id) override;
};

} // namespace zqb
