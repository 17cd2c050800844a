/*
 * Drives the dialog that opens a book with a name and password, from its first look to the state a
 * login leaves behind. The tests add books straight to the database, set the web host before they
 * build the dialog, then work its widgets with keys and clicks. Results are read from the recorded
 * messages, the open book's name, the count of opened books and the settings tables. Most tests
 * clear the web host so that the banner stays out of the way; the two banner tests point it at a
 * small local server, which answers with a page or keeps silent.
 */
#include "books/OpenBook.h"
#include "books/PasswordVerifier.h"
#include "books/ui/OpenBookDialog.h"

#include "GuiTestBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");
const QString kOther = QStringLiteral("第二本");

// A book takes two rows: SBook holds the verifier made from the password, not the password itself,
// and SMRX holds the settings that the remember tests read back. An empty password goes through
// makeVerifier too.
void addBook(const QString& name, const QString& password)
{
    Database::exec(QStringLiteral("INSERT INTO SBook (BName, BPass, thePX, theJZPX) VALUES (?, ?, 5, 3)"),
        { name, makeVerifier(password) });
    Database::exec(QStringLiteral("INSERT INTO SMRX (BName, TX_M) VALUES (?, -1)"), { name });
}

// Sends a real mouse press and release, unlike QAbstractButton::click. A missing button is
// reported by name, but the QVERIFY2 leaves just this helper and the test goes on.
void click(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Asks the window for its own focus widget instead of asking the application, so the answer does
// not depend on the window being the active one. With no focus the result is an empty string,
// which matches none of the expected names.
QString focusName(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    return focus ? focus->objectName() : QString();
}

// A web server on the loopback that answers every request with one page, or
// holds the connection open without answering.
class PageServer : public QObject {
public:
    // Listens without naming a port, so the system picks a free one and parallel runs do not
    // collide. host() reads that port back and is therefore useful only after construction.
    PageServer(QByteArray contentType, QByteArray body, bool answer = true)
        : m_type(std::move(contentType))
        , m_body(std::move(body))
        , m_answer(answer)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop takes
            // them until none is left. The sockets are children of m_server and go away with it.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The request lines in order of arrival, such as "GET /zqb/SoftIndex_zqb.html HTTP/1.1". They
    // are logged before the decision to answer, so a silent server counts its visitors as well.
    QStringList requests;

private:
    void serve(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        requests << QString::fromLatin1(request.left(request.indexOf("\r\n")));
        // Returning here leaves the socket open, so the client sees a connection that was accepted
        // and then nothing more.
        if (!m_answer)
            return;
        // The length is that of the encoded bytes, not of the characters: a Chinese character
        // takes three bytes in UTF-8 and two in GBK. disconnectFromHost sends what is still
        // buffered before it closes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_type
            + "\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_type, m_body;
    bool m_answer;
};

} // namespace

// A slot ending in _data supplies the rows for the test of the same name, which then runs once per
// row with a new fixture, so nothing carries over between rows.
class TstOpenBook : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTexts();
    void wrongPasswordStaysAndForgetsTheBook();
    void noBookPicked();
    void showingPresets_data();
    void showingPresets();
    void pickingABookClearsThePassword();
    void rememberPasswordTicksRememberBook();
    void rememberedLoginWritesTheSettings();
    void aStoreThatRefusesIsToldOnce_data();
    void aStoreThatRefusesIsToldOnce();
    void bannerShowsThePageAsText_data();
    void bannerShowsThePageAsText();
    void loginDoesNotWaitForTheBanner();
};

// Checks captions, limits and the default button, then the two ways out. With the web host empty
// the banner has no page to load and must stay blank.
void TstOpenBook::layoutAndTexts()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    OpenBookDialog dialog(f.context);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打开账簿"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupLogin")->title(), QStringLiteral("软件登录"));
    QCOMPARE(child<QPushButton>(&dialog, "ButOpen")->text(), QStringLiteral("打开"));
    QVERIFY(child<QPushButton>(&dialog, "ButOpen")->isDefault());
    QCOMPARE(child<QPushButton>(&dialog, "ButExit")->text(), QStringLiteral("退出"));
    QCOMPARE(child<QCheckBox>(&dialog, "CheckRememberBook")->text(), QStringLiteral("记住账簿"));
    QCOMPARE(child<QCheckBox>(&dialog, "CheckRememberPass")->text(), QStringLiteral("记住密码"));
    auto* password = child<QLineEdit>(&dialog, "EditPass");
    QCOMPARE(password->maxLength(), 20);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QTextBrowser>(&dialog, "WebBanner")->height(), 72);
    QVERIFY(child<QTextBrowser>(&dialog, "WebBanner")->toPlainText().isEmpty());

    // Escape does not close it; "退出" does, with no book.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    click(&dialog, "ButExit");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Starts with another book already open, fails one login and then succeeds in the same dialog. The
// failure must clear the open book's name and must not report a book as opened.
void TstOpenBook::wrongPasswordStaysAndForgetsTheBook()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    addBook(kBook, QStringLiteral("1234"));
    f.db.state.bookName = kOther; // opened before the dialog came from the menu
    OpenBookDialog dialog(f.context);
    dialog.show();
    // Nothing is selected at first, so one press of Down lands on the first book, here the sole
    // one.
    QTest::keyClick(child<QComboBox>(&dialog, "CBBook"), Qt::Key_Down);
    // "123" is the start of the real password "1234", so a matching beginning must not be enough.
    QTest::keyClicks(child<QLineEdit>(&dialog, "EditPass"), QStringLiteral("123"));
    click(&dialog, "ButOpen");

    QCOMPARE(f.seams.messages, QStringList { kAppTitle + QStringLiteral("|密码错误，请重新录入！") });
    QVERIFY(dialog.isVisible());
    QCOMPARE(focusName(&dialog), QStringLiteral("EditPass"));
    QVERIFY(f.db.state.bookName.isEmpty());
    QCOMPARE(f.hooks.opened, 0);

    // Retried without limit; what is typed next replaces the wrong one.
    auto* password = child<QLineEdit>(&dialog, "EditPass");
    // The wrong password has to be selected as well as focused. Without the selection the next
    // keys would be added to it and give "1231234".
    QCOMPARE(password->selectedText(), QStringLiteral("123"));
    QTest::keyClicks(password, QStringLiteral("1234"));
    click(&dialog, "ButOpen");
    // Still one message, the one from the first try: the successful login adds none.
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.hooks.opened, 1);
    QCOMPARE(f.db.state.bookName, kBook);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

// A book exists but none is chosen, not even when it is the only one. Its password is empty, so
// the refusal can come just from the missing choice, and the focus goes to the book list.
void TstOpenBook::noBookPicked()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    addBook(kBook, QString());
    OpenBookDialog dialog(f.context);
    dialog.show();
    click(&dialog, "ButOpen");
    QCOMPARE(
        f.seams.messages, QStringList { kAppTitle + QStringLiteral("|请选择 账簿！如果没有账簿，请退出后新建账簿。") });
    QCOMPARE(focusName(&dialog), QStringLiteral("CBBook"));
}

// There is no row for a password remembered without its book, since ticking the one ticks the
// other. The focus column follows what is left to do: type the password, or press open when it is
// already filled in.
void TstOpenBook::showingPresets_data()
{
    QTest::addColumn<bool>("rememberBook");
    QTest::addColumn<bool>("rememberPassword");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("focus");
    QTest::newRow("nothing remembered") << false << false << ""
                                        << ""
                                        << "EditPass";
    QTest::newRow("book only") << true << false << "第二本"
                               << ""
                               << "EditPass";
    QTest::newRow("book and password") << true << true << "第二本"
                                       << "pw"
                                       << "ButOpen";
}

// Plays two runs of the program on one fixture. login and storePassword stand for the first run
// and leave their traces in the database and the secret store; the dialog built afterwards must
// find them.
void TstOpenBook::showingPresets()
{
    QFETCH(bool, rememberBook);
    QFETCH(bool, rememberPassword);
    QFETCH(QString, book);
    QFETCH(QString, password);
    QFETCH(QString, focus);
    GuiFixture f;
    f.context.install.webHost.clear();
    addBook(kBook, QString());
    addBook(kOther, QStringLiteral("pw"));
    // The previous run's login.
    const LoginInput previous { kOther, QStringLiteral("pw"), rememberBook, rememberPassword };
    // Both calls must come before the dialog is built. storePassword has to return true for the
    // rows with rememberPassword off too, so having nothing to store counts as success.
    QVERIFY(login(previous, f.db.state).opened());
    QVERIFY(storePassword(previous, f.seams));

    OpenBookDialog dialog(f.context);
    dialog.show();
    auto* books = child<QComboBox>(&dialog, "CBBook");
    QCOMPARE(books->count(), 2);
    // With nothing remembered both books are listed and none is current, so the text is empty.
    QCOMPARE(books->currentText(), book);
    QCOMPARE(child<QLineEdit>(&dialog, "EditPass")->text(), password);
    QCOMPARE(child<QCheckBox>(&dialog, "CheckRememberBook")->isChecked(), rememberBook);
    QCOMPARE(child<QCheckBox>(&dialog, "CheckRememberPass")->isChecked(), rememberPassword);
    QCOMPARE(focusName(&dialog), focus);
}

// The focus is put on ButOpen first. A new dialog with nothing remembered already has it in
// EditPass, and the last check would then hold without the pick doing anything.
void TstOpenBook::pickingABookClearsThePassword()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    addBook(kBook, QString());
    addBook(kOther, QString());
    OpenBookDialog dialog(f.context);
    dialog.show();
    auto* password = child<QLineEdit>(&dialog, "EditPass");
    password->setText(QStringLiteral("typed"));
    child<QPushButton>(&dialog, "ButOpen")->setFocus();
    QTest::keyClick(child<QComboBox>(&dialog, "CBBook"), Qt::Key_Down);
    QVERIFY(password->text().isEmpty());
    QCOMPARE(focusName(&dialog), QStringLiteral("EditPass"));
}

// The link works one way. Ticking the password ticks the book, because a password is kept under
// its book's name; unticking the password leaves the book remembered.
void TstOpenBook::rememberPasswordTicksRememberBook()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    OpenBookDialog dialog(f.context);
    dialog.show();
    auto* book = child<QCheckBox>(&dialog, "CheckRememberBook");
    auto* pass = child<QCheckBox>(&dialog, "CheckRememberPass");
    QTest::mouseClick(pass, Qt::LeftButton);
    QVERIFY(pass->isChecked());
    QVERIFY(book->isChecked());
    QTest::mouseClick(pass, Qt::LeftButton);
    QVERIFY(!pass->isChecked());
    QVERIFY(book->isChecked());
}

// Follows a remembered password to where it is kept. SMRB gets the book, SMRX gets the flag 1 with
// an empty BPass, hence "1|", and the password itself goes to the secret store under the book's
// key.
void TstOpenBook::rememberedLoginWritesTheSettings()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    addBook(kBook, QStringLiteral("pw"));
    OpenBookDialog dialog(f.context);
    dialog.show();
    QTest::keyClick(child<QComboBox>(&dialog, "CBBook"), Qt::Key_Down);
    QTest::keyClicks(child<QLineEdit>(&dialog, "EditPass"), QStringLiteral("pw"));
    QTest::mouseClick(child<QCheckBox>(&dialog, "CheckRememberPass"), Qt::LeftButton);
    click(&dialog, "ButOpen");
    QCOMPARE(f.hooks.opened, 1);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName FROM SMRB")), QStringList { kBook });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BPassKG, BPass FROM SMRX")), QStringList { QStringLiteral("1|") });
    QCOMPARE(f.seams.secrets.value(rememberedPasswordKey(kBook)), QStringLiteral("pw"));
}

// The settings column is BPassKG and BPass joined by a bar. The flag is 1 just when the store took
// the password; in the last row the store is unavailable as well, but nothing was asked of it and
// so no message is expected.
void TstOpenBook::aStoreThatRefusesIsToldOnce_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("rememberPassword");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("settings");
    const QStringList none;
    QTest::newRow("store takes it") << true << true << none << QStringLiteral("1|");
    QTest::newRow("store refuses") << false << true
                                   << QStringList { kAppTitle + QStringLiteral("|系统密码库不可用，密码没有记住。") }
                                   << QStringLiteral("0|");
    QTest::newRow("nothing to remember") << false << false << none << QStringLiteral("0|");
}

// A refusing store costs the user the remembered password, never the login: the book opens and the
// dialog closes in all three rows. The one complaint is checked by comparing the whole message
// list.
void TstOpenBook::aStoreThatRefusesIsToldOnce()
{
    QFETCH(bool, available);
    QFETCH(bool, rememberPassword);
    QFETCH(QStringList, messages);
    QFETCH(QString, settings);
    GuiFixture f;
    f.context.install.webHost.clear();
    f.seams.secretsAvailable = available;
    addBook(kBook, QStringLiteral("pw"));
    OpenBookDialog dialog(f.context);
    dialog.show();
    QTest::keyClick(child<QComboBox>(&dialog, "CBBook"), Qt::Key_Down);
    QTest::keyClicks(child<QLineEdit>(&dialog, "EditPass"), QStringLiteral("pw"));
    child<QCheckBox>(&dialog, "CheckRememberPass")->setChecked(rememberPassword);
    click(&dialog, "ButOpen");
    // The login itself went through.
    QCOMPARE(f.hooks.opened, 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.db.state.bookName, kBook);
    QCOMPARE(f.seams.messages, messages);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BPassKG, BPass FROM SMRX")), QStringList { settings });
}

// Both rows show the same page, first as UTF-8 and then as GBK. The script, the style and the two
// images are there to be left out; @PIC@ is filled in by the test, which alone knows its folder.
void TstOpenBook::bannerShowsThePageAsText_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    const QString page = QStringLiteral("<html><head><meta charset=\"%1\"></head><body><p>欢迎使用竹桥宝</p>"
                                        "<script>document.write('脚本');</script><style>p{}</style><img "
                                        "src=\"/pic.png\"><img src=\"@PIC@\"></body></html>");
    QTest::newRow("utf-8 named in the page") << QByteArray("text/html") << page.arg(QStringLiteral("utf-8")).toUtf8();
    QStringEncoder gbk("GBK");
    // Whether Qt can encode GBK depends on how it was built and on the system, so this is checked
    // before the encoder is used.
    QVERIFY(gbk.isValid());
    const QByteArray gbkBody = gbk.encode(page.arg(QStringLiteral("gbk")));
    QTest::newRow("GBK named by the server") << QByteArray("text/html; charset=GBK") << gbkBody;
}

// Loads the page from the local server and looks for three things: the greeting decoded properly,
// no script text, and no picture fetched from disk or from the server.
void TstOpenBook::bannerShowsThePageAsText()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    GuiFixture f;
    // A local picture the page names: it must stay unread.
    const QString picture = f.db.folder() + QStringLiteral("/pic.png");
    // A real 4 by 4 picture, so that a loaded copy could be recognised by its size further down.
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    const QUrl pictureUrl = QUrl::fromLocalFile(picture);
    // Done before the server takes its copy of the body. The marker and the encoded URL are plain
    // ASCII, so the replacement works on the GBK bytes too. The server is also declared before the
    // dialog and so outlives it.
    body.replace("@PIC@", pictureUrl.toEncoded());
    PageServer server(contentType, body);
    f.context.install.webHost = server.host();
    OpenBookDialog dialog(f.context);
    dialog.show();
    auto* banner = child<QTextBrowser>(&dialog, "WebBanner");
    // The page arrives through the event loop, so the text is polled for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(banner->toPlainText().contains(QStringLiteral("欢迎使用竹桥宝")), 5000);
    QVERIFY2(!banner->toPlainText().contains(QStringLiteral("脚本")), qPrintable(banner->toPlainText()));
    // Asks the document for the picture by the address the page uses, as it would to draw it.
    const QVariant shown = banner->document()->resource(QTextDocument::ImageResource, pictureUrl);
    QVERIFY(shown.typeId() != QMetaType::QByteArray); // the file's bytes: it was read
    QVERIFY(shown.value<QImage>().size() != QSize(4, 4));
    // One request for the page; the images it names are never fetched.
    QTest::qWait(200);
    QCOMPARE(server.requests, QStringList { QStringLiteral("GET /zqb/SoftIndex_zqb.html HTTP/1.1") });
    click(&dialog, "ButExit");
}

// The server takes the request and never answers. Opening the book must work meanwhile, and the
// banner stays empty.
void TstOpenBook::loginDoesNotWaitForTheBanner()
{
    GuiFixture f;
    addBook(kBook, QString());
    PageServer silent("text/html", QByteArray(), false);
    f.context.install.webHost = silent.host();
    OpenBookDialog dialog(f.context);
    dialog.show();
    // Waits until the request has reached the server, so that the load is really under way when
    // ButOpen is pressed. The book has no password and nothing needs typing.
    QTRY_COMPARE(silent.requests.size(), 1);
    QTest::keyClick(child<QComboBox>(&dialog, "CBBook"), Qt::Key_Down);
    click(&dialog, "ButOpen");
    // Compared at once, without a retry: the login has finished by the time the click returns.
    QCOMPARE(f.hooks.opened, 1);
    QVERIFY(!dialog.isVisible());
    QVERIFY(child<QTextBrowser>(&dialog, "WebBanner")->toPlainText().isEmpty());
}

QTEST_MAIN(TstOpenBook)
#include "tst_openbook.moc"
