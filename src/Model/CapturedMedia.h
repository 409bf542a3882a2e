#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QUuid>

#include <variant>

// What a finished capture holds.
class MediaKind {
public:
    struct Photo {
        QImage image;
    };
    struct Gif {
        QByteArray data;    // the encoded GIF file
        QImage preview;
    };
    struct Video {
        QUrl url;           // the local movie file
        QImage preview;
    };

    static MediaKind photo(QImage image) { return MediaKind(Photo{std::move(image)}); }
    static MediaKind gif(QByteArray data, QImage preview) {
        return MediaKind(Gif{std::move(data), std::move(preview)});
    }
    static MediaKind video(QUrl url, QImage preview) {
        return MediaKind(Video{std::move(url), std::move(preview)});
    }

    const std::variant<Photo, Gif, Video>& value() const { return m_value; }
    const Photo* asPhoto() const { return std::get_if<Photo>(&m_value); }
    const Gif* asGif() const { return std::get_if<Gif>(&m_value); }
    const Video* asVideo() const { return std::get_if<Video>(&m_value); }

private:
    explicit MediaKind(std::variant<Photo, Gif, Video> value) : m_value(std::move(value)) {}
    std::variant<Photo, Gif, Video> m_value;
};

// The in-memory result of one finished capture of the current guest session.
// Its fields never change after it is made.
class CapturedMedia {
public:
    // A new random id, the given kind and capture time.
    CapturedMedia(MediaKind kind, QDateTime capturedAt)
        : m_id(QUuid::createUuid()), m_kind(std::move(kind)), m_capturedAt(std::move(capturedAt)) {}

    const QUuid& id() const { return m_id; }
    const MediaKind& kind() const { return m_kind; }
    const QDateTime& capturedAt() const { return m_capturedAt; }

    // The photo itself, or the still preview of a GIF or video.
    QImage previewImage() const;
    bool isPhoto() const { return m_kind.asPhoto() != nullptr; }

private:
    QUuid m_id;
    MediaKind m_kind;
    QDateTime m_capturedAt;
};
