#pragma once

#include "Core/UploadBody.h"
#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The row that gives one capture mode its overlay, for OverlayManagerRow:
// either an overlay frame (a template id, `frameId`) or an uploaded image
// (`url`). The screen that makes the row owns the choice and hands in the
// three callbacks that write it, and the upload that stores a file; the row
// only calls them.
//
// So far the row uploads a file and clears the overlay; choosing a frame is
// chooseFrame(id), which the frame picker will call.
// - uploadFile(path): reads the file ("Couldn't read that file." when it
//   cannot), calls `upload` with "image/png" for a still overlay (or the
//   file's own type, "video/quicktime" when it has none, for an animated
//   one) and the file's name, and hands the returned address to
//   `onChooseUrl`; a failed upload shows "Upload failed. Try again." and
//   chooses nothing. The row is busy while it uploads.
// - clear(): `onClear`.
// The menu is disabled while the row works and, with a `blockedNote`, while
// it holds no overlay.
//
// Main thread only.
class OverlayManagerRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's model")
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString frameId READ frameIdText NOTIFY changed)
    Q_PROPERTY(QString url READ urlText NOTIFY changed)
    Q_PROPERTY(bool hasOverlay READ hasOverlay NOTIFY changed)
    Q_PROPERTY(QString hint READ hintText NOTIFY changed)
    Q_PROPERTY(bool hasHint READ hasHint NOTIFY changed)
    Q_PROPERTY(QString blockedNote READ blockedNoteText NOTIFY changed)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)

public:
    using Upload = std::function<QCoro::Task<QString>(UploadBody data, QString mimeType, std::optional<QString> fileName)>;
    struct Setup {
        QString type;
        std::optional<QString> frameId;
        std::optional<QString> url;
        bool urlOnly = false;
        bool animated = false;
        std::optional<QString> blockedNote;
        std::optional<QSize> sizePreset;
        std::optional<QString> hint;
        Upload upload;
        std::function<void(const QString&)> onChooseFrame;
        std::function<void(const QString&)> onChooseUrl;
        std::function<void()> onClear;
    };

    explicit OverlayManagerRowModel(Setup setup, QObject* parent = nullptr);

    static QString readFailureText();
    static QString uploadFailureText();

    QString type() const { return m_setup.type; }
    const std::optional<QString>& frameId() const { return m_setup.frameId; }
    const std::optional<QString>& url() const { return m_setup.url; }
    const std::optional<QString>& hint() const { return m_setup.hint; }
    QString frameIdText() const { return m_setup.frameId.value_or(QString()); }
    QString urlText() const { return m_setup.url.value_or(QString()); }
    QString hintText() const { return m_setup.hint.value_or(QString()); }
    bool hasHint() const { return m_setup.hint.has_value(); }
    QString blockedNoteText() const { return m_setup.blockedNote.value_or(QString()); }
    bool urlOnly() const { return m_setup.urlOnly; }
    bool animated() const { return m_setup.animated; }
    // Either field holding a non-empty value.
    bool hasOverlay() const;
    bool menuEnabled() const;
    bool busy() const { return m_busy; }
    bool uploading() const { return m_uploading; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    // The account's own overlay templates of the row's type (filled by the
    // frame picker).
    const QList<RemoteTemplate>& own() const { return m_own; }

    // The screen's current values (after its body changed).
    void update(std::optional<QString> frameId, std::optional<QString> url, std::optional<QString> hint);

    Q_INVOKABLE void chooseFrame(const QString& id);
    Q_INVOKABLE void clear();
    // A picked file, by its local path.
    Q_INVOKABLE void uploadFile(const QString& path);
    // A file the picker has read (its name unknown).
    Q_INVOKABLE void uploadPicked(const QByteArray& data, const QString& mimeType);
    // The same from bytes already read; awaited by tests and callers.
    QCoro::Task<void> uploadData(QByteArray data, QString mimeType, QString fileName);

Q_SIGNALS:
    void changed();
    void stateChanged();

private:
    QCoro::Task<void> runUpload(QString path);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    Setup m_setup;
    bool m_busy = false;
    bool m_uploading = false;
    QList<RemoteTemplate> m_own;
    std::optional<QString> m_error;
};
