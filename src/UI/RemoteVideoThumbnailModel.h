#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <memory>

class QThreadPool;

namespace QCoro {
template <typename T> class Task;
}

// The state of RemoteVideoThumbnail: the first frame of the video at `url`
// (a local file or an http(s) address), grabbed off the GUI thread when the
// view appears and again when `url` changes. No frame (a failure, a time-out)
// leaves the placeholder. The grab is cancelled when the model goes or the
// address changes; there is no cache. GUI thread only.
class RemoteVideoThumbnailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QVariant image READ imageValue NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
public:
    // How long one grab may take before it gives up.
    static constexpr std::chrono::milliseconds grabLimit{20000};

    explicit RemoteVideoThumbnailModel(QObject* parent = nullptr);
    ~RemoteVideoThumbnailModel() override;

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    const QImage& image() const { return m_image; }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    bool hasImage() const { return !m_image.isNull(); }
    bool isGrabbing() const { return m_grabbing; }
    // The limit of the grabs started from now on.
    void setGrabLimit(std::chrono::milliseconds limit) { m_grabLimit = limit; }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // The few threads that grab frames: a screen full of videos queues here
    // instead of filling the application's shared pool.
    static QThreadPool& grabbers();

Q_SIGNALS:
    void urlChanged();
    void imageChanged();
    void grabbingChanged();

private:
    void start();
    void stop();
    static QCoro::Task<void> run(QPointer<RemoteVideoThumbnailModel> self, QUrl url,
                                 std::shared_ptr<std::atomic_bool> cancel, std::chrono::milliseconds limit);

    QUrl m_url;
    QImage m_image;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::chrono::milliseconds m_grabLimit = grabLimit;
    bool m_complete = true;
    bool m_grabbing = false;
};
