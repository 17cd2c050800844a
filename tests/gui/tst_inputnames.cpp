// Every input of the login, the two create-book dialogs and the record
// windows is named by its label, as a screen reader reads it: an edit, a
// picker or a spin box by its accessible name, a drop-down (whose reported
// name is its text on this platform) through its label relation. Nothing is
// named after its group box or its current text.
#include "books/ui/BackupDialog.h"
#include "books/ui/BookRenameDialog.h"
#include "books/ui/ChangePasswordDialog.h"
#include "books/ui/NewBookDialog.h"
#include "books/ui/NewBookCopyDialog.h"
#include "books/ui/OpenBookDialog.h"
#include "ledger/ui/DebtWindows.h"
#include "ledger/ui/RecordWindow.h"
#include "ledger/ui/TransferWindow.h"
#include "ledger/ui/IncomeWindow.h"
#include "ledger/ui/ExpenseWindow.h"
#include "ledger/ui/InvestmentWindow.h"

#include "GuiTestBase.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

bool isInput(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        // The edit inside a drop-down or a spin box is that input's own part.
        return !edit->isReadOnly() && !widget->parentWidget()->inherits("QComboBox")
               && !widget->parentWidget()->inherits("QAbstractSpinBox");
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
           || qobject_cast<QPlainTextEdit*>(widget);
}

QString spoken(const QLabel* label)
{
    return QString(label->text()).remove(u'&');
}

// "<input>: <what a screen reader says>" for each shown input that its
// label does not name; empty when all are named. The inputs the window shows
// without a label (each alone in its titled group) are let be.
QStringList misnamed(QWidget* window, const QStringList& unlabelled)
{
    QMap<QWidget*, QLabel*> labels;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy())
            labels.insert(label->buddy(), label);
    QStringList wrong;
    int inputs = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !isInput(widget) || unlabelled.contains(widget->objectName()))
            continue;
        ++inputs;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name = accessible->text(QAccessible::Name);
        QLabel* label = labels.value(widget);
        if (!label) {
            wrong << widget->objectName() + QStringLiteral(": no label, read as ") + name;
            continue;
        }
        if (!qobject_cast<QComboBox*>(widget)) {
            if (name != spoken(label))
                wrong << widget->objectName() + QStringLiteral(": ") + name;
            continue;
        }
        QStringList labelledBy;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labelledBy << other->text(QAccessible::Name);
        if (!labelledBy.contains(spoken(label)))
            wrong << widget->objectName() + QStringLiteral(": labelled by [") + labelledBy.join(u',') + u']';
    }
    if (inputs == 0)
        wrong << QStringLiteral("no input found");
    return wrong;
}

using Opener = std::function<std::unique_ptr<QWidget>(const WindowContext&)>;

template <class Window> Opener opener()
{
    return [](const WindowContext& context) { return std::make_unique<Window>(context); };
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TstInputNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void everyInputIsNamedByItsLabel_data();
    void everyInputIsNamedByItsLabel();
};

void TstInputNames::everyInputIsNamedByItsLabel_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QStringList>("unlabelled");
    QTest::newRow("打开账簿") << opener<OpenBookDialog>() << QStringList();
    QTest::newRow("新建账簿") << opener<NewBookDialog>() << QStringList();
    QTest::newRow("新建账簿 from books") << Opener([](const WindowContext& context) {
        return std::make_unique<NewBookCopyDialog>(context, 1, QStringLiteral("我家账簿1"));
    }) << QStringList { "CBBook_I", "CBBook_O", "CBBook_T", "CBBook_F", "CBBook_A", "CBBook_P" };
    QTest::newRow("修改密码") << opener<ChangePasswordDialog>() << QStringList();
    QTest::newRow("修改账簿名称") << Opener([](const WindowContext& context) {
        return std::make_unique<BookRenameDialog>(context, kBook);
    }) << QStringList();
    QTest::newRow("数据备份") << opener<BackupDialog>() << QStringList();
    QTest::newRow("收入") << opener<IncomeWindow>() << QStringList();
    QTest::newRow("支出") << opener<ExpenseWindow>() << QStringList();
    QTest::newRow("转账") << opener<TransferWindow>() << QStringList();
    QTest::newRow("债务") << opener<DebtWindow>() << QStringList();
    QTest::newRow("债权") << opener<CreditWindow>() << QStringList();
    QTest::newRow("投资") << opener<InvestmentWindow>() << QStringList();
}

void TstInputNames::everyInputIsNamedByItsLabel()
{
    QFETCH(Opener, open);
    QFETCH(QStringList, unlabelled);
    GuiFixture f;
    f.db.openBook(kBook);
    for (const char* sql : {
             "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 0, '现金', '小红')",
             "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
             "INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)",
         })
        Database::exec(QString::fromUtf8(sql), { kBook });
    f.db.state.AName = QStringLiteral("现金");
    f.db.state.FName = QStringLiteral("小红");
    f.db.state.IName = QStringLiteral("工资");
    std::unique_ptr<QWidget> window = open(f.context);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A record window shows its inputs while a record is entered.
    if (auto* record = qobject_cast<RecordWindow*>(window.get()))
        QVERIFY(clickEnabled(record, "ButNew"));
    const QStringList wrong = misnamed(window.get(), unlabelled);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstInputNames)
#include "tst_inputnames.moc"
