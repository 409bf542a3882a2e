// Event detail, station codes, surveys and delivery, media and assets,
// templates, the library and packs, and fonts, against the stand-in service.

#include "EventStoreFixture.h"

#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteCustomFont.h"
#include "Model/RemoteEvent.h"
#include "Model/RemoteTemplatePack.h"
#include "Model/SharingSurveyData.h"
#include "Service/RawUpload.h"
#include "Fixtures.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Reads a whole file for use as upload bytes. The open check has to be an EXPECT, because an
// ASSERT returns without a value and does not compile in a function that returns one. If the open
// fails the test is marked as failed and runs on with an empty array.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Adds to the signed-in fixture ways to look past the store's own answers: the number of files in
// the service's media folder, and the bytes and type that a returned address really delivers.
// SetUp runs again for each test, so service, token, client and store are fresh and no test builds
// on another.
class EventStoreContentTest : public EventStoreServiceTest {
protected:
    // Files the service keeps on disk; refused uploads must add none.
    int storedFiles() const {
        // Counts plain files directly inside the folder, without descending into subfolders. A
        // folder that does not exist yet gives an empty list and so 0, which is why tests can take
        // a starting count before any upload.
        return int(QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size());
    }

    // Fetches an address with a bare request that carries no token, and returns the content type
    // first and the body second. The HTTP status is not looked at, so callers compare type or body
    // to know that the right thing came back.
    std::pair<QByteArray, QByteArray> served(const QString& url) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        QCoro::waitFor(qCoro(reply).waitForFinished());
        // Deletion is only scheduled here and needs a later turn of the event loop, so the reply
        // can still be read below. The returned pair is built before the local network manager,
        // which owns the reply, is destroyed.
        reply->deleteLater();
        return {reply->rawHeader("Content-Type"), reply->readAll()};
    }

    // The fixed text of a refused raw upload.
    template <typename T>
    static QString uploadFailure(QCoro::Task<T>&& task) {
        // The task is moved through because a QCoro task cannot be copied. Only an APIError
        // becomes a value here; an exception of another type passes through to the test.
        const std::optional<APIError> error = apiErrorOf(std::move(task));
        if (!error) return QStringLiteral("(no error)");
        EXPECT_EQ(error->kind(), APIError::Kind::server);
        // Refused raw uploads are told apart from other service errors by having no code: the
        // emailed gallery link, for instance, reports invalid_recipient, while an upload carries
        // just its description.
        EXPECT_FALSE(error->code().has_value());
        return error->errorDescription();
    }
};

// Walks one store through its ways of reading an event: online with the device token, offline from
// the saved document, online with a station code, and finally with no sign-in at all. The order
// matters, since the first load provides what the offline step reads.
TEST_F(EventStoreContentTest, EventDetailFromTheDeviceOrTheStationPath) {
    const RemoteEvent detail = finish(store->fetchEventDetail(QStringLiteral("demo-360")));
    EXPECT_EQ(detail.id, QStringLiteral("demo-360"));

    // Offline, after one load and an offline edit: the saved document with the edit.
    service->stop();
    // finish rethrows whatever the task ends with, so getting past this line already shows that a
    // settings edit is accepted while the service is down.
    finish(store->updateEventSettings(QStringLiteral("demo-360"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Edited offline")}}));
    EXPECT_EQ(finish(store->fetchEventDetail(QStringLiteral("demo-360"))).name, QStringLiteral("Edited offline"));
    ASSERT_TRUE(service->restart());
    // The address is read again from the restarted service. The store must be replaced along with
    // the client, because its options hold a plain pointer to the client and this assignment
    // destroys the old one.
    client = std::make_unique<APIClient>(QUrl(service->apiBase()), fastTiming());
    store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});

    // A station reads its own event with its code; the id passed plays no part.
    const StationCodeInfo code = finish(store->createStationCode(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(code.code.has_value());
    ASSERT_TRUE(EventStore::setStationCode(*code.code));
    // The code was created while the device token was still present. Taking the token away now
    // leaves the station code as the one remaining sign-in for the next read.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    EXPECT_EQ(finish(store->fetchEventDetail(QStringLiteral("demo-360"))).id, QStringLiteral("demo-mirror"));

    EventStore::clearStationCode();
    // This event was loaded and saved earlier in the test, yet without token or code the call ends
    // as unauthorized instead of handing out the saved document.
    const std::optional<APIError> signedOut = apiErrorOf(store->fetchEventDetail(QStringLiteral("demo-360")));
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->kind(), APIError::Kind::unauthorized);
}

TEST_F(EventStoreContentTest, StationCodeRoundTrip) {
    // An event without a station code is a normal answer, with all members empty, and not an
    // error.
    const StationCodeInfo none = finish(store->fetchStationCode(QStringLiteral("demo-ipad")));
    EXPECT_EQ(none, StationCodeInfo());

    const StationCodeInfo created = finish(store->createStationCode(QStringLiteral("demo-ipad")));
    ASSERT_TRUE(created.code && created.display && created.url);
    EXPECT_EQ(finish(store->fetchStationCode(QStringLiteral("demo-ipad"))), created);
    const StationCodeInfo renewed = finish(store->createStationCode(QStringLiteral("demo-ipad")));
    EXPECT_NE(renewed.code, created.code) << "a new code replaces the old one";

    // The code signs a station in; once turned off it signs nothing in.
    ASSERT_TRUE(EventStore::setStationCode(*renewed.code));
    // The device token is still in the keyring here, but the empty id resolves to the event that
    // the code belongs to.
    EXPECT_EQ(finish(store->fetchEventDetail(QString())).id, QStringLiteral("demo-ipad"));
    // The code is put aside first so that the removal below is made as the signed-in device and
    // not as the station.
    EventStore::clearStationCode();
    EXPECT_EQ(finish(store->removeStationCode(QStringLiteral("demo-ipad"))), StationCodeInfo());
    // Storing a code succeeds even though the service has just turned it off, so a true result
    // says nothing about whether the service will accept it. That shows at the next request.
    ASSERT_TRUE(EventStore::setStationCode(*renewed.code));
    // The refusal stands although a valid device token is in the keyring: a stored code that fails
    // does not fall back to the device's own sign-in.
    const std::optional<APIError> refused = apiErrorOf(store->fetchEventDetail(QString()));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), APIError::Kind::unauthorized);

    // Records with only some members, and equality member by member.
    EXPECT_EQ(StationCodeInfo::fromJson(QJsonObject{{QStringLiteral("code"), QJsonValue::Null}}), StationCodeInfo());
    // A member that is absent reads the same as one that is null: both leave the optional empty.
    const StationCodeInfo onlyCode = StationCodeInfo::fromJson(QJsonObject{{QStringLiteral("code"), QStringLiteral("AB")}});
    EXPECT_EQ(onlyCode.code, QStringLiteral("AB"));
    EXPECT_FALSE(onlyCode.display || onlyCode.url);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping,
    // and the commas inside them would otherwise split the macro's arguments. The two values
    // differ in the last member alone, so an equality that skipped it would fail here.
    EXPECT_NE((StationCodeInfo{QStringLiteral("A"), std::nullopt, QStringLiteral("u1")}),
              (StationCodeInfo{QStringLiteral("A"), std::nullopt, QStringLiteral("u2")}));
}

TEST_F(EventStoreContentTest, SharingSurveyAndGalleryDelivery) {
    EXPECT_FALSE(finish(store->fetchSharingSurvey(QStringLiteral("demo-ipad"))).enabled);

    SharingSurveyData survey;
    survey.enabled = true;
    survey.questions.append({QStringLiteral("q1"), QStringLiteral("How did you hear about us?"), true,
                             {QStringLiteral("Friends"), QStringLiteral("Online")}, true});
    const SharingSurveyData saved = finish(store->updateSharingSurvey(QStringLiteral("demo-ipad"), survey));
    EXPECT_EQ(saved, survey);
    // No title was set before saving, and the answer must keep it absent instead of turning it
    // into an empty text.
    EXPECT_FALSE(saved.title.has_value());
    // The first comparison used the answer to the save; this separate read shows that the service
    // kept the survey.
    EXPECT_EQ(finish(store->fetchSharingSurvey(QStringLiteral("demo-ipad"))), survey);

    // There is no result to compare: the check is that finish does not throw.
    finish(store->emailGalleryLink(QStringLiteral("demo-ipad"), QStringLiteral("guest@example.com")));
    const std::optional<APIError> empty = apiErrorOf(store->emailGalleryLink(QStringLiteral("demo-ipad"), QString()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code(), QStringLiteral("invalid_recipient"));

    // Without a network a survey save fails and nothing is queued.
    service->stop();
    // Unlike an event settings edit, which completes offline, a survey save has to report the
    // failure to its caller, so nothing may remain in the outbox to be sent later.
    const std::optional<APIError> offline = apiErrorOf(store->updateSharingSurvey(QStringLiteral("demo-ipad"), survey));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), APIError::Kind::network);
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
}

TEST_F(EventStoreContentTest, AssetUploadsAndTheirRefusals) {
    // Checks below are relative to this count, so files that the demo service already holds do not
    // matter.
    const int before = storedFiles();
    const QByteArray image = Fixtures::demoCoverPng();
    const QString url = finish(store->uploadEventAsset(QStringLiteral("demo-ipad"), image, QStringLiteral("image/png"),
                                                       QStringLiteral("my logo (final).png")));
    EXPECT_TRUE(url.startsWith(service->origin() + QStringLiteral("/media/")));
    const auto [type, body] = served(url);
    EXPECT_EQ(type, "image/png");
    EXPECT_EQ(body, image);
    EXPECT_EQ(storedFiles(), before + 1);

    // A name with folders in it is kept as a plain name: one segment under
    // /media/, nothing outside the media folder.
    const QString flattened = finish(store->uploadEventAsset(QStringLiteral("demo-ipad"), image,
                                                             QStringLiteral("image/png"), QStringLiteral("../../etc/passwd")));
    // This has to be an ASSERT, because the next line cuts off exactly this prefix by its length
    // and would give a meaningless segment for any other address.
    ASSERT_TRUE(flattened.startsWith(service->origin() + QStringLiteral("/media/")));
    const QString segment = flattened.mid((service->origin() + QStringLiteral("/media/")).size());
    EXPECT_FALSE(segment.contains(QLatin1Char('/'))) << segment.toStdString();
    // With slashes turned into underscores, ../../etc/passwd becomes .._.._etc_passwd; without its
    // leading dots that is _.._etc_passwd. The service puts its own prefix and a hyphen in front,
    // which is why only the ending is compared.
    EXPECT_TRUE(segment.endsWith(QStringLiteral("-_.._etc_passwd"))) << segment.toStdString();
    EXPECT_EQ(served(flattened).second, image);
    EXPECT_EQ(storedFiles(), before + 2);

    // All rows are sent as image/png, the type that succeeded above, so the declared type cannot
    // be the cause of a refusal. The last row is 25 * 1024 * 1024 + 1 = 26,214,401 bytes, one more
    // than 25 MiB.
    const struct {
        const char* label;
        QByteArray bytes;
        std::optional<QString> name;
    } refusals[] = {
        {"empty file", QByteArray(), QStringLiteral("empty.png")},
        {"not an image or video", QByteArray("#!/bin/sh\necho hi\n"), QStringLiteral("run.sh")},
        {"over the size limit", QByteArray(25 * 1024 * 1024 + 1, '\x89'), std::nullopt},
    };
    for (const auto& c : refusals) {
        // The rows share one expectation, so the label is what identifies the failing row in the
        // output.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(uploadFailure(store->uploadEventAsset(QStringLiteral("demo-ipad"), c.bytes, QStringLiteral("image/png"), c.name)),
                  QStringLiteral("Couldn't upload that file."));
    }
    EXPECT_EQ(storedFiles(), before + 2) << "refused uploads store nothing";

    // The first send finds nobody, the second reaches the service.
    QTcpServer late;
    // Port 0 lets the system pick a free port. Closing the listener again leaves an address where
    // connections are refused, and it stays closed for the rest of the test.
    ASSERT_TRUE(late.listen(QHostAddress::LocalHost, 0));
    const quint16 port = late.serverPort();
    late.close();
    APIClient offline(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port)), fastTiming());
    EventStore offlineStore(EventStore::Options{.client = &offline, .uploadRetryDelay = std::chrono::milliseconds(10)});
    // apiErrorOf would not do here, because it catches APIError and this upload ends with a
    // TransportError. The flag checked in the handler separates a failed connection from a
    // cancelled request.
    try {
        finish(offlineStore.uploadEventAsset(QStringLiteral("demo-ipad"), image, QStringLiteral("image/png"), std::nullopt));
        ADD_FAILURE() << "nobody listens there";
    } catch (const TransportError& error) {
        EXPECT_FALSE(error.transport().cancelled);
    }
}

TEST_F(EventStoreContentTest, TemplateOperations) {
    // Keeps the order of the list, so the comparisons below check the position of new templates as
    // well as their presence.
    auto ids = [](const QList<RemoteTemplate>& list) {
        QStringList out;
        for (const RemoteTemplate& t : list) out.append(t.id);
        return out;
    };
    // The demo account has templates of its own; new ones come after them.
    const QStringList demoTemplates = ids(finish(store->fetchTemplates()));
    const QStringList demoFrames = ids(finish(store->fetchOverlayFrames(std::nullopt)));
    const QStringList demoGifFrames = ids(finish(store->fetchOverlayFrames(QStringLiteral("gif"))));
    const QStringList demoVideoFrames = ids(finish(store->fetchOverlayFrames(QStringLiteral("video"))));
    // The last argument decides where a template is listed. Without an overlay type it appears
    // among the templates; the next one, made with "gif", appears among the overlay frames and is
    // absent from the template list.
    const RemoteTemplate plain = finish(store->createTemplate(QStringLiteral("Plain"), 1200, 1800, std::nullopt,
                                                              std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(plain.width, 1200);
    RemoteTemplate frame = finish(store->createTemplate(QStringLiteral("GIF frame"), 1080, 1080, QStringLiteral("#000000"),
                                                        std::nullopt, QList<RemoteTemplateElement>{RemoteTemplateElement::newPhotoSlot(0, 0, 100, 100, 0)},
                                                        QStringLiteral("gif")));
    EXPECT_EQ(ids(finish(store->fetchTemplates())), demoTemplates + QStringList{plain.id});
    EXPECT_EQ(ids(finish(store->fetchOverlayFrames(std::nullopt))), demoFrames + QStringList{frame.id});
    EXPECT_EQ(ids(finish(store->fetchOverlayFrames(QStringLiteral("gif")))), demoGifFrames + QStringList{frame.id});
    // The new frame must be missing here: a type filters the frames, while no type returns frames
    // of every kind.
    EXPECT_EQ(ids(finish(store->fetchOverlayFrames(QStringLiteral("video")))), demoVideoFrames);

    frame.name = QStringLiteral("Renamed frame");
    EXPECT_EQ(finish(store->updateTemplate(frame)).name, QStringLiteral("Renamed frame"));
    EXPECT_EQ(finish(store->fetchTemplate(frame.id)).name, QStringLiteral("Renamed frame"));

    // The copy gets its own id and the name with " copy" added, and it keeps the elements and the
    // overlay type, so it is a GIF frame too.
    const RemoteTemplate copy = finish(store->duplicateTemplate(frame));
    EXPECT_NE(copy.id, frame.id);
    EXPECT_EQ(copy.name, QStringLiteral("Renamed frame copy"));
    EXPECT_EQ(copy.elements.size(), 1);
    EXPECT_EQ(copy.overlayType, QStringLiteral("gif"));

    // No event uses a template made just now.
    const QList<TemplateOutputEvent> sizes = finish(store->fetchTemplateOutputSizes(plain.id));
    EXPECT_TRUE(sizes.isEmpty());

    const TemplateUploadResult design = finish(store->uploadTemplateDesign(plain.id, Fixtures::demoCoverPng(), QStringLiteral("image/png"), true, false));
    EXPECT_TRUE(design.url.startsWith(service->origin()));
    EXPECT_TRUE(design.detectedSlots.isEmpty());
    // The same bytes were accepted as image/png just above, so the declared type alone causes this
    // refusal. An unknown template id gives the same text, which means callers cannot tell the two
    // cases apart from the message.
    EXPECT_EQ(uploadFailure(store->uploadTemplateDesign(plain.id, Fixtures::demoCoverPng(), QStringLiteral("video/mp4"), false, true)),
              QStringLiteral("Couldn't upload that design."));
    EXPECT_EQ(uploadFailure(store->uploadTemplateDesign(QStringLiteral("no-such"), Fixtures::demoCoverPng(), QStringLiteral("image/png"), false, false)),
              QStringLiteral("Couldn't upload that design."));

    finish(store->deleteTemplate(copy.id));
    const std::optional<APIError> gone = apiErrorOf(store->fetchTemplate(copy.id));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code(), QStringLiteral("not_found"));

    // A template read before comes from its saved copy offline; output sizes do not.
    service->stop();
    EXPECT_EQ(finish(store->fetchTemplate(frame.id)).name, QStringLiteral("Renamed frame"));
    // The sizes of this same template were fetched successfully while online, so the failure shows
    // that their result is not kept for offline use.
    const std::optional<APIError> offline = apiErrorOf(store->fetchTemplateOutputSizes(plain.id));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), APIError::Kind::network);
}

TEST_F(EventStoreContentTest, LibraryAndPacks) {
    const TemplateLibraryPage all = finish(store->fetchTemplateLibrary(QString(), QString(), std::nullopt));
    // The demo library fills more than two pages of 12.
    EXPECT_EQ(all.templates.size(), 12);
    ASSERT_TRUE(all.nextCursor.has_value());
    // Passing the cursor of one page asks for the next; the differing first ids show that the list
    // has moved on and not started over.
    const TemplateLibraryPage second = finish(store->fetchTemplateLibrary(QString(), QString(), all.nextCursor));
    EXPECT_EQ(second.templates.size(), 12);
    EXPECT_NE(second.templates.first().id, all.templates.first().id);
    EXPECT_EQ(finish(store->fetchTemplateLibrary(QStringLiteral("polaroid"), QString(), std::nullopt)).templates.size(), 1);
    EXPECT_EQ(finish(store->fetchTemplateLibrary(QString(), QStringLiteral("Party"), QStringLiteral(""))).templates.size(), 2);
    // The cursor is written by hand here and not taken from an earlier page. It lands near the end
    // of the library, so the page holds 2 entries instead of 12.
    EXPECT_EQ(finish(store->fetchTemplateLibrary(QString(), QString(), QStringLiteral("30"))).templates.size(), 2);

    // Using a library template creates one in the account under a new id. It can then be read like
    // any other template and still has the library's name.
    const RemoteTemplate own = finish(store->useLibraryTemplate(all.templates.first().id));
    EXPECT_NE(own.id, all.templates.first().id);
    EXPECT_EQ(finish(store->fetchTemplate(own.id)).name, all.templates.first().name);

    const QList<RemoteTemplatePack> packs = finish(store->fetchTemplatePacks());
    // An ASSERT, since the lines below take the first pack, and first() must not be called on an
    // empty list.
    ASSERT_EQ(packs.size(), 3);
    const RemoteTemplatePackDetail pack = finish(store->fetchTemplatePack(packs.first().id));
    EXPECT_EQ(pack.templates.size(), packs.first().templateCount);
    ASSERT_FALSE(pack.templates.isEmpty());

    // A pack used on an event: the account gets the template, the event lists it.
    const RemoteTemplate used = finish(store->useTemplatePack(pack.id, QStringLiteral("demo-ipad"), pack.templates.first().id));
    QStringList eventTemplates;
    // Asks the service directly instead of the store, so a change made only on the device would
    // not satisfy the check.
    for (const QJsonValue& t : serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("templates")).toArray())
        eventTemplates.append(t.toObject().value(QStringLiteral("id")).toString());
    EXPECT_TRUE(eventTemplates.contains(used.id));
    // This variant takes no event id: the template goes to the account alone.
    const RemoteTemplate single = finish(store->usePackTemplate(pack.id, pack.templates.last().id));
    EXPECT_EQ(finish(store->fetchTemplate(single.id)).name, pack.templates.last().name);

    // The id must belong to the pack that is named with it; one from outside that pack is answered
    // with not_found.
    const std::optional<APIError> foreign = apiErrorOf(store->useTemplatePack(pack.id, QStringLiteral("demo-ipad"), QStringLiteral("lib_two_up")));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->code(), QStringLiteral("not_found"));

    // No saved copies: offline the packs fail even after a success.
    service->stop();
    const std::optional<APIError> offline = apiErrorOf(store->fetchTemplatePacks());
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), APIError::Kind::network);
}

TEST_F(EventStoreContentTest, FontUploadedListedAndDeleted) {
    const QList<RemoteCustomFont> demo = finish(store->fetchFonts());
    ASSERT_EQ(demo.size(), 3);
    const auto [type, body] = served(demo.first().fileUrl);
    EXPECT_EQ(type, "font/ttf");
    EXPECT_FALSE(body.isEmpty());

    const int before = storedFiles();
    // The test depends on this font being installed on the machine. If it is missing, fileBytes
    // records the failure and returns no bytes, and the upload that follows is then refused like
    // the empty file in the table below.
    const QByteArray font = fileBytes(QStringLiteral("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"));
    const RemoteCustomFont uploaded = finish(store->uploadFont(font, QStringLiteral("My Font+Bold & Co.ttf")));
    // The extension is dropped from the name, while the space, plus sign and ampersand must
    // survive, although all three have special meanings in form and query encoding.
    EXPECT_EQ(uploaded.name, QStringLiteral("My Font+Bold & Co"));
    EXPECT_EQ(uploaded.format, QStringLiteral("truetype"));
    EXPECT_EQ(served(uploaded.fileUrl).second, font);
    EXPECT_EQ(finish(store->fetchFonts()).size(), 4);

    // The row with a path uses the font that was just accepted, so the name alone causes its
    // refusal. The oversized row is 5 * 1024 * 1024 + 1 = 5,242,881 bytes, one more than 5 MiB.
    const struct {
        const char* label;
        QByteArray bytes;
        QString name;
    } refusals[] = {
        {"empty file", QByteArray(), QStringLiteral("Empty.ttf")},
        {"path in the name", font, QStringLiteral("../fonts/Evil.ttf")},
        {"over the size limit", QByteArray(5 * 1024 * 1024 + 1, '\0'), QStringLiteral("Huge.ttf")},
        {"not a font", QByteArray("<html></html>"), QStringLiteral("Page.ttf")},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(uploadFailure(store->uploadFont(c.bytes, c.name)), QStringLiteral("Couldn't upload that font."));
    }
    EXPECT_EQ(storedFiles(), before + 1) << "refused uploads store nothing";

    finish(store->deleteFont(uploaded.id));
    // Back to the three demo fonts. This read also replaces the saved list, which held four after
    // the upload, and the offline check at the end relies on that.
    EXPECT_EQ(finish(store->fetchFonts()).size(), 3);
    // Deleting is not repeatable without notice: a second call for the same id reports a service
    // error.
    const std::optional<APIError> again = apiErrorOf(store->deleteFont(uploaded.id));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind(), APIError::Kind::server);

    // The list saved by the last success answers offline.
    service->stop();
    EXPECT_EQ(finish(store->fetchFonts()).size(), 3);
}

TEST_F(EventStoreContentTest, AttractScreensAndSignedOutCalls) {
    // The demo account's own design and the portrait design of its events.
    const QList<RemoteAttractScreen> screens = finish(store->fetchAttractScreens());
    ASSERT_EQ(screens.size(), 2);
    QStringList ids;
    for (const RemoteAttractScreen& screen : screens) ids.append(screen.id);
    EXPECT_TRUE(ids.contains(QStringLiteral("as_golden_hour")));
    EXPECT_TRUE(std::any_of(screens.begin(), screens.end(),
                            [](const RemoteAttractScreen& screen) { return screen.name == QLatin1String("Welcome"); }));

    // SetUp cleared any station code, so removing the token leaves no sign-in of either kind. The
    // service keeps running, which rules out network errors as the cause below.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    // The entries run one after another, each to its end. The attract screens were fetched
    // successfully just before, so a saved list must not hide the missing sign-in. Made-up ids and
    // a one-byte font are enough, because the expected result is unauthorized and not a complaint
    // about the input.
    const std::optional<APIError> errors[] = {
        apiErrorOf(store->fetchAttractScreens()),
        apiErrorOf(store->fetchStationCode(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->fetchSharingSurvey(QStringLiteral("demo-ipad"))),
        apiErrorOf(store->fetchTemplates()),
        apiErrorOf(store->uploadTemplateDesign(QStringLiteral("x"), Fixtures::demoCoverPng(), QStringLiteral("image/png"), false, false)),
        apiErrorOf(store->fetchTemplateLibrary(QString(), QString(), std::nullopt)),
        apiErrorOf(store->useTemplatePack(QStringLiteral("p"), QStringLiteral("e"), QStringLiteral("t"))),
        apiErrorOf(store->fetchFonts()),
        apiErrorOf(store->uploadFont(QByteArray("x"), QStringLiteral("x.ttf"))),
        apiErrorOf(store->uploadEventAsset(QStringLiteral("demo-ipad"), Fixtures::demoCoverPng(), QStringLiteral("image/png"), std::nullopt)),
    };
    for (const auto& error : errors) {
        // An empty entry means that the call went through. The ASSERT ends the test there, before
        // the error is dereferenced.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::unauthorized);
    }
}

}  // namespace
