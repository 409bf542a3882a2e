#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What MacFilePickerButton decides: the open dialog's name filters for its
// content types, and reading the chosen file.
//
// Content types are uniform type identifiers ("public.png", "public.jpeg",
// "public.heic", "public.image", "com.apple.quicktime-movie",
// "public.mpeg-4", "public.movie", "public.data" ...); the dialog offers the
// file name patterns they stand for, all files for one it does not know.
//
// pick(url) first looks at the file's size without reading it: a file over
// `limitBytes` is refused with refused("That file is too big (over N MB).")
// and nothing of it is read. Otherwise it reads the whole file (on the main
// thread, as the button does) and emits picked(bytes, mimeType(url)); with
// `streamsVideos` a video is not read at all: pickedFile(path, mimeType(url))
// hands its path on, for an upload that reads it as it sends. An empty file
// is refused with "That file is empty.", one that cannot be opened or read
// with "Couldn't read that file."; an address that is not a local file ends
// silently.
class MacFilePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList contentTypes READ contentTypes WRITE setContentTypes NOTIFY contentTypesChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY contentTypesChanged)
    // A number of bytes (a double for QML); 0 or less takes the default.
    Q_PROPERTY(double limitBytes READ limitBytesValue WRITE setLimitBytesValue NOTIFY limitBytesChanged)
    Q_PROPERTY(bool streamsVideos MEMBER m_streamsVideos NOTIFY streamsVideosChanged)
public:
    explicit MacFilePickerModel(QObject* parent = nullptr);

    // The user default "mediaUploadLimitBytes", 25 MiB when unset (the
    // service's own limit for images and videos).
    static qint64 defaultLimitBytes();
    static QString tooBigMessage(qint64 limitBytes);
    static QString emptyMessage();
    static QString unreadableMessage();

    // A local file read whole, after its size was checked against `limit`.
    struct ReadFile {
        enum class Outcome { read, tooBig, empty, unreadable };
        Outcome outcome = Outcome::unreadable;
        QByteArray data;
    };
    // Never reads more than `limit` + 1 bytes, so a file that grows after the
    // size check is still refused.
    static ReadFile readChecked(const QString& path, qint64 limit);
    // The same checks without reading: `read` for a non-empty file within
    // `limit` that opens for reading (its data stays empty).
    static ReadFile::Outcome checkSize(const QString& path, qint64 limit);
    // The sentence for a refused file ("" for one that was read).
    static QString refusalMessage(ReadFile::Outcome outcome, qint64 limit);

    qint64 limitBytes() const { return m_limitBytes; }
    void setLimitBytes(qint64 limit);
    double limitBytesValue() const { return double(m_limitBytes); }
    void setLimitBytesValue(double limit) { setLimitBytes(qint64(limit)); }

    const QStringList& contentTypes() const { return m_contentTypes; }
    void setContentTypes(const QStringList& types);
    QStringList nameFilters() const;

    Q_INVOKABLE void pick(const QUrl& url);

    // From the path extension, lower-cased: png → image/png; jpg, jpeg →
    // image/jpeg; heic → image/heic; mov → video/quicktime; mp4 → video/mp4;
    // anything else or none → application/octet-stream.
    static QString mimeType(const QUrl& url);

Q_SIGNALS:
    void contentTypesChanged();
    void limitBytesChanged();
    void streamsVideosChanged();
    void picked(const QByteArray& data, const QString& mimeType);
    void pickedFile(const QString& path, const QString& mimeType);
    void refused(const QString& message);

private:
    QStringList m_contentTypes;
    qint64 m_limitBytes;
    bool m_streamsVideos = false;
};
