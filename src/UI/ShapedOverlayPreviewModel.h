#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QNetworkAccessManager;
namespace QCoro {
template <typename T> class Task;
}

// The state of ShapedOverlayPreview: a still overlay image over the demo
// photo, in a box of the overlay's proportions (16 × 9 until an image has
// decoded) sized by OverlayPreviewBox.
//
// The image at `url` (http(s) only) is downloaded and its first picture
// decoded off the GUI thread, no larger than `decodeLimit` on its longer
// side (the stored size still gives the proportions) and within Qt's image
// allocation limit. A failed download or undecodable bytes change nothing
// and report nothing; after a change of `url` the previous image stays until
// the new one has decoded, and an answer for an earlier address is dropped.
// GUI thread only.
class ShapedOverlayPreviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY boxChanged)
    Q_PROPERTY(QVariant image READ imageValue NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QSizeF overlaySize READ overlaySize NOTIFY boxChanged)
    Q_PROPERTY(QSizeF boxSize READ boxSize NOTIFY boxChanged)
    Q_PROPERTY(QUrl demoPhotoSource READ demoPhotoSource CONSTANT)

public:
    static constexpr int decodeLimit = 1600;
    static constexpr int transferTimeoutMs = 30000;

    explicit ShapedOverlayPreviewModel(QObject* parent = nullptr);
    ~ShapedOverlayPreviewModel() override;

    // The first picture of `bytes` no larger than `limit` on its longer side,
    // upright as stored, with the stored pixel size; none when nothing decodes.
    struct Decoded {
        QImage image;
        QSize storedSize;
    };
    static std::optional<Decoded> decode(const QByteArray& bytes, int limit = decodeLimit);

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    QSizeF space() const { return m_space; }
    void setSpace(QSizeF space);
    const QImage& image() const { return m_image; }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    bool hasImage() const { return !m_image.isNull(); }
    QSizeF overlaySize() const;
    QSizeF boxSize() const;
    QUrl demoPhotoSource() const;

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void urlChanged();
    void imageChanged();
    void boxChanged();
    // An answer for the current address was taken (decoded or not).
    void loadFinished();

private:
    void start();
    static QCoro::Task<void> load(QPointer<ShapedOverlayPreviewModel> self, QNetworkAccessManager* network,
                                  QUrl url, quint64 generation);

    QUrl m_url;
    QSizeF m_space;
    QImage m_image;
    QSize m_storedSize;
    quint64 m_generation = 0;
    bool m_complete = true;
};
