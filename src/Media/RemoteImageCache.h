#pragma once

#include <QCache>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// The booth's shared downloader and memory cache of remote pictures
// (template backgrounds and images, stickers, style and background
// thumbnails, overlay pictures, gallery previews), keyed by the URL text
// exactly as the caller gave it.
//
// - One transfer per URL at a time: every caller that asks while a download
//   runs waits for that same download. A download runs to its end even when
//   all its callers are gone; a failed one leaves nothing behind, so the next
//   request tries again.
// - Only absolute http and https addresses are fetched; anything else
//   (file:, qrc:, text that is no URL) gives nothing without a read.
// - The bodies are decoded off the GUI thread with QImageReader; a body that
//   is no picture (an error page, an empty body) gives nothing. A transfer
//   that gets no HTTP answer at all writes one line to the debug log.
// - Decoded pictures are kept in a least-recently-used cache of at most
//   `Options::costLimit` bytes of pixels.
//
// Threading: the object lives on the GUI thread, and its calls are made and
// awaited there. Downloads go through the offline-aware access manager (the
// service's media is answered from its offline copies) with the process's
// URL cache.
class RemoteImageCache : public QObject {
    Q_OBJECT

public:
    struct Options {
        qint64 costLimit = qint64(512) * 1024 * 1024;   // bytes of decoded pixels
        int transferTimeoutMs = 60000;                   // longest wait without data
    };

    // `network` is used when given (and must outlive the cache); otherwise
    // the cache makes its own offline-aware access manager.
    explicit RemoteImageCache(Options options, QNetworkAccessManager* network = nullptr,
                              QObject* parent = nullptr);
    RemoteImageCache();
    ~RemoteImageCache() override;

    static RemoteImageCache& shared();

    // The picture at `url`, or nothing. Never throws.
    QCoro::Task<std::optional<QImage>> image(QString url);
    // Every distinct URL of the list whose picture could be had, fetched in
    // parallel; duplicates cost nothing, failures are left out.
    QCoro::Task<QHash<QString, QImage>> preloadedImages(QStringList urls);

    // What the cache holds now, for the screens' first paint and for tests.
    std::optional<QImage> cachedImage(const QString& url) const;
    bool isLoading(const QString& url) const { return m_inFlight.contains(url); }
    qint64 cachedCost() const { return m_cache.totalCost(); }

    // The debug-log line of a transfer that got no answer.
    static QString failureLogLine(const QString& url, const QString& error);

private:
    struct InFlight;
    class InFlightAwaiter;

    QCoro::Task<> download(QString url, std::shared_ptr<InFlight> flight);
    // Hands the result to every waiting caller.
    static void complete(const std::shared_ptr<InFlight>& flight, std::optional<QImage> image);

    Options m_options;
    QNetworkAccessManager* m_network = nullptr;
    QCache<QString, QImage> m_cache;
    QHash<QString, std::shared_ptr<InFlight>> m_inFlight;
    // Cleared first on destruction, so that downloads ending then leave the
    // half-destroyed object alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
