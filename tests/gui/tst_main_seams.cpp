// The desktop seams: the boxes they show, file filters, and a credential
// store that cannot be reached.
#include "GuiTestBase.h"
#include "app/ui/QtSeams.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zqb;

// Exercises the real QtSeams, with real message boxes, instead of the recording seams of the
// window tests. For the boxes a handler is registered first; the seam call then blocks until the
// handler has read the box and pressed a button, and the values it captured are compared
// afterwards. The remaining tests cover the conversion of file filters and two services that are
// absent here, sound output and the credential store, where the calls must come back quietly.
class TestMainSeams : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // No session bus: the credential store is out of reach.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zqb-bus");
    }

    // Return presses the default button, so the false answer shows by behaviour what noIsDefault
    // shows by inspection. A habitual key press must never confirm a deletion.
    void questionDefaultsToNo()
    {
        QtSeams seams;
        QString caption, text;
        bool noIsDefault = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        test::whenModal("QMessageBox", [&](QWidget* widget) {
            auto* box = static_cast<QMessageBox*>(widget);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!seams.question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除")));
        QCOMPARE(caption, QStringLiteral("删除"));
        QCOMPARE(text, QStringLiteral("确认要删除吗？该删除将不可恢复！"));
        QCOMPARE(icon, QMessageBox::Question);
        QVERIFY(noIsDefault);

        // The second box needs a handler of its own; this one clicks Yes to show that the answer
        // really follows the button.
        test::whenModal("QMessageBox",
            [](QWidget* widget) { static_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click(); });
        QVERIFY(seams.question(QStringLiteral("确认要恢复数据吗?"), QStringLiteral("恢复数据")));
    }

    void warningShowsCaptionTextAndIcon()
    {
        QtSeams seams;
        QStringList seen;
        test::whenModal("QMessageBox", [&](QWidget* widget) {
            auto* box = static_cast<QMessageBox*>(widget);
            // The button's caption is collected too, as it must be Chinese like the rest of the
            // box.
            seen << box->windowTitle() << box->text() << box->button(QMessageBox::Ok)->text();
            QVERIFY(box->icon() == QMessageBox::Warning);
            box->button(QMessageBox::Ok)->click();
        });
        seams.warning(QStringLiteral("竹桥宝 已经打开了！"), QStringLiteral("警告"));
        QCOMPARE(seen, (QStringList { "警告", "竹桥宝 已经打开了！", "确定" }));
    }

    // Names and patterns alternate between the bars. "Excel文件|*.xls;*.xlsx" becomes "Excel文件
    // (*.xls *.xlsx)", and pairs are joined by two semicolons. Text without a bar must pass
    // through unchanged.
    void fileFilters_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one pair") << "MDB文件|*.zqk"
                                  << "MDB文件 (*.zqk)";
        QTest::newRow("two pairs") << "Excel文件|*.xls;*.xlsx|所有文件|*.*"
                                   << "Excel文件 (*.xls *.xlsx);;所有文件 (*.*)";
        QTest::newRow("already Qt form") << "MDB文件 (*.zqk)"
                                         << "MDB文件 (*.zqk)";
    }

    void fileFilters()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(qtFileFilter(given), expected);
    }

    // The rows run from a text far narrower than the caption, where the caption must set the
    // width, to 12 × 12 = 144 characters, where the text has to wrap.
    void boxesShowTheirCaptionAndTheirWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::newRow("one character") << QStringLiteral("好") << QString();
        QTest::newRow("a little longer than the caption") << QStringLiteral("密码错误，请重新录入！") << QString();
        QTest::newRow("engine error with details")
            << QStringLiteral("磁盘空间已满，本次操作没有保存！请清理磁盘后再试。")
            << QStringLiteral("database or disk is full");
        QTest::newRow("long enough to wrap") << QString(12, u'长').repeated(12) << QString();
    }

    void boxesShowTheirCaptionAndTheirWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QtSeams seams;
        int boxWidth = 0, captionWidth = 0;
        bool whole = false;
        test::whenModal("QMessageBox", [&](QWidget* widget) {
            auto* box = static_cast<QMessageBox*>(widget);
            // Measured while the box is open, since its final size exists only then and the box is
            // gone after the click.
            boxWidth = box->width();
            captionWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            // A wrapping label shows everything if it is as high as its text needs at that width;
            // a single line shows everything if it is wide enough.
            whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                      : label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(text);
            box->button(QMessageBox::Ok)->click();
        });
        // Rows without details go through information and the one with details through error, so
        // both kinds of box meet the same demands.
        if (details.isEmpty())
            seams.information(text, kAppTitle);
        else
            seams.error(text, kAppTitle, details);
        // Room for the caption beside the title bar's icon and buttons.
        QVERIFY2(
            boxWidth >= captionWidth + 150, qPrintable(QStringLiteral("%1 for %2").arg(boxWidth).arg(captionWidth)));
        QVERIFY(whole);
    }

    // No audio device here: a missing file, a file that is no sound and the
    // real one all play nothing, and nothing fails.
    void soundWithoutADeviceIsSilent()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.mp3"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, '\x7f'));
        file.close();
        QtSeams seams;
        // QFINDTESTDATA locates the sound from the test's source, so the working directory does
        // not matter.
        for (const QString& sound :
            { dir.filePath(QStringLiteral("missing.mp3")), bad, QFINDTESTDATA("../../resources/Music/1.mp3") }) {
            seams.play(sound);
            seams.stop();
        }
        // Stopping once more with nothing playing must be harmless.
        seams.stop();
    }

    void unreachableCredentialStoreRemembersNothing()
    {
        QtSeams seams;
        QElapsedTimer clock;
        // One clock spans all three calls, so their waiting times add up against the limit of 20
        // seconds.
        clock.start();
        QVERIFY(!seams.set(QStringLiteral("竹桥宝/我家账簿"), QStringLiteral("secret")));
        QVERIFY(!seams.get(QStringLiteral("竹桥宝/我家账簿")).has_value());
        // Returns nothing to check; it only has to come back, and in time.
        seams.remove(QStringLiteral("竹桥宝/我家账簿"));
        QVERIFY2(clock.elapsed() < 20000, "the store's absence must not stall the login");
    }
};

QTEST_MAIN(TestMainSeams)
#include "tst_main_seams.moc"
