#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace QCoro {
template <typename T> class Task;
}

// The state of AnimatedOverlayPreview: a looping overlay video over the demo
// photo, in a box of the video's proportions sized by OverlayPreviewBox.
// `size` starts at 9 × 16 and becomes the natural size of the video's first
// track once GStreamer's discoverer has read it (within 5 s, off the GUI
// thread); a source without video, with a track 0 wide, or that cannot be
// read keeps the size it had, without a message. Only http(s) addresses are
// read or played. GUI thread only.
class AnimatedOverlayPreviewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY boxChanged)
    Q_PROPERTY(QSizeF size READ size NOTIFY boxChanged)
    Q_PROPERTY(QSizeF boxSize READ boxSize NOTIFY boxChanged)
    Q_PROPERTY(QUrl demoPhotoSource READ demoPhotoSource CONSTANT)
    Q_PROPERTY(QUrl playerSource READ playerSource NOTIFY urlChanged)
    // Whether the player is there at all (an address that may be played).
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY urlChanged)

public:
    explicit AnimatedOverlayPreviewModel(QObject* parent = nullptr);
    ~AnimatedOverlayPreviewModel() override;

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url);
    QSizeF space() const { return m_space; }
    void setSpace(QSizeF space);
    QSizeF size() const { return m_size; }
    QSizeF boxSize() const;
    QUrl demoPhotoSource() const;
    QUrl playerSource() const;
    bool showsPlayer() const { return !playerSource().isEmpty(); }

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void urlChanged();
    void boxChanged();
    // The size probe of the current address has ended (a size or none).
    void probeFinished();

private:
    void start();
    static QCoro::Task<void> probe(QPointer<AnimatedOverlayPreviewModel> self, QUrl url, quint64 generation);

    QUrl m_url;
    QSizeF m_space;
    QSizeF m_size{9, 16};
    quint64 m_generation = 0;
    bool m_complete = true;
};
