#pragma once

#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTimer;

// The state and the loading of DownsampledRemoteImage: a picture from a web
// address decoded straight to a small size (its longer side at most
// `maxPixel` pixels, upright by its orientation tag, never enlarged), shared
// through one process-wide memory cache keyed "<url>#<maxPixel truncated>".
//
// - It loads when it is made, whenever `url` changes, and when `maxPixel`
//   changes while no picture is shown (a view gets its size once laid
//   out; below one pixel nothing is fetched): a cache hit
//   shows at once; a miss downloads (any HTTP answer's body goes to the
//   decoder) and decodes off the GUI thread, then caches and shows the
//   picture. A failure changes nothing and reports nothing.
// - Only http and https addresses are loaded; any other shows the
//   placeholder (or keeps the previous picture).
// - The previous picture stays until the new one is ready; a download for
//   an address that has since been replaced is cached but never shown.
// - When the model goes (a tile scrolled out of its grid), its downloads
//   still on their way are given up: nothing more is fetched, decoded or
//   cached for it.
// - The cache is bounded by the bytes of its pictures (`cacheCostLimit`),
//   least recently used first out.
// - When filling with `fillPixels` set (the place's device pixels), the
//   picture is also cut to the place's proportions and scaled to those
//   pixels off the GUI thread, so a renderer draws it as it stands instead
//   of resampling it on every frame; such a picture is cached under its
//   own key, and a change of `fillPixels` or of the mode loads it again:
//   at once while nothing is shown, else once the place has kept its new
//   pixels for `refillSettleMs` (a window being resized changes them every
//   frame; the shown picture stays meanwhile).
// - Downloads run on the access manager's own thread
//   (RemoteViewNetwork::pictures() unless a test gives another), so the
//   transfer, the URL cache and the offline copies never hold the GUI
//   thread; only the small decoded picture comes back.
//
// The model, its state and the cache live on the GUI thread.
class DownsampledRemoteImageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(double maxPixel READ maxPixel WRITE setMaxPixel NOTIFY maxPixelChanged)
    Q_PROPERTY(ContentMode contentMode READ contentMode WRITE setContentMode NOTIFY contentModeChanged)
    // The decoded picture (a QImage in a variant), null until one is ready.
    Q_PROPERTY(QVariant image READ imageValue NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // The space offered and the picture's size in it: the whole space when
    // filling (the overflow is cut), the largest size of its proportions when
    // fitting.
    Q_PROPERTY(QSizeF offeredSize READ offeredSize WRITE setOfferedSize NOTIFY offeredSizeChanged)
    Q_PROPERTY(QSizeF shownSize READ shownSize NOTIFY shownSizeChanged)
    // The place's device pixels a filling picture is made at (each side
    // rounded up to whole pixels); empty: as decoded.
    Q_PROPERTY(QSizeF fillPixels READ fillPixelsValue WRITE setFillPixels NOTIFY fillPixelsChanged)

public:
    enum class ContentMode { Fit, Fill };
    Q_ENUM(ContentMode)

    static constexpr qint64 cacheCostLimit = qint64(64) * 1024 * 1024;   // bytes of pixels
    static constexpr int transferTimeoutMs = 60000;
    // A `fillPixels` side above this is ignored (the picture stays as decoded).
    static constexpr int fillPixelsLimit = 8192;
    static constexpr int refillSettleMs = 250;

    explicit DownsampledRemoteImageModel(QObject* parent = nullptr);
    ~DownsampledRemoteImageModel() override;

    // For tests: the access manager used from now on (must outlive the model).
    void useNetwork(QNetworkAccessManager* network) { m_network = network; }

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    double maxPixel() const { return m_maxPixel; }
    void setMaxPixel(double maxPixel);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    const QImage& image() const { return m_image; }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    bool hasImage() const { return !m_image.isNull(); }
    QSizeF offeredSize() const { return m_offeredSize; }
    void setOfferedSize(QSizeF size);
    QSizeF shownSize() const;
    QSize fillPixels() const { return m_fillPixels; }
    QSizeF fillPixelsValue() const { return QSizeF(m_fillPixels); }
    void setFillPixels(QSizeF pixels);
    bool isLoading() const { return m_loading; }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // The shared cache (GUI thread only) and its key for a URL and size.
    static QCache<QString, QImage>& cache();
    // With `fillPixels`, "#<width>x<height>" follows.
    static QString cacheKey(const QUrl& url, double maxPixel, QSize fillPixels = {});
    // The picture the bytes hold, decoded with its longer side at most
    // `maxPixel` (never enlarged) and turned upright by its orientation tag;
    // nothing for bytes that hold no picture or a size below 1. Any thread.
    static std::optional<QImage> decodeDownsampled(const QByteArray& bytes, double maxPixel);
    // The middle of `image` in the proportions of `pixels`, scaled to them
    // (the part a filling view shows); `image` itself when already at them
    // or when `pixels` is empty. Any thread.
    static QImage cutToFill(const QImage& image, QSize pixels);
    // Downloads and decodes off the GUI thread; nothing on any failure.
    // Runs on `network`'s thread, whichever thread awaits it.
    static QCoro::Task<std::optional<QImage>> download(QNetworkAccessManager* network, QUrl url, double maxPixel);
    // What a model shares with its downloads, so that it can give them up.
    struct Downloads;

Q_SIGNALS:
    void urlChanged();
    void maxPixelChanged();
    void contentModeChanged();
    void imageChanged();
    void offeredSizeChanged();
    void shownSizeChanged();
    void fillPixelsChanged();

private:
    QCoro::Task<> load();
    // The pixels a picture is cut to now: `fillPixels` when filling and
    // within the limit, else empty.
    QSize cutPixels() const;
    void setFill(ContentMode mode, QSize pixels);
    static QCoro::Task<std::optional<QImage>> downloadHere(QNetworkAccessManager* network, QUrl url,
                                                           double maxPixel, QSize fillPixels,
                                                           std::shared_ptr<Downloads> downloads);
    static QCoro::Task<std::optional<QImage>> downloadOnItsThread(QNetworkAccessManager* network, QUrl url,
                                                                  double maxPixel, QSize fillPixels,
                                                                  std::shared_ptr<Downloads> downloads);

    QUrl m_url;
    double m_maxPixel = 0;
    ContentMode m_contentMode = ContentMode::Fill;
    QImage m_image;
    QSizeF m_offeredSize;
    QSize m_fillPixels;
    QNetworkAccessManager* m_network = nullptr;
    bool m_complete = true;
    bool m_loading = false;
    quint64 m_generation = 0;
    QTimer* m_refill = nullptr;   // made on the first change of a shown picture's place
    std::shared_ptr<Downloads> m_downloads;
};
