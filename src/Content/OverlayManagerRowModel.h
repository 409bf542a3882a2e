#pragma once

#include "Content/LibraryPickerSheetModel.h"
#include "Core/UploadBody.h"
#include "Model/LibraryDesign.h"
#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContentStore;
class EventStore;

// The row that gives one capture mode its overlay, for OverlayManagerRow:
// either one of the account's overlay frames (a template id, `frameId`) or
// an overlay file (`url`). With `urlOnly` the overlay is always a file.
// The screen that makes the row owns the choice: it hands in the three
// callbacks that write it and the upload that stores a file, and passes the
// new values back through update().
//
// - The "Add overlay" menu ("Uploading…" while a file goes up) offers the
//   picker (LibraryPickerSheetModel, kind overlay) and the file importer; it
//   is disabled while uploading, and with a `blockedNote` while nothing is
//   chosen.
// - loadOwn(): the account's overlay frames of `type`, when the row is first
//   shown and on every new `frameId` (a newer load makes the older one's
//   answer void); a failure keeps the list; none for `urlOnly`.
// - pickLibrary(variant): `busy` from the start (picks meanwhile are
//   ignored). Not urlOnly: the account's copy of the design is made, put at
//   the front of `own` and chosen. urlOnly: the variant's animated address
//   (animated rows) or its first image element's address, http(s) only, is
//   chosen. Failures: "Couldn't add this overlay. Try again.", the sheet
//   stays open.
// - uploadFile(path): `uploading` at once; the file must open for reading
//   ("Couldn't read that file."), hold a byte ("That file is empty.") and be
//   within uploadLimitBytes ("That file is too big (over 100 MB)."), all
//   checked before a byte is read; it is then sent as it is read from disk
//   (never held whole); "image/png" for a still overlay, for an animated one
//   the type of its extension ("video/quicktime" when none is known); a
//   failed upload shows "Upload failed. Try again." and keeps the choice.
// Copies and uploads run on when the sheet closes; once the row is gone
// their outcome writes nothing.
//
// Main thread only.
class OverlayManagerRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's model")
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(bool animated READ animated CONSTANT)
    Q_PROPERTY(QString frameId READ frameIdText NOTIFY changed)
    Q_PROPERTY(QString url READ urlText NOTIFY changed)
    Q_PROPERTY(bool hasOverlay READ hasOverlay NOTIFY changed)
    Q_PROPERTY(QString hint READ hintText NOTIFY changed)
    Q_PROPERTY(bool hasHint READ hasHint NOTIFY changed)
    Q_PROPERTY(QString blockedNote READ blockedNoteText NOTIFY changed)
    Q_PROPERTY(bool showsBlockedNote READ showsBlockedNote NOTIFY changed)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY stateChanged)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY stateChanged)
    Q_PROPERTY(bool importerOpen READ importerOpen WRITE setImporterOpen NOTIFY stateChanged)
    Q_PROPERTY(QStringList importerNameFilters READ importerNameFilters CONSTANT)
    Q_PROPERTY(LibraryPickerSheetModel* picker READ picker CONSTANT)
    // The chosen card: "template", "animated", "shaped" or "text".
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY changed)
    Q_PROPERTY(QVariant chosenTemplate READ chosenTemplateValue NOTIFY changed)
    Q_PROPERTY(QString chosenCaption READ chosenCaption NOTIFY changed)
    Q_PROPERTY(QUrl previewUrl READ previewUrl NOTIFY changed)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY changed)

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
        // The service calls (EventStore::fetchOverlayFrames,
        // ContentStore::fetchOverlayLibrary and copyOverlayFromLibrary);
        // useStores() sets all three. An unset call fails.
        std::function<QCoro::Task<QList<RemoteTemplate>>(QString type)> fetchOverlayFrames;
        std::function<QCoro::Task<OverlayLibraryResponse>(std::optional<QString> type)> fetchOverlayLibrary;
        std::function<QCoro::Task<RemoteTemplate>(QString variantId, QString type)> copyOverlayFromLibrary;
    };
    // The three calls on the stores that `eventStore` and `contentStore` give
    // at the time of each call (no event store: the load fails; none given
    // for the content: the shared one).
    static void useStores(Setup& setup, std::function<EventStore*()> eventStore,
                          std::function<ContentStore*()> contentStore);

    explicit OverlayManagerRowModel(Setup setup, QObject* parent = nullptr);
    ~OverlayManagerRowModel() override;

    // The largest overlay file sent: the service takes no larger upload.
    static constexpr qint64 uploadLimitBytes = qint64(100) * 1024 * 1024;

    static QString readFailureText();
    static QString uploadFailureText();
    static QString addFailureText();
    // "video/quicktime" for an animated file whose extension names no type.
    static QString uploadMimeType(const QString& fileName, bool animated);
    // The library's type: none, "360-animated" or "360".
    static std::optional<QString> libraryType(bool urlOnly, bool animated);
    // The address a urlOnly pick chooses, if any.
    static std::optional<QString> urlOfPick(const LibraryPickerVariant& variant, bool animated);

    QString type() const { return m_setup.type; }
    const std::optional<QString>& frameId() const { return m_setup.frameId; }
    const std::optional<QString>& url() const { return m_setup.url; }
    const std::optional<QString>& hint() const { return m_setup.hint; }
    QString frameIdText() const { return m_setup.frameId.value_or(QString()); }
    QString urlText() const { return m_setup.url.value_or(QString()); }
    QString hintText() const { return m_setup.hint.value_or(QString()); }
    bool hasHint() const { return m_setup.hint.has_value(); }
    QString blockedNoteText() const { return m_setup.blockedNote.value_or(QString()); }
    bool showsBlockedNote() const { return m_setup.blockedNote && !hasOverlay(); }
    bool urlOnly() const { return m_setup.urlOnly; }
    bool animated() const { return m_setup.animated; }
    // Either field holding a non-empty value.
    bool hasOverlay() const;
    QString menuTitle() const;
    bool menuEnabled() const;
    bool busy() const { return m_busy; }
    bool uploading() const { return m_uploading; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);
    bool importerOpen() const { return m_importerOpen; }
    void setImporterOpen(bool open);
    QStringList importerNameFilters() const;
    LibraryPickerSheetModel* picker() const { return m_picker; }
    // The account's own overlay frames of the row's type.
    const QList<RemoteTemplate>& own() const { return m_own; }
    bool ownLoaded() const { return m_ownLoaded; }

    const RemoteTemplate* chosenTemplate() const;
    QVariant chosenTemplateValue() const;
    QString previewKind() const;
    QString chosenCaption() const;
    QUrl previewUrl() const;
    QString placeholderText() const;
    // The height of the card's preview at a width: the chosen template's
    // proportions (at most 360), 300 for an address's own preview (it fits
    // itself inside), 16:9 for the placeholder.
    Q_INVOKABLE double previewHeightFor(double width) const;

    // The screen's current values (after its body changed).
    void update(std::optional<QString> frameId, std::optional<QString> url, std::optional<QString> hint);
    void setBlockedNote(std::optional<QString> note);

    // The row came on screen: the first load of its own frames.
    Q_INVOKABLE void shown();
    QCoro::Task<void> loadOwn();
    // "Choose a template" and "Choose another overlay"; "Upload overlay".
    Q_INVOKABLE void chooseTemplate();
    Q_INVOKABLE void chooseUpload();
    Q_INVOKABLE void chooseFrame(const QString& id);
    Q_INVOKABLE void clear();
    void pickLibrary(const LibraryPickerVariant& variant);
    // The running library copy, when one runs (for tests).
    QCoro::Task<void> pickLibraryAndWait(LibraryPickerVariant variant);
    // A picked file, by its local path or file URL.
    Q_INVOKABLE void uploadFile(const QString& pathOrUrl);
    Q_INVOKABLE void uploadFileUrl(const QUrl& url) { uploadFile(url.toString()); }
    QCoro::Task<void> uploadFileAndWait(QString pathOrUrl);
    // Bytes already read, sent as they are.
    QCoro::Task<void> uploadData(QByteArray data, QString mimeType, QString fileName);

Q_SIGNALS:
    void changed();
    void stateChanged();

private:
    QCoro::Task<void> runLoad(quint64 generation);
    QCoro::Task<void> runUpload(UploadBody body, QString mimeType, QString fileName);
    void setBusy(bool busy);
    void setUploading(bool uploading);
    void setError(std::optional<QString> error);
    void setOwn(QList<RemoteTemplate> own);

    Setup m_setup;
    LibraryPickerSheetModel* m_picker = nullptr;
    bool m_busy = false;
    bool m_uploading = false;
    bool m_pickerOpen = false;
    bool m_importerOpen = false;
    bool m_shown = false;
    bool m_ownLoaded = false;
    quint64 m_loadGeneration = 0;
    QList<RemoteTemplate> m_own;
    std::optional<QString> m_error;
};
