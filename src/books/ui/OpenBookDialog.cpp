/*
 * Shows the login form under a small web banner and opens the chosen book. The first show event
 * runs FormShow, which starts the banner download and fills in the remembered or preselected book;
 * the banner arrives later through the event loop and does not hold up the form. ButOpenClick then
 * goes in a fixed order: login, storing the password, telling the main window, closing. A refused
 * login leaves the dialog open for another try, while a failure to remember the password does not
 * stop the book from opening.
 */
#include "books/ui/OpenBookDialog.h"

#include "books/OpenBook.h"
#include "store/DataModule.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/PasswordEdit.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zqb {
namespace {

constexpr int kBannerHeight = 72;
constexpr int kDialogWidth = 440;
constexpr int kBannerTimeoutMs = 3000;
// Tested during the download, to stop it early, and again on the finished body.
constexpr qint64 kBannerMaxBytes = 256 * 1024;

// The maker's page as text only: nothing it names (images, style sheets,
// local files) is ever read; an image shows as an empty spot.
class TextOnlyDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // The address is ignored: an image request gets one transparent pixel, any other type an empty
    // string.
    QVariant loadResource(int type, const QUrl&) override
    {
        // Not the base class: it falls back to reading local files.
        if (type == QTextDocument::ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        return QString();
    }
};

// Tries three sources in turn: the charset in the Content-Type header, the one the HTML itself
// declares, then UTF-8. A charset name Qt does not know gives an invalid decoder, and the next
// source is tried.
QString decodePage(const QByteArray& body, const QString& contentType)
{
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // Skips the 8 characters of "charset=" and cuts at the next semicolon. With text/html;
        // charset="gbk"; x=1 the parts are "gbk"; x=1, then "gbk", and gbk once the quotes are
        // gone.
        const QString name = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().remove(QLatin1Char('"'));
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (decoder.isValid())
        return decoder.decode(body);
    return QString::fromUtf8(body);
}

} // namespace

OpenBookDialog::OpenBookDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TfrmOpenBook"));
    setWindowTitle(QStringLiteral("打开账簿"));
    setModal(true);

    m_banner = new QTextBrowser(this);
    // Set before a page is loaded, so that the page's resource lookups go to TextOnlyDocument. The
    // browser is its parent and deletes it.
    m_banner->setDocument(new TextOnlyDocument(m_banner));
    m_banner->setObjectName(QStringLiteral("WebBanner"));
    m_banner->setFixedHeight(kBannerHeight);
    m_banner->setMinimumWidth(kDialogWidth);
    // The browser does not follow links itself. A click arrives as anchorClicked, and the handler
    // below passes on http and https addresses and drops other schemes.
    m_banner->setOpenLinks(false);
    m_banner->setFocusPolicy(Qt::NoFocus);
    m_banner->setFrameShape(QFrame::NoFrame);
    connect(m_banner, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            m_context.seams.shell->openUrl(url.toString());
    });

    auto* group = new QGroupBox(QStringLiteral("软件登录"), this);
    group->setObjectName(QStringLiteral("GroupLogin"));
    m_book = new LookupCombo(*context.dm, PickKind::SBook, group);
    m_book->setObjectName(QStringLiteral("CBBook"));
    m_password = new PasswordEdit(group, kMaxPasswordLength);
    m_password->setObjectName(QStringLiteral("EditPass"));
    m_rememberBook = new QCheckBox(QStringLiteral("记住账簿"), group);
    m_rememberBook->setObjectName(QStringLiteral("CheckRememberBook"));
    m_rememberPassword = new QCheckBox(QStringLiteral("记住密码"), group);
    m_rememberPassword->setObjectName(QStringLiteral("CheckRememberPass"));

    auto* form = new QGridLayout(group);
    form->addWidget(buddyLabel("账簿名称：", m_book, group), 0, 0);
    form->addWidget(m_book, 0, 1);
    form->addWidget(buddyLabel("密        码：", m_password, group), 1, 0);
    form->addWidget(m_password, 1, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_rememberBook);
    checks->addWidget(m_rememberPassword);
    checks->addStretch();
    form->addLayout(checks, 2, 1);
    form->setColumnStretch(1, 1);

    m_open = new QPushButton(QStringLiteral("打开"), this);
    m_open->setObjectName(QStringLiteral("ButOpen"));
    m_open->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("ButExit"));
    // An autoDefault button becomes the default when it gets the focus; without this, Enter on the
    // focused exit button would leave instead of opening the book.
    exit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(exit);
    buttons->addStretch();

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(9, 0, 9, 9);
    inner->addWidget(group);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_banner);
    layout->addLayout(inner);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_book, &QComboBox::activated, this, &OpenBookDialog::CBBookPicked);
    connect(m_rememberPassword, &QCheckBox::toggled, this, &OpenBookDialog::CheckRememberPassClick);
    connect(m_open, &QPushButton::clicked, this, &OpenBookDialog::ButOpenClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Qt sends a show event each time the window is shown again. m_shown lets FormShow run for the
// first one only, as another run could overwrite what the user has typed.
void OpenBookDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void OpenBookDialog::keyPressEvent(QKeyEvent* event)
{
    // Closed only by its buttons and the window's close button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OpenBookDialog::FormShow()
{
    loadBanner();
    runRead(m_context, [this] {
        // The list is reloaded first, so that the book set below is set on fresh entries.
        m_book->refill();
        const OpenBookPreset preset = openBookPreset(*m_context.seams.secrets);
        m_password->setFocus();
        // A preselected book other than the remembered one is shown with no password and no ticks.
        // With A remembered, preselecting B stops here, while preselecting A goes on and still
        // gets the remembered password.
        if (!m_preselect.isEmpty() && m_preselect != preset.book) {
            m_book->setText(m_preselect);
            return;
        }
        if (preset.book.isEmpty())
            return;
        m_book->setText(preset.book);
        m_rememberBook->setChecked(preset.rememberBook);
        if (preset.password) {
            m_password->setText(*preset.password);
            // The toggled signal also ticks m_rememberBook, through CheckRememberPassClick.
            m_rememberPassword->setChecked(true);
            // With book and password both filled in, Enter alone is enough to open.
            m_open->setFocus();
        }
    });
}

void OpenBookDialog::loadBanner()
{
    // The page is a greeting, never a step of the login: one request with a
    // short time-out, left blank when it fails.
    const QUrl url(m_context.install.openBookPage());
    // An address without a host or with a scheme other than http and https sends no request, so
    // the banner stays blank.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return;
    auto* network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kBannerTimeoutMs);
    QNetworkReply* reply = network->get(request);
    // Aborting makes the reply finish with an error, so the handler below drops the partial page.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kBannerMaxBytes)
            reply->abort();
    });
    // The banner is the context object, so the handler is disconnected if the banner is destroyed
    // first. The reply is still sending its signal here, which is why it is deleted later and not
    // at once.
    connect(reply, &QNetworkReply::finished, m_banner, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QByteArray body = reply->readAll();
        if (body.size() > kBannerMaxBytes)
            return;
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        const QString text = decodePage(body, type);
        // A reply without a Content-Type gives an empty string and is shown as HTML.
        if (type.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive))
            m_banner->setPlainText(text);
        else
            m_banner->setHtml(text);
    });
}

// A typed or remembered password belongs to the book picked before, so a new pick clears it.
void OpenBookDialog::CBBookPicked()
{
    m_password->clear();
    m_password->setFocus();
}

// Works one way: ticking the password ticks the book as well, unticking it leaves the book's tick
// alone.
void OpenBookDialog::CheckRememberPassClick(bool ticked)
{
    if (ticked)
        m_rememberBook->setChecked(true);
}

void OpenBookDialog::ButOpenClick()
{
    // Taken once, so that login and storePassword work from the same values.
    const LoginInput input { m_book->text(), m_password->text(), m_rememberBook->isChecked(),
        m_rememberPassword->isChecked() };
    LoginOutcome outcome;
    // The login is its own transaction: it sets the open book only after its
    // commit went through, and the credential store is asked after it. An
    // outer transaction here would move the commit after both.
    if (!runRead(m_context, [&] { outcome = login(input, *m_context.state); }))
        return;
    if (!outcome.opened()) {
        m_context.seams.messages->information(outcome.message);
        if (outcome.focus == LoginField::Book) {
            m_book->setFocus();
        } else {
            // Typing again replaces the password rather than adding to it.
            m_password->setFocus();
            m_password->selectAll();
        }
        return;
    }
    // The book is open whatever the store says; only the remembering failed.
    bool kept = true;
    // kept turns false only when storePassword itself answers so. If runRead stops before the
    // assignment it stays true, and the notice below is not shown.
    runRead(m_context, [&] { kept = storePassword(input, *m_context.seams.secrets); });
    if (!kept)
        m_context.seams.messages->information(kPasswordNotRemembered);
    // main can be null, and then there is no window to tell.
    if (m_context.main)
        m_context.main->bookOpened();
    accept();
}

} // namespace zqb
