// The event sheets against the real stand-in service over HTTPS (demo
// account, request log): what a creation sends and what the list holds
// afterwards, the cover, the warning, the failures; the information edit;
// the booth-type choice; the client options. Answers the stand-in never gives
// come from a scripted peer.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "ScriptedHttpPeer.h"
#include "TestEnvironment.h"

#include "Core/UserDefaults.h"
#include "Core/UuidText.h"
#include "Model/ClientOptions.h"
#include "Operator/ChooseBoothTypeViewModel.h"
#include "Operator/CreateEventSheetModel.h"
#include "Operator/EditEventInfoSheetModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray pngPicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x3D, 0x9A, 0x8B));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The start of a HEIF still: its file-type box with the "heic" brand.
QByteArray heicPicture() {
    QByteArray box("\0\0\0\x18" "ftyp" "heic" "\0\0\0\0" "mif1" "heic", 24);
    return box + QByteArray(512, '\x5A');
}

class EventSheetsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        for (const char* key : {"com.vorquillane.events", "com.vorquillane.events.lastSyncedAt"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), timing);
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        awaitTask(store->syncFromServer());
        ASSERT_FALSE(store->events().isEmpty());
    }
    void TearDown() override {
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

    std::optional<BoothEvent> named(const QString& name) const {
        for (const BoothEvent& event : store->events())
            if (event.name == name) return event;
        return std::nullopt;
    }
    BoothEvent demo(const QString& name) const {
        const std::optional<BoothEvent> event = named(name);
        if (!event) ADD_FAILURE() << "no event " << name.toStdString();
        return event.value_or(BoothEvent());
    }
    QJsonObject document(const QString& serverID) const {
        return service->send("GET", QStringLiteral("device/events/") + serverID, {}, token)
            .json()
            .value(QStringLiteral("event"))
            .toObject();
    }
    // The last logged request of `method` to exactly `path` under the API.
    BoothServiceProcess::LoggedRequest lastRequest(const QString& method, const QString& path) const {
        const QList<BoothServiceProcess::LoggedRequest> log = service->accessLog();
        for (qsizetype i = log.size() - 1; i >= 0; --i)
            if (log.at(i).method == method && log.at(i).path == QStringLiteral("/api/v1/") + path) return log.at(i);
        ADD_FAILURE() << "no " << method.toStdString() << " " << path.toStdString();
        return {};
    }
    std::unique_ptr<CreateEventSheetModel> createSheet() {
        auto sheet = std::make_unique<CreateEventSheetModel>();
        sheet->setStore(store.get());
        return sheet;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
};

}  // namespace

TEST_F(EventSheetsServiceTest, ACreationSendsOnlyWhatTheFormHoldsAndTheListHasTheEventAfterwards) {
    auto sheet = createSheet();
    QSignalSpy closed(sheet.get(), &CreateEventSheetModel::close);
    sheet->setName(QStringLiteral("\t Spring Fair  "));
    sheet->setStartTime(QDateTime::currentDateTime());  // no day: no date, whatever the time
    sheet->setBoothType(QStringLiteral("DSLR"));
    awaitTask(sheet->createNow());

    EXPECT_EQ(sheet->error(), std::nullopt);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(sheet->created());
    EXPECT_FALSE(sheet->isSaving());
    const auto request = lastRequest("POST", "device/events");
    EXPECT_EQ(request.status, 200);
    EXPECT_EQ(request.keys, (QStringList{"boothType", "name"}));
    const std::optional<BoothEvent> listed = named(QStringLiteral("Spring Fair"));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->boothType, QStringLiteral("DSLR"));
    EXPECT_EQ(listed->eventDate, std::nullopt);

    // With a day in the future, a time and an event to copy from.
    auto second = createSheet();
    second->setName(QStringLiteral("Autumn Fair"));
    const QDate day = QDate::currentDate().addDays(30);
    second->setEventDate(day.startOfDay());
    second->setStartTime(QDateTime(QDate(2020, 1, 1), QTime(18, 30)));
    const BoothEvent source = demo(QStringLiteral("Demo: tablet booth"));
    EXPECT_TRUE(second->copyEnabled());
    second->toggleCopyMenu();
    EXPECT_TRUE(second->copyMenuOpen());
    second->chooseCopy(uuidText(source.id));
    EXPECT_FALSE(second->copyMenuOpen());
    EXPECT_EQ(second->copyLabel(), QStringLiteral("From: Demo: tablet booth"));
    awaitTask(second->createNow());
    EXPECT_EQ(lastRequest("POST", "device/events").keys,
              (QStringList{"boothType", "copyFromEventId", "eventDate", "name"}));
    const std::optional<BoothEvent> autumn = named(QStringLiteral("Autumn Fair"));
    ASSERT_TRUE(autumn.has_value());
    EXPECT_EQ(autumn->eventDate, QDateTime(day, QTime(18, 30)));
    EXPECT_EQ(autumn->captureModes, source.captureModes);
}

TEST_F(EventSheetsServiceTest, EventsWithoutAServiceIdCannotBeCopiedFromAndTheClearButtonForgetsTheChoice) {
    const BoothEvent local = store->addEvent(QStringLiteral("Only here"));
    auto sheet = createSheet();
    EXPECT_FALSE(sheet->canCopyFrom(uuidText(local.id)));
    sheet->chooseCopy(uuidText(local.id));
    EXPECT_FALSE(sheet->copyChosen());
    sheet->chooseCopy(uuidText(demo(QStringLiteral("Demo: DSLR booth")).id));
    EXPECT_TRUE(sheet->copyChosen());
    sheet->clearCopy();
    EXPECT_FALSE(sheet->copyChosen());
    EXPECT_FALSE(sheet->copyMenuOpen());
    EXPECT_EQ(sheet->copyLabel(), QStringLiteral("Copy settings"));
}

TEST_F(EventSheetsServiceTest, APastDateIsCreatedWithTheServicesWarningShownUntilContinue) {
    auto sheet = createSheet();
    QSignalSpy closed(sheet.get(), &CreateEventSheetModel::close);
    sheet->setName(QStringLiteral("Yesterday's party"));
    sheet->setEventDate(QDate::currentDate().addDays(-2).startOfDay());
    awaitTask(sheet->createNow());
    EXPECT_EQ(sheet->error(), std::nullopt);
    EXPECT_TRUE(sheet->created());
    EXPECT_FALSE(sheet->createdMessage().isEmpty());
    EXPECT_FALSE(sheet->createdMessage().contains(QStringLiteral("EVENT_DATE_PAST")));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(named(QStringLiteral("Yesterday's party")).has_value());
}

TEST_F(EventSheetsServiceTest, TheCoverGoesUpAfterTheCreationAndAFailedOneIsSaidButTheEventStays) {
    const struct {
        const char* name;
        QByteArray cover;
        const char* servedAs;  // nullptr: refused
    } cases[] = {
        {"PNG cover", pngPicture(), "image/png"},
        {"HEIC cover", heicPicture(), "image/heic"},
        {"Empty cover", QByteArray(), nullptr},
        {"Text cover", QByteArray("not a picture at all"), nullptr},
    };
    for (const auto& c : cases) {
        auto sheet = createSheet();
        QSignalSpy closed(sheet.get(), &CreateEventSheetModel::close);
        sheet->setName(QString::fromLatin1(c.name));
        sheet->setCoverData(c.cover);
        awaitTask(sheet->createNow());
        const std::optional<BoothEvent> event = named(QString::fromLatin1(c.name));
        ASSERT_TRUE(event.has_value()) << c.name;
        EXPECT_EQ(sheet->error(), std::nullopt) << c.name;
        const auto upload = lastRequest("POST", QStringLiteral("device/events/") + *event->serverID + "/cover");
        if (c.servedAs) {
            EXPECT_EQ(closed.count(), 1) << c.name;
            EXPECT_FALSE(sheet->created()) << c.name;
            ASSERT_TRUE(event->coverImageUrl.has_value()) << c.name;
            const auto served = service->send("GET", QUrl(*event->coverImageUrl).path(), {}, token);
            EXPECT_EQ(served.header("Content-Type"), QByteArray(c.servedAs)) << c.name;
            EXPECT_EQ(served.body, c.cover) << c.name;
        } else {
            EXPECT_GE(upload.status, 400) << c.name;
            EXPECT_EQ(closed.count(), 0) << c.name;
            EXPECT_EQ(sheet->createdMessage(), CreateEventSheetModel::coverFailedText()) << c.name;
            EXPECT_EQ(event->coverImageUrl, std::nullopt) << c.name;
        }
    }
}

TEST_F(EventSheetsServiceTest, AFailedCreationKeepsEveryEntryAndSaysWhy) {
    auto sheet = createSheet();
    sheet->setName(QStringLiteral("Offline fair"));
    sheet->setBoothType(QStringLiteral("Virtual"));
    sheet->setCoverData(pngPicture());

    // Signed out.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(sheet->createNow());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("You've been signed out. Please sign in again."));
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));

    // The service's own refusal.
    auto refused = createSheet();
    refused->setName(QStringLiteral("Bad type"));
    refused->setBoothType(QStringLiteral("Kiosk"));
    awaitTask(refused->createNow());
    EXPECT_FALSE(refused->errorText().isEmpty());
    EXPECT_NE(refused->errorText(), QStringLiteral("Something went wrong reading the server's response."));
    EXPECT_FALSE(named(QStringLiteral("Bad type")).has_value());

    // The service gone.
    const int before = int(store->events().size());
    service->stop();
    awaitTask(sheet->createNow());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    EXPECT_EQ(sheet->name(), QStringLiteral("Offline fair"));
    EXPECT_EQ(sheet->boothType(), QStringLiteral("Virtual"));
    EXPECT_TRUE(sheet->coverSelected());
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_TRUE(sheet->createEnabled());
    EXPECT_FALSE(sheet->created());
    EXPECT_EQ(int(store->events().size()), before);
}

TEST_F(EventSheetsServiceTest, ClosingTheSheetDoesNotStopTheCreationOrItsCover) {
    auto sheet = createSheet();
    sheet->setName(QStringLiteral("Left behind"));
    sheet->setCoverData(pngPicture());
    auto task = sheet->createNow();
    sheet.reset();
    awaitTask(std::move(task));
    const std::optional<BoothEvent> event = named(QStringLiteral("Left behind"));
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(event->coverImageUrl.has_value());
}

TEST_F(EventSheetsServiceTest, ANameOnlySaveKeepsTheDurationTheDateAndTheType) {
    BoothEvent event = demo(QStringLiteral("Demo: DSLR booth"));
    ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + *event.serverID,
                            R"({"durationHours": 8, "eventDate": "2031-06-14T16:30:00Z"})", token)
                  .status,
              200);
    awaitTask(store->syncFromServer());
    event = demo(QStringLiteral("Demo: DSLR booth"));
    ASSERT_EQ(event.durationHours, 8);

    EditEventInfoSheetModel sheet;
    QSignalSpy closed(&sheet, &EditEventInfoSheetModel::close);
    sheet.setStore(store.get());
    sheet.setEventId(uuidText(event.id));
    EXPECT_EQ(sheet.durationText(), QStringLiteral("8hrs"));
    sheet.setName(QStringLiteral("  DSLR at the fair\t"));
    awaitTask(sheet.save());
    EXPECT_EQ(sheet.error(), std::nullopt);
    EXPECT_EQ(closed.count(), 1);

    const QJsonObject saved = document(*event.serverID);
    EXPECT_EQ(saved.value("name").toString(), QStringLiteral("DSLR at the fair"));
    EXPECT_EQ(saved.value("durationHours").toInteger(), 8);
    EXPECT_EQ(saved.value("boothType").toString(), QStringLiteral("DSLR"));
    EXPECT_EQ(QDateTime::fromString(saved.value("eventDate").toString(), Qt::ISODate),
              QDateTime::fromString(QStringLiteral("2031-06-14T16:30:00Z"), Qt::ISODate));
    EXPECT_EQ(lastRequest("PATCH", QStringLiteral("device/events/") + *event.serverID).keys,
              (QStringList{"boothType", "durationHours", "eventDate", "name"}));
    EXPECT_EQ(demo(QStringLiteral("DSLR at the fair")).durationHours, 8);
}

TEST_F(EventSheetsServiceTest, AClearedDateIsClearedOnTheService) {
    BoothEvent event = demo(QStringLiteral("Demo: mirror booth"));
    ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + *event.serverID,
                            R"({"eventDate": "2031-06-14T16:30:00Z"})", token)
                  .status,
              200);
    awaitTask(store->syncFromServer());
    event = demo(QStringLiteral("Demo: mirror booth"));
    EditEventInfoSheetModel sheet;
    sheet.open(store.get(), event);
    sheet.editEventDate(QVariant());
    sheet.setDurationHours(5);
    awaitTask(sheet.save());
    EXPECT_EQ(sheet.error(), std::nullopt);
    const QJsonObject saved = document(*event.serverID);
    EXPECT_FALSE(saved.contains(QStringLiteral("eventDate")));
    EXPECT_EQ(saved.value("durationHours").toInteger(), 5);
    EXPECT_EQ(demo(QStringLiteral("Demo: mirror booth")).eventDate, std::nullopt);
}

TEST_F(EventSheetsServiceTest, AWarningKeepsTheEditSheetOpenUntilGotIt) {
    const BoothEvent event = demo(QStringLiteral("Demo: tablet booth"));
    EditEventInfoSheetModel sheet;
    QSignalSpy closed(&sheet, &EditEventInfoSheetModel::close);
    sheet.open(store.get(), event);
    sheet.setEventDate(QDate::currentDate().addDays(-3).startOfDay());
    sheet.setStartTime(std::nullopt);
    awaitTask(sheet.save());
    EXPECT_TRUE(sheet.hasWarning());
    EXPECT_FALSE(sheet.warningMessage().isEmpty());
    EXPECT_EQ(sheet.primaryTitle(), QStringLiteral("Got it"));
    EXPECT_TRUE(sheet.primaryEnabled());
    EXPECT_EQ(closed.count(), 0);

    const int patches = service->countRequests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/events/"));
    sheet.setName(QStringLiteral(""));
    EXPECT_TRUE(sheet.primaryEnabled());
    sheet.primaryAction();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(service->countRequests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/events/")), patches);
}

TEST_F(EventSheetsServiceTest, APastEventGetsItsOwnSentenceAndOtherFailuresTheirs) {
    EditEventInfoSheetModel sheet;
    sheet.open(store.get(), demo(QStringLiteral("Demo: past party")));
    sheet.setName(QStringLiteral("Renamed party"));
    awaitTask(sheet.save());
    EXPECT_EQ(sheet.errorText(), QStringLiteral("This event has already happened and can't be edited."));
    EXPECT_EQ(sheet.name(), QStringLiteral("Renamed party"));
    EXPECT_TRUE(sheet.primaryEnabled());
    EXPECT_EQ(sheet.primaryTitle(), QStringLiteral("Save Changes"));

    // An event the device made alone has nothing to save to.
    EditEventInfoSheetModel local;
    local.open(store.get(), store->addEvent(QStringLiteral("Only here")));
    const int before = int(service->accessLog().size());
    awaitTask(local.save());
    EXPECT_EQ(int(service->accessLog().size()), before);
    EXPECT_FALSE(local.isSaving());
    EXPECT_EQ(local.error(), std::nullopt);

    KeychainStore::remove(QStringLiteral("deviceToken"));
    EditEventInfoSheetModel signedOut;
    signedOut.open(store.get(), demo(QStringLiteral("Demo: tablet booth")));
    awaitTask(signedOut.save());
    EXPECT_EQ(signedOut.errorText(), QStringLiteral("You've been signed out. Please sign in again."));
}

TEST_F(EventSheetsServiceTest, TheBookingsChoiceStartsAtIPadAndGivesWayAfterTheSync) {
    const BoothEvent booking = demo(QStringLiteral("Demo: new booking"));
    ASSERT_TRUE(booking.needsBoothType.value_or(false));
    ChooseBoothTypeViewModel choice;
    choice.setStore(store.get());
    choice.setEventId(uuidText(booking.id));
    EXPECT_EQ(choice.boothType(), QStringLiteral("iPad"));
    EXPECT_EQ(choice.eventName(), booking.name);

    // Signed out: the sentence, the choice kept, nothing sent.
    choice.setBoothType(QStringLiteral("Mirror"));
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(choice.saveNow());
    EXPECT_EQ(choice.errorText(), QStringLiteral("You've been signed out. Please sign in again."));
    EXPECT_EQ(choice.boothType(), QStringLiteral("Mirror"));
    EXPECT_FALSE(choice.isSaving());
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));

    awaitTask(choice.saveNow());
    EXPECT_EQ(choice.error(), std::nullopt);
    EXPECT_EQ(lastRequest("POST", QStringLiteral("device/events/") + *booking.serverID + "/booth-type").keys,
              QStringList{"boothType"});
    const std::optional<BoothEvent> after = store->event(booking.id);
    ASSERT_TRUE(after.has_value());
    EXPECT_FALSE(after->needsBoothType.value_or(false));
    EXPECT_EQ(after->boothType, QStringLiteral("Mirror"));
}

TEST_F(EventSheetsServiceTest, TheTabletBoothHasItsLinkedClientAndThreeToChooseFrom) {
    const ClientOptions options =
        awaitTask(store->fetchClientOptions(*demo(QStringLiteral("Demo: tablet booth")).serverID));
    ASSERT_TRUE(options.linked.has_value());
    EXPECT_EQ(options.linked->name, QStringLiteral("Jordan Pike"));
    EXPECT_EQ(options.clients.size(), 3);
    const ClientOptions none = awaitTask(store->fetchClientOptions(*demo(QStringLiteral("Demo: DSLR booth")).serverID));
    EXPECT_FALSE(none.linked.has_value());
}

TEST(EventSheetsPeerTest, AnswersTheStandInNeverGivesReadAsTheirSentences) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    const struct {
        int status;
        QByteArray body;
        QByteArray contentType;
        QString text;
    } cases[] = {
        {200, R"({"event": {}})", "application/json", "Something went wrong reading the server's response."},
        {200, "<html>ok</html>", "text/html", "Something went wrong reading the server's response."},
        {500, "<html><body>Internal error</body></html>", "text/html", "Request failed (500)."},
        {422, R"({"error": "<b>Name</b> is too long.", "code": "invalid"})", "application/json",
         "<b>Name</b> is too long."},
    };
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), QStringLiteral("deviceToken")));
    for (const auto& c : cases) {
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(c.status, c.body, c.contentType);
        });
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(10);
        APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), timing);
        EventStore store(EventStore::Options{.client = &client});
        CreateEventSheetModel sheet;
        sheet.setStore(&store);
        sheet.setName(QStringLiteral("Gala"));
        awaitTask(sheet.createNow());
        EXPECT_EQ(sheet.errorText(), c.text) << c.body.constData();
        EXPECT_FALSE(sheet.created());
    }
    KeychainStore::remove(QStringLiteral("deviceToken"));
}
