/*
 * Configures the shared list window for the money accounts and supplies its steps for querying,
 * adding and deleting. The constructor adds the menu items, fills two lookup lists and calls
 * start() last. Adding goes through saveNew with the typed fields, while edits and balance
 * adjustments go through dialogs that openDialog starts with a freshly read row. The delete check
 * and the delete itself both take the balance from the current row.
 */
#include "masterdata/ui/AccountsWindow.h"

#include "books/ui/BookFields.h"
#include "masterdata/Accounts.h"
#include "masterdata/ui/EntryMenus.h"
#include "masterdata/ui/AccountEditDialog.h"
#include "masterdata/ui/AccountAdjustDialog.h"

#include <QDialog>

namespace zqb {
namespace {

const QString kTable = QStringLiteral("SAccount");

ListWindowSpec accountWindow()
{
    ListWindowSpec w;
    w.objectName = QStringLiteral("TfrmA_Manage");
    w.caption = QStringLiteral("账户管理");
    w.groupCaption = QStringLiteral("账户信息");
    w.nameCaption = QStringLiteral("账户名称");
    w.fields = accountFields(
        EntryField::amount(Field::Amount, QStringLiteral("账户余额："), QStringLiteral("账户余额"), 15, kAmountNote));
    w.lookup = PickKind::Account;
    w.titleSort = true;
    w.movesBalances = true;
    // Object name of the item that addJournalItem adds; a rename there must be repeated here.
    w.doubleClick = QStringLiteral("MenuView");
    return w;
}

} // namespace

AccountsWindow::AccountsWindow(const WindowContext& context, QWidget* parent)
    : ListWindow(context, accountWindow(), parent)
{
    addJournalItem(*this, QStringLiteral("查看流动日志 &V"), false);
    addStateItems(*this, kTable);
    addPinyinItem(*this, kTable, true);
    addUseCountItem(*this, kTable);
    // The two flags ask for a row with a name and put a separator before the item.
    addMenuItem({ QStringLiteral("调整账户余额 &T"), QStringLiteral("MenuAdjust"), true, true },
                [this] { openDialog<AccountAdjustDialog>(); });
    addMenuItem({ QStringLiteral("修改账户 &M"), QStringLiteral("MenuModify") }, [this] { openDialog<AccountEditDialog>(); });
    // The lookups of the group need their lists before the first row shows.
    runRead(m_context, [this] {
        m_context.dm->refill(PickKind::SAType);
        m_context.dm->refill(PickKind::Family);
    });
    start();
}

// The edit and adjustment dialogs show the stored row, then the list reloads.
template <class Dialog> void AccountsWindow::openDialog()
{
    std::optional<AccountRow> row;
    // A failed read and an account that is gone both end here, with no dialog and no reload.
    if (!runRead(m_context, [&] { row = loadAccount(currentId()); }) || !row)
        return;
    Dialog dialog(m_context, *row, this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

ListQuery AccountsWindow::listQuery() const
{
    return accountListQuery(*m_context.state);
}

Checked AccountsWindow::saveNew(const Typed& typed)
{
    // The values are matched by position and share one type, so a swapped pair would still
    // compile.
    return addAccount({ typed.value(Field::Type), typed.value(Field::Member), typed.value(Field::Name),
                        typed.value(Field::Amount), typed.value(Field::Remark) },
                      *m_context.dm);
}

double AccountsWindow::currentBalance() const
{
    return current(QStringLiteral("账户余额")).toDouble();
}

Checked AccountsWindow::checkRemove()
{
    return accountDeletable(currentBalance());
}

void AccountsWindow::removeRow(qint64 id)
{
    deleteAccount(id, currentBalance());
}

void AccountsWindow::startNew()
{
    if (QWidget* type = input(Field::Type))
        type->setFocus();
}

} // namespace zqb
