#pragma once

#include "Model/BoothEvent.h"
#include "Model/ClientOptions.h"
#include "Model/EventMedia.h"
#include "Model/LiveGallerySettingsUpdate.h"
#include "Operator/CaptureTileListModel.h"
#include "Operator/ClientOptionListModel.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;
struct RemoteEvent;
namespace QCoro {
template <typename T> class Task;
}

// The end-of-event gallery e-mail screen: the event's gallery display mode
// and client (saved on the event as the three-field gallery body), the
// event's captures with their management (select and delete, preview and
// delete one), the client menu and the send.
//
// Loading fetches the event document, the captures and the client list at
// once and applies them in that order when all have ended. When the event
// document could not be read, `documentError` says so and saves send only
// the members the operator changed, never the defaults over the event's own
// values.
//
// Saves: one in flight at a time; a save asked for meanwhile waits, then
// the latest values go. `savingSettings` is true until the last one ends, and
// a send awaits its save first.
//
// Deletions take captures off the list at once; a deletion the service did
// not carry out (any failure but its 404, or no device token) puts them back
// where they were and says so in `deleteError`.
//
// From QML: `app` (a ShellHost) and `eventId` open it once complete, and the
// load starts. From C++: open(store, event), then load(). GUI thread only;
// tasks hold the model weakly.
class SendGalleryEmailNowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY openedChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY openedChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY openedChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString documentError READ documentError NOTIFY loadingChanged)
    Q_PROPERTY(QString galleryCaptureDisplayMode READ galleryCaptureDisplayMode NOTIFY formChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY formChanged)
    Q_PROPERTY(QString clientEmail READ clientEmail NOTIFY formChanged)
    Q_PROPERTY(QVariantList displayModes READ displayModes CONSTANT)
    Q_PROPERTY(bool savingSettings READ savingSettings NOTIFY savingChanged)

    Q_PROPERTY(CaptureTileListModel* visibleMedia READ visibleMediaModel CONSTANT)
    Q_PROPERTY(QString mediaNoun READ mediaNoun NOTIFY mediaChanged)
    Q_PROPERTY(QString manageTitle READ manageTitle NOTIFY mediaChanged)
    Q_PROPERTY(QString manageHint READ manageHint NOTIFY formChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY mediaChanged)
    Q_PROPERTY(bool selectEnabled READ selectEnabled NOTIFY mediaChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(bool deletingSelection READ deletingSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString deleteSelectedTitle READ deleteSelectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool deleteSelectedEnabled READ deleteSelectedEnabled NOTIFY selectionChanged)
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY deleteErrorChanged)

    Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewChanged)
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewMediaURL READ previewMediaURL NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewStillURL READ previewStillURL NOTIFY previewChanged)
    Q_PROPERTY(bool previewDownloadShown READ previewDownloadShown NOTIFY previewChanged)
    Q_PROPERTY(bool previewIsLocalFile READ previewIsLocalFile NOTIFY previewChanged)
    Q_PROPERTY(bool deleteConfirmShown READ deleteConfirmShown NOTIFY previewChanged)

    Q_PROPERTY(ClientOptionListModel* clientOptions READ clientOptionsModel CONSTANT)
    Q_PROPERTY(bool clientMenuEnabled READ clientMenuEnabled NOTIFY clientsChanged)
    Q_PROPERTY(QString clientPickerText READ clientPickerText NOTIFY clientsChanged)
    Q_PROPERTY(bool clientChosen READ clientChosen NOTIFY clientsChanged)

    Q_PROPERTY(bool sendingGalleryEmail READ sendingGalleryEmail NOTIFY sendingChanged)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY sendingChanged)
    Q_PROPERTY(QString galleryEmailResult READ galleryEmailResultText NOTIFY sendingChanged)

public:
    // The capture grid's adaptive columns: as many 150-point columns as fit
    // with 8-point gaps (at least one), each widened up to 210.
    Q_INVOKABLE static int gridColumns(double width);
    Q_INVOKABLE static double gridColumnWidth(double width);
    // The preview sheet's size in a window (the Captures tab's rule).
    Q_INVOKABLE static QSizeF previewSheetSize(double windowWidth, double windowHeight);

    explicit SendGalleryEmailNowModel(QObject* parent = nullptr);
    ~SendGalleryEmailNowModel() override;

    void classBegin() override {}
    void componentComplete() override;
    void open(EventStore* store, const BoothEvent& event);

    QObject* app() const { return m_app; }
    void setApp(QObject* app);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    QString eventName() const { return m_event.name; }

    QCoro::Task<void> load();
    // The three results of a load, applied in this order, then the end of it.
    void applyDocument(const std::optional<RemoteEvent>& document);
    void applyMedia(const std::optional<QList<EventMedia>>& media);
    void applyClients(const std::optional<ClientOptions>& options);
    void finishLoading();
    // The sentence after a send: its answer's `sent`, or its failure.
    static QString sendResultText(std::optional<bool> sent, const std::exception* failure, const QString& email);
    void setGalleryEmailResult(const std::optional<QString>& text);
    QCoro::Task<void> saveGallerySettings();
    QCoro::Task<void> sendGalleryEmailNow();
    QCoro::Task<void> deleteSelected();
    void deleteSingle(const EventMedia& media);
    void choose(const ClientOption& client);

    // From the view.
    Q_INVOKABLE void chooseDisplayMode(const QString& mode);
    Q_INVOKABLE void editClientName(const QString& text);
    Q_INVOKABLE void editClientEmail(const QString& text);
    Q_INVOKABLE void submitField();
    Q_INVOKABLE void chooseClient(int row);
    Q_INVOKABLE void send();
    Q_INVOKABLE void startSelecting();
    Q_INVOKABLE void cancelSelecting();
    Q_INVOKABLE void deleteSelection();
    Q_INVOKABLE void tileTapped(int row);
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void requestDeletePreview();
    Q_INVOKABLE void confirmDeleteCapture();
    Q_INVOKABLE void dismissDeleteCapture();
    Q_INVOKABLE void openPreviewInBrowser();
    Q_INVOKABLE void copyPreviewLink();
    Q_INVOKABLE void showPreviewFile();

    bool loading() const { return m_loading; }
    QString documentError() const;
    const LiveGallerySettingsUpdate& form() const { return m_form; }
    const QString& galleryCaptureDisplayMode() const { return m_form.galleryCaptureDisplayMode; }
    const QString& clientName() const { return m_form.clientName; }
    const QString& clientEmail() const { return m_form.clientEmail; }
    static QVariantList displayModes();
    bool savingSettings() const { return m_savingSettings; }
    // The body the next save sends: the three members, or only those the
    // operator changed while the event document is unread.
    QJsonObject saveBody() const;

    const QList<EventMedia>& media() const { return m_media; }
    QList<EventMedia> visibleMedia() const;
    CaptureTileListModel* visibleMediaModel() const { return m_visible; }
    QString mediaNoun() const;
    QString manageTitle() const { return tr("Manage %1").arg(mediaNoun()); }
    QString manageHint() const;
    QString countText() const;
    bool selectEnabled() const { return m_visible->count() > 0; }
    bool selectionMode() const { return m_selectionMode; }
    const QSet<QString>& selectedIDs() const { return m_selectedIDs; }
    void toggleSelected(const QString& id);
    QString selectedText() const { return tr("%1 selected").arg(m_selectedIDs.size()); }
    bool deletingSelection() const { return m_deletingSelection; }
    QString deleteSelectedTitle() const { return m_deletingSelection ? tr("Deleting…") : tr("Delete Selected"); }
    bool deleteSelectedEnabled() const { return !m_selectedIDs.isEmpty() && !m_deletingSelection; }
    const QString& deleteError() const { return m_deleteError; }

    const std::optional<EventMedia>& preview() const { return m_preview; }
    void setPreview(const std::optional<EventMedia>& media);
    bool previewShown() const { return m_preview.has_value(); }
    QString previewKind() const;
    QUrl previewMediaURL() const;
    QUrl previewStillURL() const;
    bool previewDownloadShown() const;
    bool previewIsLocalFile() const;
    const std::optional<EventMedia>& deleteConfirmTarget() const { return m_deleteConfirmTarget; }
    bool deleteConfirmShown() const { return m_deleteConfirmTarget.has_value(); }

    const std::optional<ClientOptions>& clientOptions() const { return m_clientOptions; }
    ClientOptionListModel* clientOptionsModel() const { return m_clientList; }
    std::optional<ClientOption> chosenClient() const;
    bool clientMenuEnabled() const { return m_clientList->count() > 0; }
    QString clientPickerText() const;
    bool clientChosen() const { return chosenClient().has_value(); }

    bool sendingGalleryEmail() const { return m_sendingGalleryEmail; }
    QString sendTitle() const { return m_sendingGalleryEmail ? tr("Sending…") : tr("Send Gallery Email Now"); }
    const std::optional<QString>& galleryEmailResult() const { return m_galleryEmailResult; }
    QString galleryEmailResultText() const { return m_galleryEmailResult.value_or(QString()); }

Q_SIGNALS:
    void openedChanged();
    void loadingChanged();
    void formChanged();
    void savingChanged();
    void mediaChanged();
    void selectionChanged();
    void deleteErrorChanged();
    void previewChanged();
    void clientsChanged();
    void sendingChanged();
    // The running save loop has sent the latest values.
    void savesSettled();

private:
    void openFromApp();
    void setMedia(const QList<EventMedia>& media);
    void setSelectedIDs(const QSet<QString>& ids);
    void setDeleteError(const QString& text);
    void markChanged(const QString& key);
    void restoreFailed(const QList<EventMedia>& before, const QList<EventMedia>& failed);
    QCoro::Task<void> runSingleDeletion(QString serverID, QList<EventMedia> before, QList<EventMedia> removed,
                                        QString id);

    QPointer<QObject> m_app;
    QString m_eventId;
    bool m_completed = false;
    bool m_opened = false;
    QPointer<EventStore> m_store;
    BoothEvent m_event;

    bool m_loading = true;
    bool m_documentUnread = false;
    QSet<QString> m_changedKeys;
    LiveGallerySettingsUpdate m_form;
    bool m_savingSettings = false;
    bool m_saveWanted = false;
    QList<EventMedia> m_media;
    CaptureTileListModel* m_visible;
    bool m_selectionMode = false;
    QSet<QString> m_selectedIDs;
    std::optional<EventMedia> m_preview;
    std::optional<EventMedia> m_deleteConfirmTarget;
    bool m_deletingSelection = false;
    QString m_deleteError;
    bool m_sendingGalleryEmail = false;
    std::optional<ClientOptions> m_clientOptions;
    ClientOptionListModel* m_clientList;
    std::optional<QString> m_galleryEmailResult;
};
