#pragma once

#include "Content/JSONFileDocument.h"
#include "Content/TemplateCardListModel.h"
#include "Core/Published.h"
#include "Model/EventStoreContentRecords.h"
#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;

// The state of the templates manager: the account's print templates and
// overlay frames, the screen's one error line, and which of its modal pieces
// shows (creation sheet, delete alert, pushed editor, save panel).
//
// load() fetches the print templates, then the overlay frames. Loads may
// overlap; only the newest one applies its lists and its error, and
// `isLoading` stays set until that one ends. A failed fetch of the print
// templates keeps both lists and skips the overlay frames; a failed fetch of
// the overlay frames empties them without a message.
//
// duplicate() copies a template through the store and then sends the copy
// every other field of its source (per-mode layouts, printer, background
// removal, glam), so the copy is whole; a failure of that second step is
// shown after the reload, with the copy listed. delete() removes the
// template's cards without a reload. download() prepares the export file
// (sorted, indented JSON) and its proposed name; saveDownload() writes it.
//
// uploadDesign() turns a PNG or JPEG file into a template: the file is read
// through a memory map and decoded once off the GUI thread (within Qt's
// allocation limit, so a huge declared size is refused before decoding);
// then create (name and pixel size), upload (the service detects the photo
// slots), one photo slot per detected slot, update, reload, and the editor
// opens on it. A failed update is shown after the reload.
//
// Tasks hold the model weakly and the store weakly: one that ends after
// either is gone changes nothing. GUI thread only; the store is not owned.
class TemplatesManagerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(TemplateCardListModel* templates READ templates CONSTANT)
    Q_PROPERTY(TemplateCardListModel* overlayFrames READ overlayFrames CONSTANT)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
    // "1 template", "<n> templates"; overlay frames are not counted.
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    // A template awaits delete confirmation (the alert shows).
    Q_PROPERTY(bool hasDeleteTarget READ hasDeleteTarget NOTIFY deleteTargetChanged)

public:
    enum class ContentState { Loading, Grid, Empty };
    Q_ENUM(ContentState)

    // The view state, initial values as the screen starts.
    VQ_PUBLISHED_CUSTOM(bool, isLoading, setIsLoading, true)
    // "" when there is no error line.
    VQ_PUBLISHED(QString, loadError, setLoadError)
    VQ_PUBLISHED(bool, showCreate, setShowCreate, false)
    // The library browser replaces the screen's content.
    VQ_PUBLISHED(bool, showLibrary, setShowLibrary, false)
    // The design file picker is presented.
    VQ_PUBLISHED(bool, isUploadingDesign, setIsUploadingDesign, false)
    // "" when the editor is not pushed.
    VQ_PUBLISHED(QString, openTemplateID, setOpenTemplateID)
    VQ_PUBLISHED(QString, downloadFilename, setDownloadFilename, QStringLiteral("template.json"))
    VQ_PUBLISHED(bool, isExportingDownload, setIsExportingDownload, false)

public:
    explicit TemplatesManagerViewModel(QObject* parent = nullptr);
    explicit TemplatesManagerViewModel(EventStore* store, QObject* parent = nullptr);
    ~TemplatesManagerViewModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);

    TemplateCardListModel* templates() const { return m_templates; }
    TemplateCardListModel* overlayFrames() const { return m_overlayFrames; }
    ContentState contentState() const;
    QString countText() const;
    const std::optional<RemoteTemplate>& deleteTarget() const { return m_deleteTarget; }
    bool hasDeleteTarget() const { return m_deleteTarget.has_value(); }
    const std::optional<JSONFileDocument>& downloadDocument() const { return m_downloadDocument; }

    // --- Rules, for the model and its tests.
    // The proposed export name: the letters and numbers of `name` (any
    // script), its spaces and hyphens, trimmed of spaces, cut to 200 bytes of
    // UTF-8 on a character boundary; "template" when nothing is left; then
    // ".json".
    static QString exportFilename(const QString& name);
    // The template's JSON, indented with sorted keys; none when it holds a
    // number JSON cannot write (infinite or not a number).
    static std::optional<QByteArray> exportData(const RemoteTemplate& templ);

    // A design file as uploadDesign() sends it.
    struct DesignFile {
        QByteArray data;
        qint64 width = 0;    // pixels
        qint64 height = 0;
        QString name;
        QString mimeType;
    };
    // Reads and checks the file at `path` (any thread): none when it cannot
    // be read, is empty, or does not decode as an image.
    static std::optional<DesignFile> readDesign(const QString& path);
    // The file name without its last extension ("Summer Party.final.png"
    // gives "Summer Party.final"; ".png" stays ".png").
    static QString designName(const QString& fileName);
    // "image/png" when the lower-cased extension is "png", else "image/jpeg".
    static QString designMimeType(const QString& fileName);
    // One photo slot per detected slot, in order, with its index and radius.
    static QList<RemoteTemplateElement> designSlots(const QList<TemplateUploadSlot>& detected);

    // --- Operations.
    QCoro::Task<> load();
    QCoro::Task<> duplicate(RemoteTemplate templ);
    QCoro::Task<> deleteTemplate(RemoteTemplate templ);
    void download(const RemoteTemplate& templ);
    QCoro::Task<> uploadDesign(QUrl file);

    // --- The view's actions, by template id (either grid).
    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void openTemplate(const QString& id);
    Q_INVOKABLE void closeEditor();
    Q_INVOKABLE void duplicateTemplate(const QString& id);
    Q_INVOKABLE void downloadTemplate(const QString& id);
    Q_INVOKABLE void requestDelete(const QString& id);
    // The alert's buttons; either dismisses it.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    // The creation sheet.
    Q_INVOKABLE void createTemplate() { setShowCreate(true); }
    Q_INVOKABLE void closeCreate() { setShowCreate(false); }
    Q_INVOKABLE void templateCreated(const QString& id);
    // The library browser.
    Q_INVOKABLE void browseLibrary() { setShowLibrary(true); }
    Q_INVOKABLE void closeLibrary() { setShowLibrary(false); }
    // A library, pack or use-pack copy made the template `id`.
    Q_INVOKABLE void libraryUsed(const QString& id);
    // "Upload Design", then the picker's outcome (an empty URL: cancelled).
    Q_INVOKABLE void chooseDesign() { setIsUploadingDesign(true); }
    Q_INVOKABLE void designChosen(const QUrl& file);
    // The save panel closed: with the chosen file (written, a failure shown
    // in the error line), or cancelled (an empty URL: nothing happens).
    Q_INVOKABLE void saveDownload(const QUrl& file);
    // The file the save panel proposes: `downloadFilename` in `folder` (the
    // home folder when none is given).
    Q_INVOKABLE QUrl proposedDownloadFile(const QUrl& folder) const;

Q_SIGNALS:
    void storeChanged();
    void contentStateChanged();
    void countTextChanged();
    void deleteTargetChanged();

private:
    std::optional<RemoteTemplate> findTemplate(const QString& id) const;
    void setDeleteTarget(std::optional<RemoteTemplate> target);

    QPointer<EventStore> m_store;
    TemplateCardListModel* m_templates;
    TemplateCardListModel* m_overlayFrames;
    std::optional<RemoteTemplate> m_deleteTarget;
    std::optional<JSONFileDocument> m_downloadDocument;
    quint64 m_loadGeneration = 0;
};
