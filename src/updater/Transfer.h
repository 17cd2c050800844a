#pragma once
// The one HTTP GET of the updater (DownLoadFile). It waits in a local event
// loop, so the window repaints and stays able to cancel; a transfer that
// receives less than the minimum rate over a read time-out ends as failed. Only https is
// followed on a redirect; plain http is taken only from this computer
// (127.0.0.1, localhost), where a test server or a local mirror runs.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zqb::updater {

// Far above any index or archive of the maker; a larger body is refused
// before it is written.
inline constexpr qint64 kIndexLimit = qint64(1) << 20;
inline constexpr qint64 kArchiveLimit = qint64(512) << 20;
// Bytes per second, averaged over each read time-out; far below any line
// that can carry an archive in reasonable time.
inline constexpr qint64 kMinimumRate = 1024;

// Whether an address may be fetched at all.
bool isAllowedAddress(const QUrl& url);

class Transfer : public QObject {
    Q_OBJECT
public:
    explicit Transfer(QObject* parent = nullptr);
    ~Transfer() override;

    void setReadTimeout(int ms) { m_readTimeout = ms; }
    int readTimeout() const { return m_readTimeout; }

    // The body, at most limit bytes; nullopt on any failure.
    std::optional<QByteArray> get(const QString& address, qint64 limit = kIndexLimit);

    // The body into path, replacing an existing file only when the whole
    // body arrived (and, when sha256 is given, has that hash); on failure no
    // file of this call is left and an existing one is kept.
    bool DownLoadFile(const QString& address, const QString& path, const QString& sha256 = {},
        qint64 limit = kArchiveLimit);

    // Ends the transfer under way as failed; also refuses the next ones.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    bool busy() const { return m_reply != nullptr; }
    // Whether the last transfer failed for being too slow or silent.
    bool timedOut() const { return m_timedOut; }

signals:
    void workBegin(qint64 expected);
    void work(qint64 received);
    void workEnd();

private:
    bool run(const QString& address, qint64 limit, const std::function<bool(const QByteArray&)>& sink);

    QNetworkAccessManager* m_manager;
    QNetworkReply* m_reply = nullptr;
    int m_readTimeout = 30000;
    bool m_cancelled = false;
    bool m_timedOut = false;
};

} // namespace zqb::updater
