#pragma once
// The window of the four named lists (income, expense and investment
// categories, counterparties): one mechanism over a description per list.
#include "masterdata/MasterLists.h"
#include "store/ui/ListWindow.h"

namespace zqb {

struct CategoryKind {
    const NamedList& list;
    ListWindowSpec window;
};

const CategoryKind& inKind();
const CategoryKind& outKind();
const CategoryKind& tzKind();
const CategoryKind& peopleKind();

class CategoryWindow : public ListWindow {
    Q_OBJECT
protected:
    CategoryWindow(const WindowContext& context, const CategoryKind& kind, QWidget* parent);

    ListQuery listQuery() const override;
    Checked saveNew(const Typed& typed) override;
    Checked saveEdit(const Typed& typed, qint64 id, const QString& oldName) override;
    void removeRow(qint64 id) override;

private:
    const CategoryKind& m_kind;
};

} // namespace zqb
