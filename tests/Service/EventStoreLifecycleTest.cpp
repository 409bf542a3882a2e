// Events made, copied, edited and removed on the stand-in service, each
// followed by the store's sync; cover images; booth types.

#include "EventStoreFixture.h"
#include "Service/RawUpload.h"
#include "Fixtures.h"

#include <QFile>
#include <QTimeZone>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoro/QCoroNetworkReply>

namespace {

// A finished mutation includes the sync that follows it, so the checks on the stored list need no
// sync of their own.
TEST_F(EventStoreServiceTest, CreateSendsOnlyWhatIsGivenAndTheSyncListsTheNewEvent) {
    // The arguments are name, date, booth type and copy source. The result carries the new event's
    // id and, beside it, an optional warning.
    const EventStore::EventMutationResult plain = finish(
        store->createRemoteEvent(QStringLiteral("Spring fair"), std::nullopt, QStringLiteral("Mirror"), std::nullopt));
    EXPECT_FALSE(plain.id.isEmpty());
    EXPECT_FALSE(plain.warning.has_value());
    // The sync ran before the call returned: the sample is gone, the
    // service's list is stored in its order.
    EXPECT_EQ(storedServerIds(), serviceEventIds());
    ASSERT_TRUE(storedByServerID(plain.id));
    EXPECT_EQ(storedByServerID(plain.id)->name, QStringLiteral("Spring fair"));
    const QJsonObject plainDocument = serviceEvent(plain.id);
    // contains is also true for a key holding null, so this asks that an event made without a date
    // has no eventDate key at all.
    EXPECT_FALSE(plainDocument.contains(QStringLiteral("eventDate")));
    EXPECT_EQ(plainDocument.value(QStringLiteral("boothType")).toString(), QStringLiteral("Mirror"));

    // A date goes as UTC with "Z" and no fraction, whatever the zone it
    // was made in; a copy source takes the source's settings.
    const QDateTime local = QDateTime(QDate(2026, 7, 4), QTime(20, 15, 30, 250), QTimeZone(QByteArray("Europe/Berlin")));
    // Berlin is on summer time in July, two hours ahead of UTC, so 20:15:30.250 becomes 18:15:30Z:
    // the hour shifts and the 250 milliseconds are dropped.
    const EventStore::EventMutationResult copied = finish(store->createRemoteEvent(
        QStringLiteral("Summer fair"), local, QStringLiteral("DSLR"), QStringLiteral("demo-360")));
    const QJsonObject copiedDocument = serviceEvent(copied.id);
    EXPECT_EQ(copiedDocument.value(QStringLiteral("eventDate")).toString(), QStringLiteral("2026-07-04T18:15:30Z"));
    // The call names no capture modes, so a match with demo-360's document stands for settings
    // taken over from the copy source.
    EXPECT_EQ(copiedDocument.value(QStringLiteral("captureModes")), serviceEvent(QStringLiteral("demo-360")).value(QStringLiteral("captureModes")));
    EXPECT_TRUE(storedByServerID(copied.id));

    // A refusal reaches the caller with the service's own words.
    const std::optional<APIError> refused = apiErrorOf(
        store->createRemoteEvent(QStringLiteral("Bad"), std::nullopt, QStringLiteral("Phone"), std::nullopt));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), APIError::Kind::server);
    EXPECT_EQ(refused->code(), QStringLiteral("invalid_booth_type"));
}

// The keyring is slow to answer: a call and the sync that follows it read
// the device token once between them, and the sync still lists the result.
TEST_F(EventStoreServiceTest, ACallAndItsSyncReadTheTokenOnce) {
    finish(store->syncFromServer());
    // requestsSent is a running total, so the test compares differences. It is read after the
    // first sync, which keeps that sync's own request out of the count.
    const int beforeCreate = KeychainStore::requestsSent();
    const EventStore::EventMutationResult created = finish(
        store->createRemoteEvent(QStringLiteral("Autumn fair"), std::nullopt, QStringLiteral("DSLR"), std::nullopt));
    // Had the create and its sync each asked the keyring, the difference would be 2.
    EXPECT_EQ(KeychainStore::requestsSent() - beforeCreate, 1);
    ASSERT_TRUE(storedByServerID(created.id));
    EXPECT_EQ(storedServerIds(), serviceEventIds());

    const int beforeDelete = KeychainStore::requestsSent();
    finish(store->deleteRemoteEvent(created.id));
    EXPECT_EQ(KeychainStore::requestsSent() - beforeDelete, 1);
    EXPECT_FALSE(storedByServerID(created.id));
    EXPECT_EQ(storedServerIds(), serviceEventIds());

    // A plain sync reads it for itself.
    const int beforeSync = KeychainStore::requestsSent();
    finish(store->syncFromServer());
    EXPECT_EQ(KeychainStore::requestsSent() - beforeSync, 1);
}

TEST_F(EventStoreServiceTest, DuplicateDeleteInformationAndBoothType) {
    // Duplicating hands back the new event's id. Finding that id stored shows that this call, too,
    // syncs before it returns.
    const QString copy = finish(store->duplicateRemoteEvent(QStringLiteral("demo-dslr")));
    EXPECT_NE(copy, QStringLiteral("demo-dslr"));
    ASSERT_TRUE(storedByServerID(copy));

    // The 5 arrives as durationHours and the last argument as externalId. The event's id is
    // already known, so the result is just a warning, empty when there is none to give.
    const std::optional<EventMutationWarning> warning = finish(store->updateRemoteEventInfo(
        copy, QStringLiteral("Company party"), std::nullopt, 5, QStringLiteral("Virtual"), std::nullopt, QStringLiteral("PO-7")));
    EXPECT_FALSE(warning.has_value());
    EXPECT_EQ(storedByServerID(copy)->name, QStringLiteral("Company party"));
    const QJsonObject edited = serviceEvent(copy);
    EXPECT_EQ(edited.value(QStringLiteral("durationHours")).toInt(), 5);
    EXPECT_EQ(edited.value(QStringLiteral("externalId")).toString(), QStringLiteral("PO-7"));

    finish(store->chooseBoothType(copy, QStringLiteral("360")));
    EXPECT_EQ(storedByServerID(copy)->boothType, QStringLiteral("360"));

    finish(store->deleteRemoteEvent(copy));
    EXPECT_FALSE(serviceEventIds().contains(copy));
    EXPECT_FALSE(storedByServerID(copy));

    // Ids travel as one path segment: one holding "/" or ".." reaches no
    // other event and no other route.
    for (const QString& id : {QStringLiteral("demo-dslr/duplicate"), QStringLiteral("../events"), copy}) {
        // The last id is the event deleted just above, so its second delete must be refused like
        // the two malformed ones. The trace puts the id into a failure's message, as the same
        // checks run for all three.
        SCOPED_TRACE(id.toStdString());
        const std::optional<APIError> error = apiErrorOf(store->deleteRemoteEvent(id));
        ASSERT_TRUE(error);
        // The refusal has to be the service's answer, not a network failure or a missing sign-in,
        // which have kinds of their own.
        EXPECT_EQ(error->kind(), APIError::Kind::server);
    }
    EXPECT_TRUE(serviceEventIds().contains(QStringLiteral("demo-dslr")));
}

TEST_F(EventStoreServiceTest, CoverUploadAndRemovalUpdateOnlyTheStoredEvent) {
    // Fills the stored list first: the lookups below dereference demo-ipad and demo-dslr, which
    // have to be stored by then.
    finish(store->syncFromServer());
    const QByteArray image = Fixtures::demoCoverPng();
    const QString url = finish(store->uploadEventCover(QStringLiteral("demo-ipad"), image));
    EXPECT_TRUE(url.startsWith(service->origin() + QStringLiteral("/media/"))) << url.toStdString();
    EXPECT_EQ(storedByServerID(QStringLiteral("demo-ipad"))->coverImageUrl, url);
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("coverImageUrl")).toString(), url);

    // The service serves the file back from its own origin, as an image.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    // Runs the event loop until the reply is finished; the whole body is not there to read before
    // that.
    QCoro::waitFor(qCoro(reply).waitForFinished());
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(reply->readAll(), image);
    reply->deleteLater();

    // An event the device does not store still gets its cover.
    store->deleteEvent(*storedByServerID(QStringLiteral("demo-dslr")));
    // Taken after the local delete, so demo-dslr is missing here while the service still has it. A
    // full sync after the upload would bring it back and break the comparison below.
    const QList<BoothEvent> before = store->events();
    EXPECT_FALSE(finish(store->uploadEventCover(QStringLiteral("demo-dslr"), image)).isEmpty());
    EXPECT_EQ(store->events(), before);

    finish(store->removeEventCover(QStringLiteral("demo-ipad")));
    EXPECT_FALSE(storedByServerID(QStringLiteral("demo-ipad"))->coverImageUrl.has_value());
    // Removal takes the key out of the service's document; a null left in its place would fail
    // this check.
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("coverImageUrl")));
}

TEST_F(EventStoreServiceTest, CoverUploadFailuresHaveTheirOwnText) {
    // Refused by the service (not an image, empty, unknown event, bad token):
    // the fixed text, no code, nothing stored.
    finish(store->syncFromServer());
    const auto before = store->events();
    // Counts the files in the service's media folder on disk at the time of the call, so it can be
    // run before and after the refusals. A folder that does not exist counts as 0.
    const auto files = [this] { return QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size(); };
    const auto filesBefore = files();
    const struct {
        const char* label;
        QString event;
        QByteArray bytes;
    } refusals[] = {
        {"not an image", QStringLiteral("demo-ipad"), QByteArray("plain text, not a picture")},
        {"empty", QStringLiteral("demo-ipad"), QByteArray()},
        {"unknown event", QStringLiteral("no-such-event"), Fixtures::demoCoverPng()},
    };
    // The third row pairs a proper picture with an unknown event, and the first two a known event
    // with bad bytes, so each refusal has one cause.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.label);
        const std::optional<APIError> error = apiErrorOf(store->uploadEventCover(c.event, c.bytes));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::server);
        EXPECT_EQ(error->errorDescription(), QStringLiteral("Couldn't upload the cover image."));
        // Unlike the refused create, which keeps invalid_booth_type, an upload passes on no code,
        // so callers have just the fixed text to show.
        EXPECT_FALSE(error->code().has_value());
    }
    EXPECT_EQ(store->events(), before);
    EXPECT_EQ(files(), filesBefore) << "refused uploads leave no file behind";

    // A 401 gives the same text and signs nothing out.
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("not-a-valid-token"), QStringLiteral("deviceToken")));
    const std::optional<APIError> unauthorized = apiErrorOf(store->uploadEventCover(QStringLiteral("demo-ipad"), Fixtures::demoCoverPng()));
    ASSERT_TRUE(unauthorized);
    EXPECT_EQ(unauthorized->errorDescription(), QStringLiteral("Couldn't upload the cover image."));
    // The rejected token is still in the keyring, so a failed upload does not cost the device its
    // sign-in.
    EXPECT_EQ(KeychainStore::get(QStringLiteral("deviceToken")), QStringLiteral("not-a-valid-token"));

    // Out of reach: sent twice, then the transport's own error.
    APIClient offline(unreachableBase(), fastTiming());
    // The client is declared before the store that points to it and so outlives it. The 10 ms
    // retry delay keeps the pause between the two sends short.
    EventStore offlineStore(EventStore::Options{.client = &offline, .uploadRetryDelay = std::chrono::milliseconds(10)});
    try {
        finish(offlineStore.uploadEventCover(QStringLiteral("demo-ipad"), Fixtures::demoCoverPng()));
        ADD_FAILURE() << "an unreachable service cannot take an upload";
    } catch (const TransportError& error) {
        // TransportError comes through as it is here, not turned into an APIError of kind network
        // as for a gallery link fetched offline.
        EXPECT_EQ(error.transport().error, QNetworkReply::ConnectionRefusedError);
    }
}

TEST_F(EventStoreServiceTest, SignedOutOperationsSendNothing) {
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const QStringList before = serviceEventIds();
    const std::optional<APIError> errors[] = {
        apiErrorOf(store->createRemoteEvent(QStringLiteral("X"), std::nullopt, QStringLiteral("iPad"), std::nullopt)),
        apiErrorOf(store->duplicateRemoteEvent(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->deleteRemoteEvent(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->updateRemoteEventInfo(QStringLiteral("demo-ipad"), QStringLiteral("X"), std::nullopt, 1,
                                                QStringLiteral("iPad"), std::nullopt, std::nullopt)),
        apiErrorOf(store->uploadEventCover(QStringLiteral("demo-ipad"), Fixtures::demoCoverPng())),
        apiErrorOf(store->removeEventCover(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->chooseBoothType(QStringLiteral("demo-ipad"), QStringLiteral("DSLR"))),
        apiErrorOf(store->updateEventSettings(QStringLiteral("demo-ipad"), QJsonObject{{QStringLiteral("startTitle"), QStringLiteral("X")}})),
        apiErrorOf(store->startLiveSession(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->fetchVirtualBoothLink(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->fetchGalleryLink(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->sendGalleryEmailNow(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->fetchAnalytics(QStringLiteral("demo-ipad"))),
    };
    for (const auto& error : errors) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::unauthorized);
    }
    // Ending a session never fails.
    finish(store->endLiveSession(QStringLiteral("demo-ipad"), true));
    // The id list would change through a create, duplicate or delete that got out, the title check
    // below covers the settings save, and the outbox check shows that a save without a sign-in is
    // not queued as an offline one is.
    EXPECT_EQ(serviceEventIds(), before);
    EXPECT_NE(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("startTitle")).toString(), QStringLiteral("X"));
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

}  // namespace
