#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QNetworkAccessManager;

namespace QCoro {
template <typename T> class Task;
}

// One picture of the attract screen: downloaded once, shrunk off the GUI
// thread to at most 480 pixels on its longer side (upright by its
// orientation tag) and kept in a cache of 60 pictures shared by every tile
// (at most about 55 MB), so a later attract screen shows known photos at
// once. It loads when made and whenever `url` changes; the previous picture
// stays while a new one loads. A failed download or an undecodable answer
// keeps the fill; the answer's status is not looked at, but a body over
// 64 MiB is dropped.
// Only http(s) addresses are loaded. GUI thread only.
class AttractImageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QVariant image READ imageValue NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
public:
    static constexpr int maxPixel = 480;
    static constexpr int cacheLimit = 60;
    static constexpr qint64 downloadLimit = qint64(64) * 1024 * 1024;

    explicit AttractImageModel(QObject* parent = nullptr);
    ~AttractImageModel() override;

    // For tests: the access manager used from now on (must outlive the model).
    void useNetwork(QNetworkAccessManager* network) { m_network = network; }

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    const QImage& image() const { return m_image; }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    bool hasImage() const { return !m_image.isNull(); }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    static QCache<QUrl, QImage>& cache();
    // The picture in `data`, its longer side at most `maxPixel` pixels;
    // nothing when the data is not a picture. Any thread.
    static std::optional<QImage> downsample(const QByteArray& data, int maxPixel);
    // The body of `url`, or nothing on a transport failure or an oversized body.
    static QCoro::Task<std::optional<QByteArray>> download(QNetworkAccessManager* network, QUrl url);

Q_SIGNALS:
    void urlChanged();
    void imageChanged();

private:
    QCoro::Task<void> load();

    QUrl m_url;
    QImage m_image;
    QNetworkAccessManager* m_network = nullptr;
    bool m_complete = true;
    quint64 m_generation = 0;
};
