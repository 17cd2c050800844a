/*
 * Ties the commands of the menus, the toolbar and the overview panel to the code that runs them.
 * kCommands holds a row for each command and separator, and kMenus names the menus those rows
 * refer to by path. The main window builds its actions from both tables in row order, later finds
 * a row by name through findCommand, and calls its handler with itself as the argument. The
 * handlers keep no state of their own: they reach the book state, messages and shell through
 * main.context(), and hand child windows to main.openChild.
 */
#include "app/ui/MainCommands.h"

#include "app/Startup.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/EditionDialog.h"
#include "books/NewBook.h"
#include "books/ui/BookManagerWindow.h"
#include "books/ui/BackupDialog.h"
#include "books/ui/ChangePasswordDialog.h"
#include "books/ui/NewBookDialog.h"
#include "books/ui/NewBookCopyDialog.h"
#include "books/ui/OpenBookDialog.h"
#include "books/ui/RestoreDialog.h"
#include "import/ui/BillImportDialog.h"
#include "import/ui/ImportDialog.h"
#include "ledger/ui/DebtWindows.h"
#include "notes/ui/NoteEntryDialog.h"
#include "notes/ui/NoteQueryWindow.h"
#include "ledger/ui/TransferWindow.h"
#include "ledger/ui/IncomeWindow.h"
#include "ledger/ui/ExpenseWindow.h"
#include "ledger/ui/InvestmentWindow.h"
#include "masterdata/ui/AccountsWindow.h"
#include "masterdata/ui/MembersWindow.h"
#include "masterdata/ui/IncomeCategoriesWindow.h"
#include "masterdata/ui/DefaultsDialog.h"
#include "masterdata/ui/ExpenseCategoriesWindow.h"
#include "masterdata/ui/PeopleWindow.h"
#include "masterdata/ui/SortSettingsDialog.h"
#include "masterdata/ui/SoundSettingsDialog.h"
#include "masterdata/ui/InvestmentCategoriesWindow.h"
#include "masterdata/ui/RemindersWindow.h"
#include "plans/ui/PlanRunWindow.h"
#include "plans/ui/NewPlanDialog.h"
#include "plans/ui/DuePlansDialog.h"
#include "plans/ui/PlanViewWindow.h"
#include "reports/ui/QueryWindows.h"
#include "reports/ui/StatisticsWindow.h"
#include "reports/ui/DebtStatisticsWindow.h"
#include "reports/ui/JournalWindow.h"
#include "reports/ui/CrossTabCommands.h"
#include "reports/ui/AnalysisWindows.h"
#include "reports/ui/PeriodReportWindows.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <cstring>

namespace zqb {
namespace {

// --- Handlers of the commands whose windows exist. ---

void newBook(MainWindow& main)
{
    // The count picks the dialog. With 0 books the plain one opens; with 3 books, say, the copy
    // dialog gets 3 and the name proposed for that count.
    const int count = bookCount();
    if (count == 0) {
        NewBookDialog dialog(main.context(), &main);
        dialog.exec();
    } else {
        NewBookCopyDialog dialog(main.context(), count, proposedBookName(count), &main);
        dialog.exec();
    }
    // Runs after acceptance and cancelling alike, because the result of exec() is not looked at.
    // afterBookDialog compares the book state with what the window shows and acts only when they
    // disagree.
    main.afterBookDialog();
}

// The result of the dialog is ignored here too. If it is cancelled while a book is open, the state
// still holds that book and afterBookDialog changes nothing.
void openBook(MainWindow& main)
{
    OpenBookDialog dialog(main.context(), &main);
    dialog.exec();
    main.afterBookDialog();
}

// Needs no check for an open book: the row carries BookItem, so the action is disabled while no
// book is shown.
void closeBook(MainWindow& main)
{
    main.closeBook();
}

void printSetup(MainWindow& main)
{
    // The print dialog also serves without an installed printer (PDF), where
    // the page-setup dialog refuses; it only sets up the shared printer.
    QPrintDialog dialog(&main.printer(), &main);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    // An empty set switches off the optional parts of the dialog, such as the page range, which
    // have no meaning when nothing is being printed yet.
    dialog.setOptions({});
    // A native print dialog has no Qt button box, and a button box may lack an OK button. In both
    // cases the pointer is null and the caption stays as the system gives it.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("确定"));
    // Nothing is printed here. What the user accepts is stored in the printer object passed to the
    // dialog, and later users of main.printer() find it there.
    dialog.exec();
}

void recover(MainWindow& main)
{
    // The dialog itself recomputes the overview and asks for a book again
    // when the restored file no longer holds the current one.
    RestoreDialog dialog(main.context(), &main);
    dialog.exec();
}

void exitProgram(MainWindow& main)
{
    // Goes through closeEvent, so the exit question and the automatic backup still apply. The row
    // carries KeepsChildren, so the child windows are still open if the user answers no.
    main.close();
}

// An empty path from findCalculator means that there is no program to start; the user then gets a
// warning instead.
void calculator(MainWindow& main)
{
    const Seams& seams = main.context().seams;
    const QString program = findCalculator();
    if (program.isEmpty())
        seams.messages->warning(QStringLiteral("没有找到计算器程序！"));
    else
        seams.shell->startDetached(program);
}

void helpPage(MainWindow& main)
{
    main.context().seams.shell->openUrl(main.context().install.helpPage());
}

void homePage(MainWindow& main)
{
    main.context().seams.shell->openUrl(main.context().install.homePage());
}

// Takes the first of three ways that fits: a packaged installation only gets a message, an updater
// in the program folder is started and the program ends, and without an updater the user is sent
// to the download page while the program keeps running.
void upgrade(MainWindow& main)
{
    const WindowContext& context = main.context();
    if (packagedInstall()) {
        // The package manager owns the program files and would not know of
        // files the updater put there.
        context.seams.messages->information(QStringLiteral("本软件由系统软件包管理，请用系统的软件更新升级。"));
        return;
    }
    const QString folder = context.state->programFolder;
    const QString updater = QDir(folder).filePath(updaterFileName());
    if (QFileInfo(updater).isFile()) {
        // The updater replaces our files, so we end at once.
        context.seams.shell->startDetached(updater, {}, folder);
        // Sets the ending mark before quitting, so neither the exit question nor the automatic
        // backup of closeEvent comes in between.
        main.endProgram();
        return;
    }
    context.seams.messages->information(QStringLiteral("Update.exe 不存在，请下载后，解压到 竹桥宝 文件夹里。"));
    context.seams.shell->openUrl(context.install.downloadAddress());
}

// Makes a handler for each window class at compile time. Every instance has the CommandHandler
// signature, so the table can hold it as a plain function pointer. Window needs a constructor that
// takes just the context. It is created without a parent because main.openChild puts it into a
// subwindow, which owns it and deletes it on closing; it must not be deleted here.
template <class Window> void openChild(MainWindow& main)
{
    main.openChild(new Window(main.context()));
}

// The counterpart of openChild for modal dialogs. The dialog lives on the stack, so it is gone
// when the handler returns, and its result is dropped. Dialog needs a constructor that takes the
// context and a parent. A command with work to do after the dialog, such as openBook, needs a
// handler of its own.
template <class Dialog> void runDialog(MainWindow& main)
{
    Dialog dialog(main.context(), &main);
    dialog.exec();
}

// The child windows are closed before every handler runs; nothing else to do.
void mainView(MainWindow&) { }

// The monthly cross-tabs (N41Click …): the child windows are already closed.
template <const CrossTabSpec& (*Spec)()> void crossTabReport(MainWindow& main)
{
    // Spec is a function given as template argument, so one template serves all the cross-tabs:
    // crossTabReport<crossInType> calls crossInType() here, when the command runs, and not while
    // the table is being set up.
    mySumReport(main.context(), Spec());
}

// A picture of the overview panel: the accounts of its type, already listed.
void accountsOfType(MainWindow& main, const QString& type)
{
    // The type is set before the window is handed over, so the list is filled by the time it
    // appears. openChild then takes ownership.
    auto* window = new AccountQueryWindow(main.context());
    window->showType(type);
    main.openChild(window);
}
// A CommandHandler takes nothing but the main window, so each account type needs a small function
// of its own that supplies the text.
void accountsCash(MainWindow& main) { accountsOfType(main, QStringLiteral("现金")); }
void accountsBank(MainWindow& main) { accountsOfType(main, QStringLiteral("银行卡")); }
void accountsElectronic(MainWindow& main) { accountsOfType(main, QStringLiteral("电子账户")); }
void accountsOther(MainWindow& main) { accountsOfType(main, QStringLiteral("其它")); }
void accountsCreditCard(MainWindow& main) { accountsOfType(main, QStringLiteral("信用卡")); }

// --- The table. ---

#define BOOK_MENU "账簿【&Z】"
#define BASE_MENU "基础设置【&B】"
#define RECORD_MENU "记账【&W】"
#define PLAN_MENU "计划【&P】"
#define IMPORT_MENU "导入【&D】"
// These are macros because neighbouring string literals are joined at compile time: REPORT_MENU
// "/收支报表 &F" becomes "报表中心【&R】/收支报表 &F". Paths are matched as whole text, accelerator included, so
// a row and its kMenus entry must be spelled alike.
#define REPORT_MENU "报表中心【&R】"
#define TOOL_MENU "工具【&T】"
#define HELP_MENU "帮助【&H】"

// Keeps the rows short. Flags combine as bits: B | NeedsMembers is 1 | 4 = 5.
constexpr unsigned B = BookItem;

// Row order is the order in the menus and on the toolbar, and a submenu takes its place where its
// first row stands. Names must be unique, since actions are stored under them and findCommand
// returns the first match. A separator has neither name nor handler but must have a menu, because
// it is added to that menu. For example, actIn sits in the record menu, answers to Ctrl+I, shows
// income.svg above "收入" on the toolbar, and runs only with an open book that has members and
// accounts.
const Command kCommands[] = {
    { "actNewBook", BOOK_MENU, "新建账簿 &N", nullptr, nullptr, nullptr, NoFlags, newBook },
    { "actOpenBook", BOOK_MENU, "打开账簿 &O", nullptr, nullptr, nullptr, NoFlags, openBook },
    { "actCloseBook", BOOK_MENU, "关闭账簿 &C", nullptr, nullptr, nullptr, B, closeBook },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBookManage", BOOK_MENU, "账簿管理 &B", nullptr, nullptr, nullptr, B, openChild<BookManagerWindow> },
    { "actChangePass", BOOK_MENU, "修改密码 &S", nullptr, nullptr, nullptr, B, runDialog<ChangePasswordDialog> },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actPrintSetup", BOOK_MENU, "打印设置 &P", nullptr, nullptr, nullptr, B, printSetup },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBackup", BOOK_MENU, "备份数据 &D", nullptr, nullptr, nullptr, B, runDialog<BackupDialog> },
    { "actRecover", BOOK_MENU, "数据恢复 &R", nullptr, nullptr, nullptr, B, recover },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, NoFlags, nullptr },
    { "actExit", BOOK_MENU, "退出 &X", nullptr, nullptr, nullptr, KeepsChildren, exitProgram },

    { "actFamily", BASE_MENU, "家庭成员 &F", nullptr, "家庭成员", "family", B, openChild<MembersWindow> },
    { "actPeople", BASE_MENU, "往来人员 &P", nullptr, nullptr, nullptr, B, openChild<PeopleWindow> },
    { "actAccounts", BASE_MENU, "账户管理 &A", nullptr, "账户管理", "account", B, openChild<AccountsWindow> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actInTypes", BASE_MENU, "收入类别 &I", nullptr, nullptr, nullptr, B, openChild<IncomeCategoriesWindow> },
    { "actOutTypes", BASE_MENU, "支出类别 &O", nullptr, nullptr, nullptr, B, openChild<ExpenseCategoriesWindow> },
    { "actInvestTypes", BASE_MENU, "投资分类 &T", nullptr, nullptr, nullptr, B, openChild<InvestmentCategoriesWindow> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actReminders", BASE_MENU, "提醒设置 &W", nullptr, nullptr, nullptr, B, openChild<RemindersWindow> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actSortSettings", BASE_MENU, "排序设置 &X", nullptr, nullptr, nullptr, B, runDialog<SortSettingsDialog> },
    { "actDefaults", BASE_MENU, "默认项设置 &M", nullptr, nullptr, nullptr, B, runDialog<DefaultsDialog> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actEdition", BASE_MENU, "版本设置 &B", nullptr, nullptr, nullptr, B, runDialog<EditionDialog> },

    { "actIn", RECORD_MENU, "收入 &I", "Ctrl+I", "收入", "income", B | NeedsMembers, openChild<IncomeWindow> },
    { "actOut", RECORD_MENU, "支出 &O", "Ctrl+O", "支出", "expense", B | NeedsMembers, openChild<ExpenseWindow> },
    { "actTransfer", RECORD_MENU, "账户转账 &A", "Ctrl+A", "转账", "transfer", B | NeedsMembers, openChild<TransferWindow> },
    { nullptr, RECORD_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBorrow", RECORD_MENU, "债务 &B", "Ctrl+B", "债务", "debt", B | NeedsMembers, openChild<DebtWindow> },
    { "actDebt", RECORD_MENU, "债权 &D", "Ctrl+D", "债权", "credit", B | NeedsMembers, openChild<CreditWindow> },
    { nullptr, RECORD_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actInvest", RECORD_MENU, "投资 &T", "Ctrl+T", "投资", "invest", B | NeedsMembers, openChild<InvestmentWindow> },

    { "actPlanNew", PLAN_MENU, "新建计划 &N", nullptr, "新建计划", "plan_new", B | NeedsMembers, runDialog<NewPlanDialog> },
    { "actPlanView", PLAN_MENU, "查看计划 &V", nullptr, "查看计划", "plan_view", B, openChild<PlanViewWindow> },
    { nullptr, PLAN_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actPlanExec", PLAN_MENU, "执行计划 &M", nullptr, nullptr, nullptr, B, openChild<PlanRunWindow> },
    { "actPlanToday", PLAN_MENU, "今日计划 &D", nullptr, "今日计划", "plan_today", B, runDialog<DuePlansDialog> },

    { "actImportIn", IMPORT_MENU, "收入导入 &I", nullptr, nullptr, nullptr, B, runDialog<IncomeImportDialog> },
    { "actImportOut", IMPORT_MENU, "支出导入 &O", nullptr, nullptr, nullptr, B, runDialog<ExpenseImportDialog> },
    { "actImportTransfer", IMPORT_MENU, "账户转账导入 &A", nullptr, nullptr, nullptr, B, runDialog<TransferImportDialog> },
    { "actImportBorrow", IMPORT_MENU, "债务导入 &B", nullptr, nullptr, nullptr, B, runDialog<DebtImportDialog> },
    { "actImportDebt", IMPORT_MENU, "债权导入 &D", nullptr, nullptr, nullptr, B, runDialog<CreditImportDialog> },
    { "actImportInvest", IMPORT_MENU, "投资导入 &T", nullptr, nullptr, nullptr, B, runDialog<InvestmentImportDialog> },
    { nullptr, IMPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actImportBill", IMPORT_MENU, "账单导入 &Z", nullptr, nullptr, nullptr, B, runDialog<BillImportDialog> },

    { "actAccountQuery", REPORT_MENU, "账户查询 &X", nullptr, nullptr, nullptr, B, openChild<AccountQueryWindow> },
    { "actMonthReport", REPORT_MENU "/收支报表 &F", "月报表 &M", nullptr, nullptr, nullptr, B, openChild<MonthlyReportWindow> },
    { "actYearReport", REPORT_MENU "/收支报表 &F", "年报表 &Y", nullptr, nullptr, nullptr, B, openChild<YearlyReportWindow> },
    { "actStatistics", REPORT_MENU, "收支统计表 &R", nullptr, "收支统计", "statistics", B, openChild<StatisticsWindow> },
    { "actIncomeAnalysis", REPORT_MENU "/收支分析 &E", "收入分析 &I", nullptr, nullptr, nullptr, B, openChild<IncomeAnalysisWindow> },
    { "actExpenseAnalysis", REPORT_MENU "/收支分析 &E", "支出分析 &Q", nullptr, nullptr, nullptr, B, openChild<ExpenseAnalysisWindow> },
    { "actDebtStatistics", REPORT_MENU, "债务债权统计表 &Z", nullptr, nullptr, nullptr, B, openChild<DebtStatisticsWindow> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actQueryIn", REPORT_MENU, "收入查询 &I", nullptr, nullptr, nullptr, B, openChild<IncomeQueryWindow> },
    { "actQueryOut", REPORT_MENU, "支出查询 &O", nullptr, nullptr, nullptr, B, openChild<ExpenseQueryWindow> },
    { "actQueryTransfer", REPORT_MENU, "转账查询 &A", nullptr, nullptr, nullptr, B, openChild<TransferQueryWindow> },
    { "actQueryBorrow", REPORT_MENU, "债务查询 &B", nullptr, nullptr, nullptr, B, openChild<DebtQueryWindow> },
    { "actQueryBorrowRepay", REPORT_MENU, "还债记录查询 &H", nullptr, nullptr, nullptr, B, openChild<DebtRepayQueryWindow> },
    { "actQueryDebt", REPORT_MENU, "债权查询 &D", nullptr, nullptr, nullptr, B, openChild<CreditQueryWindow> },
    { "actQueryDebtRepay", REPORT_MENU, "收债记录查询 &S", nullptr, nullptr, nullptr, B, openChild<CreditRepayQueryWindow> },
    { "actQueryInvest", REPORT_MENU, "投资查询 &T", nullptr, nullptr, nullptr, B, openChild<InvestmentQueryWindow> },
    { "actQueryReturn", REPORT_MENU, "收益记录查询 &Y", nullptr, nullptr, nullptr, B, openChild<ReturnQueryWindow> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actCrossInType", REPORT_MENU "/收入月报表 &C", "按收入类别 &T", nullptr, nullptr, nullptr, B, crossTabReport<crossInType> },
    { "actCrossInAccount", REPORT_MENU "/收入月报表 &C", "按账户名称 &A", nullptr, nullptr, nullptr, B, crossTabReport<crossInAccount> },
    { "actCrossInMember", REPORT_MENU "/收入月报表 &C", "按家庭成员 &F", nullptr, nullptr, nullptr, B, crossTabReport<crossInMember> },
    { "actCrossOutType", REPORT_MENU "/支出月报表 &G", "按支出类别 &T", nullptr, nullptr, nullptr, B, crossTabReport<crossOutType> },
    { "actCrossOutAccount", REPORT_MENU "/支出月报表 &G", "按账户名称 &A", nullptr, nullptr, nullptr, B, crossTabReport<crossOutAccount> },
    { "actCrossOutMember", REPORT_MENU "/支出月报表 &G", "按家庭成员 &F", nullptr, nullptr, nullptr, B, crossTabReport<crossOutMember> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actJournal", REPORT_MENU, "资金流动日志 &L", nullptr, nullptr, nullptr, B, openChild<JournalWindow> },

    { "actCalculator", TOOL_MENU, "计算器 &P", nullptr, nullptr, nullptr, B, calculator },
    { "actSoundSettings", TOOL_MENU, "提醒声音设置 &S", nullptr, nullptr, nullptr, B, runDialog<SoundSettingsDialog> },
    { nullptr, TOOL_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actNoteIn", TOOL_MENU, "记事录入 &I", nullptr, nullptr, nullptr, B, runDialog<NoteEntryDialog> },
    { "actNoteQuery", TOOL_MENU, "记事查询 &Q", nullptr, nullptr, nullptr, B, openChild<NoteQueryWindow> },

    { "actHelp", HELP_MENU, "帮助 &H", nullptr, "帮助", "help", KeepsChildren, helpPage },
    { "actWebsite", HELP_MENU, "竹桥宝网站 &W", nullptr, nullptr, nullptr, KeepsChildren, homePage },
    { nullptr, HELP_MENU, nullptr, nullptr, nullptr, nullptr, NoFlags, nullptr },
    { "actUpgrade", HELP_MENU, "软件升级 &U", nullptr, nullptr, nullptr, NoFlags, upgrade },
    { "actAbout", HELP_MENU, "关于... &A", nullptr, nullptr, nullptr, NoFlags, runDialog<AboutDialog> },

    { "actMainView", nullptr, "主界面", nullptr, "主界面", "home", B, mainView },

    // The pictures of the overview panel; each opens the matching query.
    { "actPanelCash", nullptr, "现金", nullptr, nullptr, "cash", B, accountsCash },
    { "actPanelBank", nullptr, "银行卡", nullptr, nullptr, "bankcard", B, accountsBank },
    { "actPanelElectronic", nullptr, "电子账户", nullptr, nullptr, "electronic", B, accountsElectronic },
    { "actPanelOther", nullptr, "其它", nullptr, nullptr, "other", B, accountsOther },
    { "actPanelInvest", nullptr, "投资", nullptr, nullptr, "invest", B, openChild<InvestmentQueryWindow> },
    { "actPanelDebt", nullptr, "债权", nullptr, nullptr, "credit", B, openChild<CreditQueryWindow> },
    { "actPanelBorrow", nullptr, "债务", nullptr, nullptr, "debt", B, openChild<DebtQueryWindow> },
    { "actPanelCreditCard", nullptr, "信用卡", nullptr, nullptr, "creditcard", B, accountsCreditCard },
};

// The book menu must stay first, because MainWindow::myShow takes entry 0 as the menu whose items
// are hidden one by one. Entries without a slash go on the menu bar in this order. Entries with a
// slash are made later, under the parent named before the slash, so that parent must be listed
// too. The flag is false for the book and help menus, which stay visible without a book.
const MenuInfo kMenus[] = {
    { BOOK_MENU, "menuBook", false },
    { BASE_MENU, "menuBase", true },
    { RECORD_MENU, "menuRecord", true },
    { PLAN_MENU, "menuPlan", true },
    { IMPORT_MENU, "menuImport", true },
    { REPORT_MENU, "menuReports", true },
    { REPORT_MENU "/收支报表 &F", "menuReportsBook", true },
    { REPORT_MENU "/收支分析 &E", "menuReportsAnalysis", true },
    { REPORT_MENU "/收入月报表 &C", "menuReportsInMonth", true },
    { REPORT_MENU "/支出月报表 &G", "menuReportsOutMonth", true },
    { TOOL_MENU, "menuTools", true },
    { HELP_MENU, "menuHelp", false },
};

} // namespace

// The span refers to a static array, so it and pointers to its rows stay valid for the whole run.
std::span<const Command> mainCommands()
{
    return kCommands;
}

// The first entry has a special role for the caller, so the order is part of what this returns.
std::span<const MenuInfo> mainMenus()
{
    return kMenus;
}

// Searches from the top and compares the name exactly, including case. The result points into the
// static table and is not to be freed; an unknown name gives nullptr, which runCommand relies on.
// The argument itself must not be null.
const Command* findCommand(const char* name)
{
    // Separators have a null name, which strcmp must not be given, so the name is tested first.
    for (const Command& command : kCommands)
        if (command.name && std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

} // namespace zqb
