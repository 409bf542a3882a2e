#pragma once

#include "Core/PictureLimits.h"

#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace QCoro {
template <typename T> class Task;
}

// The limits and waits of a cover's run (tests shorten the pause).
struct RetryingRemoteImageTiming {
    int attempts = 3;
    std::chrono::milliseconds pause{400};
    qint64 maxBodyBytes = PictureLimits::maxPictureBytes;   // a longer body fails the attempt
    qint64 maxPixels = PictureLimits::maxPicturePixels;     // a larger picture fails the attempt
    int transferTimeoutMs = 60000;
};

// The loading of RetryingRemoteImage: an event's cover from a web address,
// tried up to three times 0.4 s apart, decoded off the GUI thread straight
// to the size shown (QImageReader::setScaledSize, filling it with the
// picture's proportions kept). Any format QImageReader reads, HEIC
// included (HeifImageFormat).
//
// - A run starts when the model is complete and whenever `url` changes; it
//   first clears the picture (the placeholder shows), and a new url stops
//   the old run at its next step. Destroying the model stops its run.
// - Each attempt is a plain GET on the app's offline-aware access manager
//   (its URL cache applies); any HTTP answer's body goes to the decoder. An
//   attempt fails on a transport error, a body that is no picture, a body
//   over 20 MiB (the download is cut short) or a picture over 50 MP.
// - Only http and https addresses are fetched; any other (file:, data:…)
//   keeps the placeholder and reads nothing.
// - The picture reaches QML through the "retryingimage" image provider at
//   `source` (empty while there is none). Failures are silent.
//
// GUI thread only; the decode runs on the thread pool.
class RetryingRemoteImageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // The size the picture is shown at, in pixels; the decode fills it.
    Q_PROPERTY(QSizeF decodeSize READ decodeSizeF WRITE setDecodeSizeF NOTIFY decodeSizeChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY imageChanged)

public:
    using Timing = RetryingRemoteImageTiming;
    static constexpr const char* providerId = "retryingimage";

    explicit RetryingRemoteImageModel(QObject* parent = nullptr);
    ~RetryingRemoteImageModel() override;

    // For tests: the access manager (must outlive the model) and the waits.
    void useNetwork(QNetworkAccessManager* network) { m_network = network; }
    void setTiming(const Timing& timing) { m_timing = timing; }

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    QSize decodeSize() const { return m_decodeSize; }
    void setDecodeSize(QSize size);
    QSizeF decodeSizeF() const { return QSizeF(m_decodeSize); }
    void setDecodeSizeF(QSizeF size) { setDecodeSize(size.toSize()); }
    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    QUrl source() const;
    // How many fetches this model has started (for tests).
    int fetchCount() const { return m_fetches; }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // The picture the bytes hold, decoded to fill `size` (proportions kept,
    // never enlarged; the whole picture for an empty size); nothing for
    // bytes that hold no picture or one over `maxPixels`. Any thread.
    static std::optional<QImage> decodeToFill(const QByteArray& bytes, QSize size, qint64 maxPixels);
    // The image the provider serves for an id, null when there is none.
    static QImage served(const QString& id);

Q_SIGNALS:
    void urlChanged();
    void decodeSizeChanged();
    void imageChanged();

private:
    QCoro::Task<void> run(quint64 generation);
    QCoro::Task<std::optional<QByteArray>> fetch();
    void setImage(const QImage& image);
    void start();

    QUrl m_url;
    QSize m_decodeSize;
    QImage m_image;
    Timing m_timing;
    QNetworkAccessManager* m_network = nullptr;
    bool m_complete = true;
    quint64 m_generation = 0;
    quint64 m_shown = 0;   // serial of the served picture
    int m_fetches = 0;
    QString m_key;
};
