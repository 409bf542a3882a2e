#pragma once

#include "Core/AnyEncodable.h"
#include "Core/Published.h"
#include "Core/UploadBody.h"
#include "Model/BoothEvent.h"
#include "Model/EventStoreContentRecords.h"
#include "Model/EventStoreRecords.h"
#include "Service/APIClient.h"
#include "Service/EventAnalytics.h"
#include "Service/EventListModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;
struct ClientOptions;
struct EventMedia;
struct RemoteAttractScreen;
struct RemoteCustomFont;
struct RemoteEvent;
struct RemoteTemplatePack;
struct RemoteTemplatePackDetail;
struct SharingSurveyData;

// What tests replace; the defaults are the production values.
struct EventStoreOptions {
    APIClient* client = nullptr;                      // nullptr: APIClient::shared()
    std::chrono::milliseconds autoSyncInterval{5000};
    std::chrono::milliseconds uploadRetryDelay{300};  // raw uploads' wait before their one retry
};

// The device's one store of the account's events: the stored list (kept in
// the user defaults), the selection, the state of the last sync, and every
// event-level call to the booth service. Lives on the GUI thread.
class EventStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one event store.")

public:
    using OKResponse = EventStoreOKResponse;
    using OkResponse = EventStoreOkResponse;
    using CreateEventRequest = EventStoreCreateEventRequest;
    using EditEventInfoRequest = EventStoreEditEventInfoRequest;
    using ChooseBoothTypeRequest = EventStoreChooseBoothTypeRequest;
    using ExplicitNullableStringRequest = EventStoreExplicitNullableStringRequest;
    using RemoteEventIDResponse = EventStoreRemoteEventIDResponse;
    using CoverUploadResponse = EventStoreCoverUploadResponse;
    using EventMutationResult = EventStoreEventMutationResult;
    using Options = EventStoreOptions;

    VQ_PUBLISHED_CUSTOM(QList<BoothEvent>, events, setEvents)
    VQ_PUBLISHED(std::optional<QUuid>, selectedEventID, setSelectedEventID)
    VQ_PUBLISHED(bool, isSyncing, setIsSyncing, false)
    VQ_PUBLISHED(std::optional<QString>, syncError, setSyncError)
    VQ_PUBLISHED(std::optional<QDateTime>, lastSyncedAt, setLastSyncedAt)
    VQ_PUBLISHED(std::optional<BoothEvent>, pendingOnboardingEvent, setPendingOnboardingEvent)
    VQ_PUBLISHED(std::optional<BoothEvent>, currentAssignedEvent, setCurrentAssignedEvent)

    // The stored events for views, as a list model in list order.
    Q_PROPERTY(EventListModel* eventList READ eventList CONSTANT)
    // The selected event's id as text ("" when none), for views.
    Q_PROPERTY(QString selectedEventIDText READ selectedEventIDText NOTIFY selectedEventIDChanged)

public:
    const QString defaultsKey = QStringLiteral("com.vorquillane.events");
    const QString lastSyncedKey = QStringLiteral("com.vorquillane.events.lastSyncedAt");
    const QString lastOnboardedAssignmentKeyDefaultsKey = QStringLiteral("com.vorquillane.lastOnboardedAssignmentKey");

    explicit EventStore(QObject* parent = nullptr);
    explicit EventStore(Options options, QObject* parent = nullptr);
    ~EventStore() override;

    EventListModel* eventList() const { return m_eventList; }
    QString selectedEventIDText() const;

    // Local lookups and edits.
    std::optional<BoothEvent> event(const QUuid& id) const;
    void update(const BoothEvent& event);
    std::optional<BoothEvent> selectedEvent() const;
    void setSelectedEvent(const std::optional<BoothEvent>& event);
    BoothEvent addEvent(const QString& name);
    void deleteEvent(const BoothEvent& event);
    void rename(const BoothEvent& event, const QString& name);

    // Sync and onboarding.
    Q_INVOKABLE void startAutoSync();
    QCoro::Task<void> syncFromServer();
    Q_INVOKABLE void refresh();  // starts a sync and returns
    void markOnboarded(const BoothEvent& event);
    // The onboarding key of an event's assigned window ("<serverID or id>|<start>").
    static QString assignmentKey(const BoothEvent& event);

    // Events on the service.
    QCoro::Task<EventMutationResult> createRemoteEvent(QString name, std::optional<QDateTime> eventDate,
                                                       QString boothType, std::optional<QString> copyFromServerID);
    QCoro::Task<QString> duplicateRemoteEvent(QString serverID);
    QCoro::Task<void> deleteRemoteEvent(QString serverID);
    // An absent duration is left out; `clearMissing` sends an absent date,
    // notes or external id as null, which clears it on the service.
    QCoro::Task<std::optional<EventMutationWarning>> updateRemoteEventInfo(
        QString serverID, QString name, std::optional<QDateTime> eventDate, std::optional<qint64> durationHours,
        QString boothType, std::optional<QString> notes, std::optional<QString> externalId,
        bool clearMissing = false);
    // The same with the body as it goes.
    QCoro::Task<std::optional<EventMutationWarning>> updateRemoteEventInfo(QString serverID,
                                                                            EditEventInfoRequest body);
    QCoro::Task<QString> uploadEventCover(QString serverID, QByteArray imageData);
    QCoro::Task<void> removeEventCover(QString serverID);
    QCoro::Task<void> chooseBoothType(QString serverID, QString boothType);

    // Settings saves: the body as the PATCH's JSON. Offline, the fields wait
    // in the outbox and the save still succeeds.
    QCoro::Task<void> updateEventSettings(QString serverID, AnyEncodable body);
    template <typename Body>
    QCoro::Task<void> updateInterfaceSettings(QString serverID, Body body) {
        co_await updateEventSettings(std::move(serverID), AnyEncodable(body));
    }

    // Analytics.
    QCoro::Task<EventAnalytics> fetchAnalytics(QString serverID);

    // Live sessions and links.
    QCoro::Task<void> startLiveSession(QString serverID);
    QCoro::Task<void> endLiveSession(QString serverID, bool ending);
    QCoro::Task<QString> fetchVirtualBoothLink(QString serverID);
    QCoro::Task<QString> fetchGalleryLink(QString serverID);
    QCoro::Task<GalleryEmailResult> sendGalleryEmailNow(QString serverID);

    // Event detail (the station's event on a sharing station) and attract screens.
    QCoro::Task<RemoteEvent> fetchEventDetail(QString serverID);
    QCoro::Task<QList<RemoteAttractScreen>> fetchAttractScreens();

    // Media and assets. The asset upload sends the file itself as the body
    // (a file on disk is read as it is sent).
    QCoro::Task<QString> uploadEventAsset(QString serverID, UploadBody data, QString mimeType,
                                          std::optional<QString> fileName);
    QCoro::Task<QList<EventMedia>> fetchMedia(QString serverID);
    QCoro::Task<void> deleteMedia(QString eventServerID, QString mediaID);
    QCoro::Task<void> deleteMedia(QString eventServerID, QStringList mediaIDs);

    // Sharing-station code.
    QCoro::Task<StationCodeInfo> fetchStationCode(QString serverID);
    QCoro::Task<StationCodeInfo> createStationCode(QString serverID);
    QCoro::Task<StationCodeInfo> removeStationCode(QString serverID);

    // Sharing survey and gallery delivery.
    QCoro::Task<SharingSurveyData> fetchSharingSurvey(QString serverID);
    QCoro::Task<SharingSurveyData> updateSharingSurvey(QString serverID, SharingSurveyData survey);
    QCoro::Task<void> emailGalleryLink(QString serverID, QString recipient);
    // The event's client and the account's clients (GET …/client-options).
    QCoro::Task<ClientOptions> fetchClientOptions(QString serverID);

    // Templates and overlay frames.
    QCoro::Task<QList<RemoteTemplate>> fetchTemplates();
    QCoro::Task<QList<RemoteTemplate>> fetchOverlayFrames(std::optional<QString> type);
    QCoro::Task<RemoteTemplate> fetchTemplate(QString id);
    QCoro::Task<RemoteTemplate> createTemplate(QString name, qint64 width, qint64 height,
                                               std::optional<QString> backgroundColor,
                                               std::optional<QString> backgroundImageUrl,
                                               std::optional<QList<RemoteTemplateElement>> elements,
                                               std::optional<QString> overlayType);
    QCoro::Task<RemoteTemplate> updateTemplate(RemoteTemplate templ);
    QCoro::Task<void> deleteTemplate(QString id);
    QCoro::Task<RemoteTemplate> duplicateTemplate(RemoteTemplate source);
    QCoro::Task<QList<TemplateOutputEvent>> fetchTemplateOutputSizes(QString templateID);
    QCoro::Task<TemplateUploadResult> uploadTemplateDesign(QString id, QByteArray data, QString mimeType,
                                                           bool detectSlots, bool video);

    // Template library and packs.
    QCoro::Task<TemplateLibraryPage> fetchTemplateLibrary(QString search, QString category,
                                                          std::optional<QString> cursor);
    QCoro::Task<RemoteTemplate> useLibraryTemplate(QString id);
    QCoro::Task<QList<RemoteTemplatePack>> fetchTemplatePacks();
    QCoro::Task<RemoteTemplatePackDetail> fetchTemplatePack(QString id);
    QCoro::Task<RemoteTemplate> useTemplatePack(QString packID, QString eventID, QString templateID);
    QCoro::Task<RemoteTemplate> usePackTemplate(QString packID, QString templateID);

    // The account's own fonts.
    QCoro::Task<QList<RemoteCustomFont>> fetchFonts();
    QCoro::Task<RemoteCustomFont> uploadFont(QByteArray data, QString filename);
    QCoro::Task<void> deleteFont(QString id);

    // The device token ("deviceToken" in the keychain), read afresh.
    static std::optional<QString> currentToken();
    // The sharing-station code, when the device runs as a station: the item
    // "stationCode" of the device's keychain service, beside the device token,
    // read afresh. None when no code is stored or the keychain does not answer
    // (locked or absent): there is no plain-file fallback. A code an earlier
    // version kept in the user defaults moves to the keychain on the first
    // read and leaves the defaults file; while the keychain cannot take it, it
    // stays where it was and is not used. The code is never logged.
    static std::optional<QString> stationCode();
    // Stores a normalised code; false (and nothing stored anywhere) when the
    // keychain cannot keep it.
    static bool setStationCode(const QString& code);
    // Forgets the stored code, which ends station mode.
    static void clearStationCode();

    APIClient& client() const { return *m_client; }

signals:
    // A sync was refused as unauthorized: the sign-in service drops the token
    // and the saved answers and signs the device out.
    void signedOutByService();
    // A sync has ended (whatever its outcome).
    void syncEnded();

private:
    // Writes the list whole. `editedInPlace`: the one record changed since
    // the last write, when the list itself was not replaced in between.
    void persist(const std::optional<QUuid>& editedInPlace = std::nullopt);
    void detectPendingOnboarding(const QList<BoothEvent>& events);
    // The sync that follows a call of this store's own: `token` is the one
    // that call has just read and sent, taken as long as the sync starts at
    // once (after waiting for another sync, the keyring is read afresh).
    QCoro::Task<void> syncAfterCall(QString token);
    QCoro::Task<void> syncWith(std::optional<QString> token);
    QCoro::Task<void> runSync(std::optional<QString> token);
    QString requireToken() const;  // throws APIError::unauthorized
    // The same without waiting in the caller's turn, and never longer than
    // tokenReadLimit: a secret store that does not answer counts as no token.
    static QCoro::Task<QString> requireTokenLater();
    static constexpr std::chrono::milliseconds tokenReadLimit{1500};
    static QString eventPath(const QString& serverID, const QString& suffix = QString());
    // A raw upload to `path` under the API base; the answer's body.
    QCoro::Task<QByteArray> sendUpload(QString path, QList<std::pair<QString, QString>> query, UploadBody body,
                                       QByteArray contentType, QList<QPair<QByteArray, QByteArray>> headers,
                                       QString failureMessage);
    void setCoverImageUrl(const QString& serverID, const std::optional<QString>& url);

    // Each stored record's encoding, kept while the record is unchanged.
    struct StoredEncodings;

    Options m_options;
    APIClient* m_client;
    std::unique_ptr<StoredEncodings> m_storedEncodings;
    EventListModel* m_eventList = new EventListModel(this);
    QTimer* autoSyncTimer = nullptr;
    bool m_syncInFlight = false;
};
