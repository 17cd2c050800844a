/*
 * Runs the four named lists through one window class, with their differences held in CategoryKind
 * objects. Each kind function builds its description on the first call and hands out the same
 * object afterwards. The constructor gives the window part to the base, and the query, add, edit
 * and delete steps pass the list part to the shared entry functions. The window keeps a reference
 * to its kind, so the kind must outlive it.
 */
#include "masterdata/ui/CategoryWindow.h"

#include "masterdata/Entries.h"
#include "masterdata/ui/EntryMenus.h"
#include "store/TextLimits.h"

namespace zqb {
namespace {

ListWindowSpec listWindow(const char* objectName, const QString& caption, const QString& word,
                          bool withCap = false)
{
    ListWindowSpec w;
    w.objectName = QString::fromLatin1(objectName);
    w.caption = caption;
    // With the word 收入类别 the group reads 收入类别信息 and the name label 收入类别：.
    w.groupCaption = word + QStringLiteral("信息");
    w.nameCaption = word;
    w.editText = QStringLiteral("修改（&E）");
    w.fields = { EntryField::text(Field::Name, word + QStringLiteral("："), word, kMaxNameLength) };
    // Only outKind passes withCap, which gives Name, Extra, Remark; the other three lists have
    // Name and Remark.
    if (withCap)
        w.fields << EntryField::amount(Field::Extra, QStringLiteral("月  上  限："), QStringLiteral("月上限"), 10);
    w.fields << EntryField::text(Field::Remark, QStringLiteral("备        注："), QStringLiteral("备注"), kMaxRemarkLength);
    return w;
}

} // namespace

// The differences of the four lists, as the table of their members has them.
const CategoryKind& inKind()
{
    // Static storage keeps the object alive for the windows that refer to it; the lambda lets the
    // spec be filled in steps and still end up const.
    static const CategoryKind k { inList(), [] {
        ListWindowSpec w = listWindow("TfrmIn_Manage", QStringLiteral("收入类别"), QStringLiteral("收入类别"));
        w.lookup = PickKind::InType;
        return w;
    }() };
    return k;
}

const CategoryKind& outKind()
{
    static const CategoryKind k { outList(), [] {
        ListWindowSpec w = listWindow("TfrmOut_Manage", QStringLiteral("支出类别"), QStringLiteral("支出类别"), true);
        w.lookup = PickKind::OutType;
        return w;
    }() };
    return k;
}

const CategoryKind& tzKind()
{
    static const CategoryKind k { tzList(), [] {
        ListWindowSpec w = listWindow("TfrmT_Manage", QStringLiteral("投资类别"), QStringLiteral("投资类别"));
        w.lookup = PickKind::TZType;
        w.reloadAfterEdit = true;
        return w;
    }() };
    return k;
}

const CategoryKind& peopleKind()
{
    static const CategoryKind k { peopleList(), [] {
        ListWindowSpec w = listWindow("TfrmP_Manage", QStringLiteral("往来人员"), QStringLiteral("往来人员"));
        w.lookup = PickKind::PType;
        w.titleSort = true;
        return w;
    }() };
    return k;
}

// The base is built before m_kind is bound, so it takes its spec from the parameter.
CategoryWindow::CategoryWindow(const WindowContext& context, const CategoryKind& kind, QWidget* parent)
    : ListWindow(context, kind.window, parent), m_kind(kind)
{
    const QString table = QString::fromLatin1(kind.list.table);
    addStateItems(*this, table);
    addPinyinItem(*this, table, true);
    addUseCountItem(*this, table);
    start();
}

ListQuery CategoryWindow::listQuery() const
{
    return entryListQuery(m_kind.list, *m_context.state);
}

Checked CategoryWindow::saveNew(const Typed& typed)
{
    // Extra is asked for with all four lists, though only the expense list has an input for it.
    return addEntry(m_kind.list, { typed.value(Field::Name), typed.value(Field::Remark), typed.value(Field::Extra) },
                    *m_context.dm);
}

Checked CategoryWindow::saveEdit(const Typed& typed, qint64 id, const QString& oldName)
{
    return saveEntry(m_kind.list, id,
                     { typed.value(Field::Name), typed.value(Field::Remark), typed.value(Field::Extra) }, oldName,
                     *m_context.dm);
}

void CategoryWindow::removeRow(qint64 id)
{
    deleteEntry(m_kind.list, id);
}

} // namespace zqb
