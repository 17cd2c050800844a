#include "app/ui/MainCommands.h"

#include "app/Startup.h"
#include "app/ui/TfrmAbout.h"
#include "app/ui/TfrmMain.h"
#include "app/ui/TfrmSBasc.h"
#include "books/NewBook.h"
#include "books/ui/TfrmB_Manage.h"
#include "books/ui/TfrmBackup.h"
#include "books/ui/TfrmChangePass.h"
#include "books/ui/TfrmNewBook.h"
#include "books/ui/TfrmNewBook1.h"
#include "books/ui/TfrmOpenBook.h"
#include "books/ui/TfrmRecover.h"
#include "import/ui/BillImportDialog.h"
#include "import/ui/ImportDialog.h"
#include "ledger/ui/DebtWindows.h"
#include "notes/ui/TfrmUThing_In.h"
#include "notes/ui/TfrmUThing_Q.h"
#include "ledger/ui/TfrmChangeT.h"
#include "ledger/ui/TfrmInTable.h"
#include "ledger/ui/TfrmOutTable.h"
#include "ledger/ui/TfrmTZ.h"
#include "masterdata/ui/TfrmA_Manage.h"
#include "masterdata/ui/TfrmFamily.h"
#include "masterdata/ui/TfrmIn_Manage.h"
#include "masterdata/ui/TfrmMRX.h"
#include "masterdata/ui/TfrmOut_Manage.h"
#include "masterdata/ui/TfrmP_Manage.h"
#include "masterdata/ui/TfrmSZ_PX.h"
#include "masterdata/ui/TfrmSound.h"
#include "masterdata/ui/TfrmT_Manage.h"
#include "masterdata/ui/TfrmUWarn.h"
#include "plans/ui/TfrmPlan_EX.h"
#include "plans/ui/TfrmPlan_New.h"
#include "plans/ui/TfrmPlan_Now.h"
#include "plans/ui/TfrmPlan_V.h"
#include "reports/ui/QueryWindows.h"
#include "reports/ui/TfrmPage1.h"
#include "reports/ui/TfrmPage2.h"
#include "reports/ui/TfrmPage3.h"
#include "reports/ui/CrossTabCommands.h"
#include "reports/ui/TfrmE_I.h"
#include "reports/ui/TfrmSZ_M.h"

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

void newBook(TfrmMain& main)
{
    const int count = bookCount();
    if (count == 0) {
        TfrmNewBook dialog(main.context(), &main);
        dialog.exec();
    } else {
        TfrmNewBook1 dialog(main.context(), count, proposedBookName(count), &main);
        dialog.exec();
    }
    main.afterBookDialog();
}

void openBook(TfrmMain& main)
{
    TfrmOpenBook dialog(main.context(), &main);
    dialog.exec();
    main.afterBookDialog();
}

void closeBook(TfrmMain& main)
{
    main.closeBook();
}

void printSetup(TfrmMain& main)
{
    // The print dialog also serves without an installed printer (PDF), where
    // the page-setup dialog refuses; it only sets up the shared printer.
    QPrintDialog dialog(&main.printer(), &main);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOptions({});
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("确定"));
    dialog.exec();
}

void recover(TfrmMain& main)
{
    // The dialog itself recomputes the overview and asks for a book again
    // when the restored file no longer holds the current one.
    TfrmRecover dialog(main.context(), &main);
    dialog.exec();
}

void exitProgram(TfrmMain& main)
{
    main.close();
}

void calculator(TfrmMain& main)
{
    const Seams& seams = main.context().seams;
    const QString program = findCalculator();
    if (program.isEmpty())
        seams.messages->warning(QStringLiteral("没有找到计算器程序！"));
    else
        seams.shell->startDetached(program);
}

void helpPage(TfrmMain& main)
{
    main.context().seams.shell->openUrl(main.context().install.helpPage());
}

void homePage(TfrmMain& main)
{
    main.context().seams.shell->openUrl(main.context().install.homePage());
}

void upgrade(TfrmMain& main)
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
        main.endProgram();
        return;
    }
    context.seams.messages->information(QStringLiteral("Update.exe 不存在，请下载后，解压到 竹桥宝 文件夹里。"));
    context.seams.shell->openUrl(context.install.downloadAddress());
}

template <class Window> void openChild(TfrmMain& main)
{
    main.openChild(new Window(main.context()));
}

template <class Dialog> void runDialog(TfrmMain& main)
{
    Dialog dialog(main.context(), &main);
    dialog.exec();
}

// The child windows are closed before every handler runs; nothing else to do.
void mainView(TfrmMain&) { }

// The monthly cross-tabs (N41Click …): the child windows are already closed.
template <const CrossTabSpec& (*Spec)()> void crossTabReport(TfrmMain& main)
{
    mySumReport(main.context(), Spec());
}

// A picture of the overview panel: the accounts of its type, already listed.
void accountsOfType(TfrmMain& main, const QString& type)
{
    auto* window = new TfrmA_Q(main.context());
    window->showType(type);
    main.openChild(window);
}
void accountsCash(TfrmMain& main) { accountsOfType(main, QStringLiteral("现金")); }
void accountsBank(TfrmMain& main) { accountsOfType(main, QStringLiteral("银行卡")); }
void accountsElectronic(TfrmMain& main) { accountsOfType(main, QStringLiteral("电子账户")); }
void accountsOther(TfrmMain& main) { accountsOfType(main, QStringLiteral("其它")); }
void accountsCreditCard(TfrmMain& main) { accountsOfType(main, QStringLiteral("信用卡")); }

// --- The table. ---

#define BOOK_MENU "账簿【&Z】"
#define BASE_MENU "基础设置【&B】"
#define RECORD_MENU "记账【&W】"
#define PLAN_MENU "计划【&P】"
#define IMPORT_MENU "导入【&D】"
#define REPORT_MENU "报表中心【&R】"
#define TOOL_MENU "工具【&T】"
#define HELP_MENU "帮助【&H】"

constexpr unsigned B = BookItem;

const Command kCommands[] = {
    { "actNewBook", BOOK_MENU, "新建账簿 &N", nullptr, nullptr, nullptr, NoFlags, newBook },
    { "actOpenBook", BOOK_MENU, "打开账簿 &O", nullptr, nullptr, nullptr, NoFlags, openBook },
    { "actCloseBook", BOOK_MENU, "关闭账簿 &C", nullptr, nullptr, nullptr, B, closeBook },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBookManage", BOOK_MENU, "账簿管理 &B", nullptr, nullptr, nullptr, B, openChild<TfrmB_Manage> },
    { "actChangePass", BOOK_MENU, "修改密码 &S", nullptr, nullptr, nullptr, B, runDialog<TfrmChangePass> },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actPrintSetup", BOOK_MENU, "打印设置 &P", nullptr, nullptr, nullptr, B, printSetup },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBackup", BOOK_MENU, "备份数据 &D", nullptr, nullptr, nullptr, B, runDialog<TfrmBackup> },
    { "actRecover", BOOK_MENU, "数据恢复 &R", nullptr, nullptr, nullptr, B, recover },
    { nullptr, BOOK_MENU, nullptr, nullptr, nullptr, nullptr, NoFlags, nullptr },
    { "actExit", BOOK_MENU, "退出 &X", nullptr, nullptr, nullptr, KeepsChildren, exitProgram },

    { "actFamily", BASE_MENU, "家庭成员 &F", nullptr, "家庭成员", "family", B, openChild<TfrmFamily> },
    { "actPeople", BASE_MENU, "往来人员 &P", nullptr, nullptr, nullptr, B, openChild<TfrmP_Manage> },
    { "actAccounts", BASE_MENU, "账户管理 &A", nullptr, "账户管理", "account", B, openChild<TfrmA_Manage> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actInTypes", BASE_MENU, "收入类别 &I", nullptr, nullptr, nullptr, B, openChild<TfrmIn_Manage> },
    { "actOutTypes", BASE_MENU, "支出类别 &O", nullptr, nullptr, nullptr, B, openChild<TfrmOut_Manage> },
    { "actInvestTypes", BASE_MENU, "投资分类 &T", nullptr, nullptr, nullptr, B, openChild<TfrmT_Manage> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actReminders", BASE_MENU, "提醒设置 &W", nullptr, nullptr, nullptr, B, openChild<TfrmUWarn> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actSortSettings", BASE_MENU, "排序设置 &X", nullptr, nullptr, nullptr, B, runDialog<TfrmSZ_PX> },
    { "actDefaults", BASE_MENU, "默认项设置 &M", nullptr, nullptr, nullptr, B, runDialog<TfrmMRX> },
    { nullptr, BASE_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actEdition", BASE_MENU, "版本设置 &B", nullptr, nullptr, nullptr, B, runDialog<TfrmSBasc> },

    { "actIn", RECORD_MENU, "收入 &I", "Ctrl+I", "收入", "income", B | NeedsMembers, openChild<TfrmInTable> },
    { "actOut", RECORD_MENU, "支出 &O", "Ctrl+O", "支出", "expense", B | NeedsMembers, openChild<TfrmOutTable> },
    { "actTransfer", RECORD_MENU, "账户转账 &A", "Ctrl+A", "转账", "transfer", B | NeedsMembers, openChild<TfrmChangeT> },
    { nullptr, RECORD_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actBorrow", RECORD_MENU, "债务 &B", "Ctrl+B", "债务", "debt", B | NeedsMembers, openChild<TfrmBorrow> },
    { "actDebt", RECORD_MENU, "债权 &D", "Ctrl+D", "债权", "credit", B | NeedsMembers, openChild<TfrmDebt> },
    { nullptr, RECORD_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actInvest", RECORD_MENU, "投资 &T", "Ctrl+T", "投资", "invest", B | NeedsMembers, openChild<TfrmTZ> },

    { "actPlanNew", PLAN_MENU, "新建计划 &N", nullptr, "新建计划", "plan_new", B | NeedsMembers, runDialog<TfrmPlan_New> },
    { "actPlanView", PLAN_MENU, "查看计划 &V", nullptr, "查看计划", "plan_view", B, openChild<TfrmPlan_V> },
    { nullptr, PLAN_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actPlanExec", PLAN_MENU, "执行计划 &M", nullptr, nullptr, nullptr, B, openChild<TfrmPlan_EX> },
    { "actPlanToday", PLAN_MENU, "今日计划 &D", nullptr, "今日计划", "plan_today", B, runDialog<TfrmPlan_Now> },

    { "actImportIn", IMPORT_MENU, "收入导入 &I", nullptr, nullptr, nullptr, B, runDialog<TfrmD_In> },
    { "actImportOut", IMPORT_MENU, "支出导入 &O", nullptr, nullptr, nullptr, B, runDialog<TfrmD_Out> },
    { "actImportTransfer", IMPORT_MENU, "账户转账导入 &A", nullptr, nullptr, nullptr, B, runDialog<TfrmD_A> },
    { "actImportBorrow", IMPORT_MENU, "债务导入 &B", nullptr, nullptr, nullptr, B, runDialog<TfrmD_B> },
    { "actImportDebt", IMPORT_MENU, "债权导入 &D", nullptr, nullptr, nullptr, B, runDialog<TfrmD_D> },
    { "actImportInvest", IMPORT_MENU, "投资导入 &T", nullptr, nullptr, nullptr, B, runDialog<TfrmD_T> },
    { nullptr, IMPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actImportBill", IMPORT_MENU, "账单导入 &Z", nullptr, nullptr, nullptr, B, runDialog<TfrmD_Bill> },

    { "actAccountQuery", REPORT_MENU, "账户查询 &X", nullptr, nullptr, nullptr, B, openChild<TfrmA_Q> },
    { "actMonthReport", REPORT_MENU "/收支报表 &F", "月报表 &M", nullptr, nullptr, nullptr, B, openChild<TfrmSZ_M> },
    { "actYearReport", REPORT_MENU "/收支报表 &F", "年报表 &Y", nullptr, nullptr, nullptr, B, openChild<TfrmSZ_Y> },
    { "actStatistics", REPORT_MENU, "收支统计表 &R", nullptr, "收支统计", "statistics", B, openChild<TfrmPage1> },
    { "actIncomeAnalysis", REPORT_MENU "/收支分析 &E", "收入分析 &I", nullptr, nullptr, nullptr, B, openChild<TfrmE_I> },
    { "actExpenseAnalysis", REPORT_MENU "/收支分析 &E", "支出分析 &Q", nullptr, nullptr, nullptr, B, openChild<TfrmE_O> },
    { "actDebtStatistics", REPORT_MENU, "债务债权统计表 &Z", nullptr, nullptr, nullptr, B, openChild<TfrmPage2> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actQueryIn", REPORT_MENU, "收入查询 &I", nullptr, nullptr, nullptr, B, openChild<TfrmP_In> },
    { "actQueryOut", REPORT_MENU, "支出查询 &O", nullptr, nullptr, nullptr, B, openChild<TfrmP_Out> },
    { "actQueryTransfer", REPORT_MENU, "转账查询 &A", nullptr, nullptr, nullptr, B, openChild<TfrmP_A> },
    { "actQueryBorrow", REPORT_MENU, "债务查询 &B", nullptr, nullptr, nullptr, B, openChild<TfrmP_B> },
    { "actQueryBorrowRepay", REPORT_MENU, "还债记录查询 &H", nullptr, nullptr, nullptr, B, openChild<TfrmBR_Q> },
    { "actQueryDebt", REPORT_MENU, "债权查询 &D", nullptr, nullptr, nullptr, B, openChild<TfrmP_D> },
    { "actQueryDebtRepay", REPORT_MENU, "收债记录查询 &S", nullptr, nullptr, nullptr, B, openChild<TfrmDR_Q> },
    { "actQueryInvest", REPORT_MENU, "投资查询 &T", nullptr, nullptr, nullptr, B, openChild<TfrmTZ_Qu> },
    { "actQueryReturn", REPORT_MENU, "收益记录查询 &Y", nullptr, nullptr, nullptr, B, openChild<TfrmTR_Q> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actCrossInType", REPORT_MENU "/收入月报表 &C", "按收入类别 &T", nullptr, nullptr, nullptr, B, crossTabReport<crossInType> },
    { "actCrossInAccount", REPORT_MENU "/收入月报表 &C", "按账户名称 &A", nullptr, nullptr, nullptr, B, crossTabReport<crossInAccount> },
    { "actCrossInMember", REPORT_MENU "/收入月报表 &C", "按家庭成员 &F", nullptr, nullptr, nullptr, B, crossTabReport<crossInMember> },
    { "actCrossOutType", REPORT_MENU "/支出月报表 &G", "按支出类别 &T", nullptr, nullptr, nullptr, B, crossTabReport<crossOutType> },
    { "actCrossOutAccount", REPORT_MENU "/支出月报表 &G", "按账户名称 &A", nullptr, nullptr, nullptr, B, crossTabReport<crossOutAccount> },
    { "actCrossOutMember", REPORT_MENU "/支出月报表 &G", "按家庭成员 &F", nullptr, nullptr, nullptr, B, crossTabReport<crossOutMember> },
    { nullptr, REPORT_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actJournal", REPORT_MENU, "资金流动日志 &L", nullptr, nullptr, nullptr, B, openChild<TfrmPage3> },

    { "actCalculator", TOOL_MENU, "计算器 &P", nullptr, nullptr, nullptr, B, calculator },
    { "actSoundSettings", TOOL_MENU, "提醒声音设置 &S", nullptr, nullptr, nullptr, B, runDialog<TfrmSound> },
    { nullptr, TOOL_MENU, nullptr, nullptr, nullptr, nullptr, B, nullptr },
    { "actNoteIn", TOOL_MENU, "记事录入 &I", nullptr, nullptr, nullptr, B, runDialog<TfrmUThing_In> },
    { "actNoteQuery", TOOL_MENU, "记事查询 &Q", nullptr, nullptr, nullptr, B, openChild<TfrmUThing_Q> },

    { "actHelp", HELP_MENU, "帮助 &H", nullptr, "帮助", "help", KeepsChildren, helpPage },
    { "actWebsite", HELP_MENU, "竹桥宝网站 &W", nullptr, nullptr, nullptr, KeepsChildren, homePage },
    { nullptr, HELP_MENU, nullptr, nullptr, nullptr, nullptr, NoFlags, nullptr },
    { "actUpgrade", HELP_MENU, "软件升级 &U", nullptr, nullptr, nullptr, NoFlags, upgrade },
    { "actAbout", HELP_MENU, "关于... &A", nullptr, nullptr, nullptr, NoFlags, runDialog<TfrmAbout> },

    { "actMainView", nullptr, "主界面", nullptr, "主界面", "home", B, mainView },

    // The pictures of the overview panel; each opens the matching query.
    { "actPanelCash", nullptr, "现金", nullptr, nullptr, "cash", B, accountsCash },
    { "actPanelBank", nullptr, "银行卡", nullptr, nullptr, "bankcard", B, accountsBank },
    { "actPanelElectronic", nullptr, "电子账户", nullptr, nullptr, "electronic", B, accountsElectronic },
    { "actPanelOther", nullptr, "其它", nullptr, nullptr, "other", B, accountsOther },
    { "actPanelInvest", nullptr, "投资", nullptr, nullptr, "invest", B, openChild<TfrmTZ_Qu> },
    { "actPanelDebt", nullptr, "债权", nullptr, nullptr, "credit", B, openChild<TfrmP_D> },
    { "actPanelBorrow", nullptr, "债务", nullptr, nullptr, "debt", B, openChild<TfrmP_B> },
    { "actPanelCreditCard", nullptr, "信用卡", nullptr, nullptr, "creditcard", B, accountsCreditCard },
};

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

std::span<const Command> mainCommands()
{
    return kCommands;
}

std::span<const MenuInfo> mainMenus()
{
    return kMenus;
}

const Command* findCommand(const char* name)
{
    for (const Command& command : kCommands)
        if (command.name && std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

} // namespace zqb
