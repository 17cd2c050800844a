/*
 * Fetches one address by GET and passes the body block by block to a sink, which either collects
 * it in memory or writes and hashes it. Both public fetches go through run, which blocks its
 * caller in a local event loop while signals report progress and enforce the size limit, redirect
 * rule and minimum rate. Since that loop keeps handling events, cancel can be called meanwhile,
 * and a second fetch started then is refused.
 */
#include "updater/Transfer.h"

#include "updater/Verify.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace zqb::updater {

bool isAllowedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // The whole host must match, so a longer name that merely begins with "localhost" is refused.
    // QUrl gives an IPv6 host without its brackets, hence "::1".
    const QString host = url.host().toLower();
    return url.scheme() == QLatin1String("http")
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1"));
}

Transfer::Transfer(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

Transfer::~Transfer()
{
    cancel();
}

void Transfer::cancel()
{
    // The flag is not reset, so a cancelled object stays unusable for further transfers. Aborting
    // makes the reply finish, which lets the loop in run end.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

bool Transfer::run(const QString& address, qint64 limit, const std::function<bool(const QByteArray&)>& sink)
{
    m_timedOut = false;
    const QUrl url(address, QUrl::StrictMode);
    if (m_cancelled || m_reply || !isAllowedAddress(url))
        return false;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // With this policy each redirect waits until redirectAllowed is emitted, which the handler
    // below does for https targets only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_readTimeout);

    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;
    bool failed = false;
    qint64 received = 0;
    // The flag is set before the abort because abort can run other handlers at once; it also tells
    // this abort apart from a time-out when the result is judged.
    auto refuse = [&] {
        failed = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        if (target.scheme() == QLatin1String("https") && !target.host().isEmpty())
            emit reply->redirectAllowed();
        else
            refuse();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A declared length over the limit ends the transfer before its body is read. Without a
        // declared length the count in readyRead is what enforces the limit.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            refuse();
        else if (code >= 200 && code < 300)
            emit workBegin(length.isValid() ? length.toLongLong() : 0);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (failed)
            return;
        // The body of a redirect is not the file.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray block = reply->readAll();
        if (status >= 300 && status < 400)
            return;
        // The block is counted before it is handed on, so the one that crosses the limit never
        // reaches the sink.
        received += block.size();
        if (received > limit || !sink(block))
            refuse();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 got, qint64) { emit work(got); });
    // A server that keeps sending a byte now and then would never meet the
    // read time-out; each period of it must bring the minimum rate.
    QTimer pace;
    pace.setInterval(m_readTimeout);
    qint64 atLastLook = 0;
    connect(&pace, &QTimer::timeout, reply, [&] {
        if (failed)
            return;
        // With the default 30000 ms, each period must bring 1024 * 30000 / 1000 = 30720 bytes. The
        // count is compared with the last look, so a fast start does not excuse a later stall.
        if (received - atLastLook < kMinimumRate * m_readTimeout / 1000) {
            m_timedOut = true;
            refuse();
        }
        atLastLook = received;
    });
    pace.start();
    emit workBegin(0);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Takes in bytes still buffered when the reply finished, under the same limit and sink.
    if (!failed && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        received += rest.size();
        if (received > limit || !sink(rest))
            failed = true;
    }
    pace.stop();
    // The read time-out ends the transfer as an abort that we did not ask for.
    if (!failed && !m_cancelled
        && (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError))
        m_timedOut = true;
    const bool ok = !failed && !m_cancelled && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    m_reply = nullptr;
    // The handlers capture locals of this call by reference, while deleteLater keeps the reply
    // alive past the return; no handler may run after this point.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    emit workEnd();
    return ok;
}

std::optional<QByteArray> Transfer::get(const QString& address, qint64 limit)
{
    // A partial body is dropped: the collected bytes are returned only when run succeeds.
    QByteArray body;
    if (!run(address, limit, [&](const QByteArray& block) {
            body += block;
            return true;
        }))
        return std::nullopt;
    return body;
}

bool Transfer::DownLoadFile(const QString& address, const QString& path, const QString& sha256, qint64 limit)
{
    m_timedOut = false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Sha256 hash;
    const bool ok = run(address, limit, [&](const QByteArray& block) {
        // Hashes the very blocks being written, so the file is not read again. A short write
        // returns false and ends the transfer.
        hash.add(block);
        return file.write(block) == block.size();
    });
    // An empty sha256 skips the comparison; otherwise the expected hash is lower-cased first, so
    // its case does not matter.
    if (!ok || (!sha256.isEmpty() && hash.hex() != sha256.toLower())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zqb::updater
