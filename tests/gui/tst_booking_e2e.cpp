// A household's first day in the main window: an income, an expense and a
// transfer booked through the menu commands and the real record windows, by
// typing into their fields and pressing their buttons; afterwards the
// balances, the journal, the overview panel and the status line agree.
#include "app/ui/OverviewPanel.h"
#include "app/ui/MainWindow.h"
#include "ledger/ui/RecordWindow.h"
#include "reports/ui/JournalWindow.h"
#include "store/ui/BookGrid.h"

#include "GuiTestBase.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// The tables below keep their texts as const char*, UTF-8 in the source; they are converted here
// at the point of use.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// A book with two accounts at zero, one family member and one category each for income and
// expense. Because both accounts start at zero, every later balance comes from the bookings alone.
struct BookingFixture : GuiFixture {
    // The main window is built before the book is open. The rows have to be in place before
    // bookOpened() tells the window about the book.
    BookingFixture()
        : main(context)
    {
        db.openBook(kBook);
        // Each statement has exactly one placeholder, the book's name, so one loop can run them
        // all.
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 0, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, 'YHK', '启用', 0, '银行卡', '小红')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)",
                 "INSERT INTO OutD (OName, BName, thePY, theState, theCount, theMC) VALUES ('餐饮', ?, 'CY', '启用', 0, 0)",
             })
            Database::exec(u8(sql), { kBook });
        // An empty quit action, so that nothing the main window does can end the test run.
        main.setQuit([] { });
        main.bookOpened();
        main.resize(1024, 618);
        main.show();
    }
    QMdiArea* area() const { return main.findChild<QMdiArea*>(); }
    // The child window the last command opened.
    template <class T> T* active() const
    {
        // Null when no child window is active or when it holds another type, so callers check the
        // result before using it.
        QMdiSubWindow* sub = area()->activeSubWindow();
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }
    // The amount as the database returns it, without padding: 579.5 here, where the overview panel
    // shows 579.50.
    QString balance(const char* account)
    {
        return Database::scalar(QStringLiteral("SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ?"),
            { kBook, u8(account) })
            .toString();
    }
    MainWindow main;
};

// One round of the test: the menu command that opens the window, then the fields in the order they
// are filled in.
struct Booking {
    const char* command;
    QList<std::pair<const char*, const char*>> typed; // label, text
};

} // namespace

class TstBookingE2E : public QObject {
    Q_OBJECT
private slots:
    // Closing the last visible window would otherwise ask the application to quit in the middle of
    // the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void incomeExpenseAndTransferThroughTheirWindows()
    {
        BookingFixture f;
        // The order matters, as each journal line stores the balance after it: 现金 goes to 1000,
        // then 1000 - 120.5 = 879.5, then 879.5 - 300 = 579.5.
        const Booking bookings[] = {
            { "actIn",
                { { "收入类别：", "工资" }, { "金        额：", "1000" }, { "账户名称：", "现金" },
                    { "家庭成员：", "小红" }, { "备        注：", "十二月工资" } } },
            { "actOut",
                { { "支出类别：", "餐饮" }, { "金        额：", "120.5" }, { "账户名称：", "现金" },
                    { "家庭成员：", "小红" }, { "备        注：", "晚饭" } } },
            { "actTransfer",
                { { "原  账  户：", "现金" }, { "到账账户：", "银行卡" }, { "金        额：", "300" },
                    { "家庭成员：", "小红" }, { "备        注：", "存钱" } } },
        };
        for (const Booking& booking : bookings) {
            QVERIFY2(f.main.runCommand(u8(booking.command)), booking.command);
            RecordWindow* w = f.active<RecordWindow>();
            QVERIFY2(w, booking.command);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            // A new record has to be started before the fields are filled; saving brings the
            // window back to Browse.
            QVERIFY(clickEnabled(w, "ButNew"));
            for (const auto& [label, text] : booking.typed)
                QVERIFY2(typeInto(w, u8(label), u8(text)), label);
            QVERIFY(clickEnabled(w, "ButSave"));
            QCOMPARE(f.seams.messages, QStringList());
            QCOMPARE(w->state(), RecordWindow::State::Browse);
            // One row in every round, as each window lists only its own kind of record.
            QCOMPARE(w->grid()->rowCount(), 1);
            saveShot(&f.main, QStringLiteral("booking-") + u8(booking.command));
            // Closing the window recomputes the overview behind it.
            f.area()->activeSubWindow()->close();
            // A closed sub-window leaves the list only once it is deleted, which may take a turn
            // of the event loop. Waiting here keeps the next round from finding the old window.
            QTRY_VERIFY(f.area()->subWindowList().isEmpty());
        }

        // No date was typed: the window supplied the day itself, and the account and member are
        // stored by name.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT IDate, IName, IMoney, AName, FName, Remark, BName FROM InTable")),
            QStringList { u8("2026-12-20|工资|1000|现金|小红|十二月工资|我家账簿") });
        QCOMPARE(f.db.rows(QStringLiteral("SELECT ODate, OName, OMoney, AName, FName, Remark, BName FROM OutTable")),
            QStringList { u8("2026-12-20|餐饮|120.5|现金|小红|晚饭|我家账簿") });
        // The transfer adds its direction to the typed remark, so 存钱 is stored as "存钱 现金->银行卡".
        QCOMPARE(f.db.rows(QStringLiteral("SELECT CDate, CMoney, OldN, NewN, FName, Remark, BName FROM ChangeT")),
            QStringList { u8("2026-12-20|300|现金|银行卡|小红|存钱 现金->银行卡|我家账簿") });
        QCOMPARE(f.balance("现金"), QStringLiteral("579.5"));
        QCOMPARE(f.balance("银行卡"), QStringLiteral("300"));
        // Three bookings make four lines, because a transfer writes one for the account it leaves
        // and one for the account it reaches. AMoney is the balance of that line's account right
        // after it.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, theT, "
                                          "theE FROM UList ORDER BY ID")),
            (QStringList { u8("2026-12-20|工资|十二月工资|1000|0|现金|1000|小红|InTable|新增"),
                u8("2026-12-20|餐饮|晚饭|0|120.5|现金|879.5|小红|OutTable|新增"),
                u8("2026-12-20|转账|存钱 现金->银行卡|0|300|现金|579.5|小红|ChangeT|新增"),
                u8("2026-12-20|转账|存钱 现金->银行卡|300|0|银行卡|300|小红|ChangeT|新增") }));
        // Each balance is what its journal lines add up to.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT a.AName, ROUND(SUM(u.theIn - u.theOut), 2) = a.AMoney FROM SAccount a "
                                          "JOIN UList u ON u.AName = a.AName AND u.BName = a.BName GROUP BY a.AName "
                                          "ORDER BY a.ID")),
            (QStringList { u8("现金|1"), u8("银行卡|1") }));

        // The overview panel and the status line show the same money.
        OverviewPanel* overview = f.main.overview();
        QCOMPARE(overview->amount(QStringLiteral("lblCash")), QStringLiteral("579.50"));
        QCOMPARE(overview->amount(QStringLiteral("lblBank")), QStringLiteral("300.00"));
        // Both accounts together, 579.50 + 300.00; the transfer moves money between them and
        // leaves this sum alone.
        QCOMPARE(overview->amount(QStringLiteral("lblNet")), QStringLiteral("879.50"));
        // The status line counts real income and expense only: 1,000.00 - 120.50 = 879.50, with
        // the transfer on neither side.
        QVERIFY2(f.main.statusPanel(3)->text().startsWith(u8("收入：1,000.00 支出：120.50 结余：879.50")),
            qPrintable(f.main.statusPanel(3)->text()));

        // The journal window lists the four lines.
        QVERIFY(f.main.runCommand(QStringLiteral("actJournal")));
        auto* journal = f.active<JournalWindow>();
        QVERIFY(journal);
        QVERIFY(clickEnabled(journal, "ButQuery"));
        // The transfer stands on both sides of the journal's totals: 1000 + 300 = 1300 in and
        // 120.5 + 300 = 420.5 out.
        QCOMPARE(journal->grid()->rowCount(), 4);
        // In minus out over the journal is the panel's 879.50.
        QTRY_COMPARE(journal->totalsText(), u8("记录：4 收入合计：1,300.00 支出合计：420.50"));
        QVERIFY(f.seams.clean());
    }
};

QTEST_MAIN(TstBookingE2E)
#include "tst_booking_e2e.moc"
