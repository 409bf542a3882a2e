#pragma once

#include "Model/RemoteTemplate.h"

#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The layers of LibraryThumb, the picture of one library design. The box
// has the design's proportions, max(cw, 1) ÷ max(height, 1) with cw half the
// width (truncated) for a two-strip page, fitted into the space offered.
// Bottom to top: the demo photo ("#E9E9EC" until it loads) when `overPhoto`;
// then the poster video's still on black, else the poster image on black,
// else the template drawn with the four demo photos (twice the box's width
// for a strip, set against the left edge so only the left strip shows); then
// the looping player while `playing` and a video is set. Every address is
// loaded over http(s) only; any other is treated as absent. GUI thread only.
class LibraryThumbModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant templateValue READ templateValue WRITE setTemplateValue NOTIFY thumbChanged)
    Q_PROPERTY(bool strip READ strip WRITE setStrip NOTIFY thumbChanged)
    Q_PROPERTY(bool overPhoto READ overPhoto WRITE setOverPhoto NOTIFY thumbChanged)
    Q_PROPERTY(QUrl videoURL READ videoURL WRITE setVideoURL NOTIFY thumbChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY thumbChanged)
    Q_PROPERTY(QUrl posterVideo READ posterVideo WRITE setPosterVideo NOTIFY thumbChanged)
    Q_PROPERTY(QUrl posterImage READ posterImage WRITE setPosterImage NOTIFY thumbChanged)
    Q_PROPERTY(QSizeF space READ space WRITE setSpace NOTIFY thumbChanged)

    Q_PROPERTY(double ratio READ ratio NOTIFY thumbChanged)
    Q_PROPERTY(QSizeF boxSize READ boxSize NOTIFY thumbChanged)
    Q_PROPERTY(QUrl demoPhotoSource READ demoPhotoSource NOTIFY thumbChanged)
    // "posterVideo", "posterImage" or "template".
    Q_PROPERTY(QString designLayer READ designLayer NOTIFY thumbChanged)
    Q_PROPERTY(QUrl posterVideoSource READ posterVideoSource NOTIFY thumbChanged)
    Q_PROPERTY(QUrl posterImageSource READ posterImageSource NOTIFY thumbChanged)
    Q_PROPERTY(double templateWidthFactor READ templateWidthFactor NOTIFY thumbChanged)
    Q_PROPERTY(QStringList previewImageUrls READ previewImageUrls CONSTANT)
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY thumbChanged)
    Q_PROPERTY(QUrl playerSource READ playerSource NOTIFY thumbChanged)

public:
    explicit LibraryThumbModel(QObject* parent = nullptr);

    // max(cw, 1) ÷ max(height, 1), cw = width ÷ 2 (truncated) for a strip.
    static double ratio(const RemoteTemplate& design, bool strip);
    // A box of `ratio` fitted into `space`, centred.
    static QSizeF fit(double ratio, QSizeF space);
    // The address when it is http(s), else empty.
    static QUrl loadable(const QUrl& url);

    QVariant templateValue() const { return QVariant::fromValue(m_template); }
    void setTemplateValue(const QVariant& value);
    void setTemplate(const RemoteTemplate& design);
    bool strip() const { return m_strip; }
    void setStrip(bool strip);
    bool overPhoto() const { return m_overPhoto; }
    void setOverPhoto(bool overPhoto);
    QUrl videoURL() const { return m_videoURL; }
    void setVideoURL(const QUrl& url);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    QUrl posterVideo() const { return m_posterVideo; }
    void setPosterVideo(const QUrl& url);
    QUrl posterImage() const { return m_posterImage; }
    void setPosterImage(const QUrl& url);
    QSizeF space() const { return m_space; }
    void setSpace(QSizeF space);

    double ratio() const { return ratio(m_template, m_strip); }
    QSizeF boxSize() const { return fit(ratio(), m_space); }
    QUrl demoPhotoSource() const;
    QString designLayer() const;
    QUrl posterVideoSource() const { return loadable(m_posterVideo); }
    QUrl posterImageSource() const { return loadable(m_posterImage); }
    double templateWidthFactor() const { return m_strip ? 2 : 1; }
    QStringList previewImageUrls() const;
    bool showsPlayer() const { return m_playing && !loadable(m_videoURL).isEmpty(); }
    QUrl playerSource() const { return showsPlayer() ? loadable(m_videoURL) : QUrl(); }

Q_SIGNALS:
    void thumbChanged();

private:
    template <typename T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Q_EMIT thumbChanged();
    }

    RemoteTemplate m_template;
    bool m_strip = false;
    bool m_overPhoto = false;
    QUrl m_videoURL;
    bool m_playing = false;
    QUrl m_posterVideo;
    QUrl m_posterImage;
    QSizeF m_space;
};
