#pragma once

#include "UI/AssetUploadActions.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// How long the row shows its uploading state at the least, so that an
// upload that answers at once still reads "Uploading…". Tests shorten it.
struct AssetUploadRowTiming {
    std::chrono::milliseconds minimumUploading{600};
};

// What AssetUploadRow shows and does: one uploaded asset of the event (an
// image or video, or a song) with its preview tile, the choose button
// ("Upload", "Replace", "Uploading…"), the underlined remove button, the file
// line and the error line.
//
// The row keeps no copy of the address: `urlValue` is the screen's, and the
// upload writes the new one through `actions`. Its own state (uploading,
// removing, the last uploaded file name, the error) lasts as long as the row.
//
// Files are checked by size before anything of them is read: a media file
// against `mediaLimitBytes` (the picker's default unless the screen passes
// its own), a song against 52,428,800 bytes. A file refused (too big, empty
// or unreadable) puts its sentence on the error line and sends nothing.
//
// Addresses are only loaded, and file names only read back, from http(s)
// addresses. GUI thread only.
class AssetUploadRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString urlValue READ urlValue WRITE setUrlValue NOTIFY urlValueChanged)
    // "media" (an image or a video), "picture" (an image only) or "audio" (a
    // song); anything else is media.
    Q_PROPERTY(QString kind READ kindName WRITE setKindName NOTIFY kindChanged)
    Q_PROPERTY(AssetUploadActions* actions READ actions WRITE setActions NOTIFY actionsChanged)
    // A number of bytes (a double for QML); 0 or less takes the picker's default.
    Q_PROPERTY(double mediaLimitBytes READ mediaLimitBytesValue WRITE setMediaLimitBytesValue NOTIFY mediaLimitBytesChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY stateChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY stateChanged)
    Q_PROPERTY(QString uploadError READ uploadError NOTIFY stateChanged)
    Q_PROPERTY(QString chooseLabel READ chooseLabel NOTIFY stateChanged)
    Q_PROPERTY(QString removeLabel READ removeLabel NOTIFY stateChanged)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY stateChanged)
    Q_PROPERTY(QString fileLine READ fileLine NOTIFY stateChanged)
    Q_PROPERTY(QString tileSymbol READ tileSymbol NOTIFY stateChanged)
    Q_PROPERTY(QUrl tileImageUrl READ tileImageUrl NOTIFY stateChanged)
    Q_PROPERTY(QStringList mediaContentTypes READ mediaContentTypes CONSTANT)
    // What the media chooser offers: the media types, or for a picture row
    // only the picture types.
    Q_PROPERTY(QStringList chooserContentTypes READ chooserContentTypes NOTIFY kindChanged)
    Q_PROPERTY(QStringList audioNameFilters READ audioNameFilters CONSTANT)
public:
    enum class Kind { media, audio, picture };

    // The largest song: 50 MiB.
    static constexpr qint64 audioLimitBytes = 52428800;

    explicit AssetUploadRowModel(QObject* parent = nullptr);

    void setTiming(AssetUploadRowTiming timing) { m_timing = timing; }

    const QString& urlValue() const { return m_urlValue; }
    void setUrlValue(const QString& url);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString kindName() const;
    void setKindName(const QString& name);
    AssetUploadActions* actions() const { return m_actions; }
    void setActions(AssetUploadActions* actions);
    qint64 mediaLimitBytes() const { return m_mediaLimitBytes; }
    void setMediaLimitBytes(qint64 limit);
    double mediaLimitBytesValue() const { return double(m_mediaLimitBytes); }
    void setMediaLimitBytesValue(double limit) { setMediaLimitBytes(qint64(limit)); }

    bool uploading() const { return m_uploading; }
    bool removing() const { return m_removing; }
    const QString& uploadError() const { return m_uploadError; }
    const std::optional<QString>& uploadingFileName() const { return m_uploadingFileName; }
    QString chooseLabel() const;
    QString removeLabel() const;
    bool showsRemove() const;
    // The name (the last uploaded, else the one read from the address),
    // "Uploading <name>…" while uploading; empty when no name is known.
    QString fileLine() const;
    // The placeholder symbol of the tile: "waveform" or "music.note" for a
    // song, "photo" for media without a loadable address, empty when the
    // tile shows the image (or, failing that, the video's still over "film").
    QString tileSymbol() const;
    // The address the tile loads, set only for media with an http(s) address.
    QUrl tileImageUrl() const;
    static QStringList mediaContentTypes();
    // PNG, JPEG and HEIC.
    static QStringList pictureContentTypes();
    QStringList chooserContentTypes() const;
    // The open dialog's filter: the patterns of every audio/* type the MIME
    // database knows.
    static QStringList audioNameFilters();

    // Runs one upload through the actions; the error line gets the service's
    // refusal or "Couldn't upload that file. Try again.".
    QCoro::Task<void> performUpload(UploadBody data, QString mimeType, std::optional<QString> fileName);

    // The name the uploaded file had, from an address whose last path
    // component is 32 hex digits, "-" and that name (the extension kept).
    // None for anything else, and for addresses that are not http(s), hold a
    // malformed escape or decode to control characters.
    static std::optional<QString> recoverFileName(const std::optional<QString>& url);

    // The media picker's file, read and checked by MacFilePickerButton.
    Q_INVOKABLE void uploadPickedMedia(const QByteArray& data, const QString& mimeType);
    // The media picker's video clip, checked by size and sent from disk.
    Q_INVOKABLE void uploadPickedFile(const QString& path, const QString& mimeType);
    // The media picker refused the file (too big, empty or unreadable).
    Q_INVOKABLE void refusePick(const QString& message);
    // The audio dialog's file: checked against 50 MiB, read, uploaded with
    // its own name; refused like a media file otherwise.
    Q_INVOKABLE void pickAudio(const QUrl& url);
    // The audio dialog could not give a file.
    Q_INVOKABLE void audioImporterFailed(const QString& description);
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void urlValueChanged();
    void kindChanged();
    void actionsChanged();
    void mediaLimitBytesChanged();
    void stateChanged();

private:
    QCoro::Task<void> runRemove();

    QString m_urlValue;
    Kind m_kind = Kind::media;
    QPointer<AssetUploadActions> m_actions;
    qint64 m_mediaLimitBytes;
    AssetUploadRowTiming m_timing;
    bool m_uploading = false;
    bool m_removing = false;
    std::optional<QString> m_uploadingFileName;
    QString m_uploadError;
};
