#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSize>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// The state of VideoFrameThumbnail: one still of the video at `url`, the
// frame shown at 0.5 s, turned upright and at most 320 × 320. Stills are
// kept in one process-wide cache by address, so every thumbnail of the same
// video shares one grab's result. Only http(s) addresses are loaded (a
// `file:` or other scheme never reads a local file); until a still is there,
// and after a failure, there is none and nothing is reported. Changing the
// address drops the still and starts over. GUI thread only.
class VideoFrameThumbnailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QVariant image READ imageValue NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
public:
    static constexpr std::chrono::milliseconds stillTime{500};
    static constexpr QSize maximumSize{320, 320};

    explicit VideoFrameThumbnailModel(QObject* parent = nullptr);
    ~VideoFrameThumbnailModel() override;

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    const QImage& image() const { return m_image; }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    bool hasImage() const { return !m_image.isNull(); }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // The cached still of an address, when there is one.
    static std::optional<QImage> cached(const QUrl& url);
    static void clearCache();

Q_SIGNALS:
    void urlChanged();
    void imageChanged();

private:
    void start();
    void stop();
    static QCoro::Task<void> run(QPointer<VideoFrameThumbnailModel> self, QUrl url,
                                 std::shared_ptr<std::atomic_bool> cancel);

    QUrl m_url;
    QImage m_image;
    std::shared_ptr<std::atomic_bool> m_cancel;
    bool m_complete = true;
};
