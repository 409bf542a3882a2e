// The station settings sheet's model: the autosave against the stand-in
// service with the station's code (one save for a dragged slider, the
// refusals, what a save carries and writes back), the uploads of its image
// rows (the stand-in and a scripted peer), and its texts and layout rule.

#include "ScriptedHttpPeer.h"
#include "StationServiceFixture.h"

#include "Gallery/StationSettingsViewModel.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Service/APIError.h"
#include "UI/AssetUploadActions.h"
#include "UI/DeviceIdiom.h"

#include <QJsonDocument>

namespace {

const QString saveFailed = QStringLiteral("Couldn't save changes. Check the internet connection.");
const QString uploadFailed = QStringLiteral("Couldn't upload that image (PNG or JPEG, under 25 MB).");

class StationSettingsTest : public StationServiceTest {
protected:
    void SetUp() override {
        StationServiceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The event offers its station; the sheet must keep it so.
        ASSERT_EQ(service->send("PATCH", QStringLiteral("station/settings"),
                                R"({"sharingStationEnabled":true,"sharingStationName":"Lobby"})", code).status, 200);
        settings.apply(RemoteEvent::fromJson(serviceEvent(QStringLiteral("demo-ipad"))));
        ASSERT_TRUE(settings.sharingStationEnabled());
    }

    // A sheet on the live settings, shown, with its opening save (if any) done.
    std::unique_ptr<StationSettingsViewModel> openSheet(const QString& withCode) {
        auto sheet = std::make_unique<StationSettingsViewModel>(client.get(), timing);
        sheet->setCode(withCode);
        sheet->setSettings(&settings);
        sheet->appear();
        settle(*sheet);
        return sheet;
    }
    void settle(const StationSettingsViewModel& sheet) {
        runEventLoopFor(int(timing.autosaveDelay.count()) + 100);
        EXPECT_TRUE(waitUntil([&] { return !sheet.saving() && !sheet.saved(); }));
    }
    void armNextPatch(const QJsonObject& fault) {
        ASSERT_EQ(service->send("POST", QStringLiteral("/test/next-patch"), QJsonDocument(fault).toJson()).status, 200);
    }
    int saves() const { return requests(QStringLiteral("PATCH"), QStringLiteral("station/settings")); }
    QList<BoothServiceProcess::LoggedRequest> savesLogged() const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const auto& request : service->accessLog())
            if (request.method == QLatin1String("PATCH") && request.path == QLatin1String("/api/v1/station/settings"))
                found.append(request);
        return found;
    }

    StationSettingsTiming timing{.autosaveDelay = std::chrono::milliseconds(300),
                                 .savedDisplay = std::chrono::milliseconds(400)};
    BoothSettings settings;
};

}  // namespace

TEST_F(StationSettingsTest, ADraggedSliderGivesOneSaveThatReachesTheServiceAndTheLiveSettings) {
    const int before = saves();
    auto sheet = openSheet(code);
    EXPECT_TRUE(sheet->ready());
    EXPECT_TRUE(DeviceIdiom::macLightPalette());
    // The form read from the live settings differs from the defaults: saved back once.
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(sheet->logoSize(), double(settings.sharingStationLogoSize()));

    const int opened = saves();
    for (double value = 30; value <= 250; value += 5) {
        sheet->setLogoSize(value + 0.7);
        runEventLoopFor(10);
    }
    EXPECT_EQ(sheet->logoSizeText(), QStringLiteral("250 px")) << "the slider's value is truncated";
    ASSERT_TRUE(waitUntil([&] { return sheet->saved(); }));
    EXPECT_EQ(sheet->saveStatus(), QStringLiteral("Saved"));
    EXPECT_EQ(saves(), opened + 1);
    EXPECT_EQ(settings.sharingStationLogoSize(), 250);
    const QJsonObject stored = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_EQ(stored.value(QStringLiteral("sharingStationLogoSize")).toInteger(), 250);
    EXPECT_TRUE(stored.value(QStringLiteral("sharingStationEnabled")).toBool()) << "saving the look keeps the station on";
    // The whole body, all twelve keys.
    EXPECT_EQ(savesLogged().last().keys.size(), 12);
    ASSERT_TRUE(waitUntil([&] { return !sheet->saved(); }));
    EXPECT_EQ(sheet->saveStatus(), QString());

    sheet->disappear();
    EXPECT_FALSE(DeviceIdiom::macLightPalette());
}

TEST_F(StationSettingsTest, AFailedSaveShowsTheBannerKeepsTheEditAndTheNextSaveClearsIt) {
    auto sheet = openSheet(code);
    struct Case {
        const char* name;
        QJsonObject fault;
    };
    const QList<Case> cases = {
        {"500", {{"status", 500}, {"body", R"({"error":"down"})"}}},
        {"an answer that is no object", {{"status", 200}, {"body", "[1,2]"}}},
        {"401", {{"status", 401}, {"body", R"({"error":"Unauthorized","code":"unauthorized"})"}}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Hall %1").arg(++round);
        const std::optional<QString> liveBefore = settings.sharingStationName();
        armNextPatch(c.fault);
        sheet->setName(name);
        ASSERT_TRUE(waitUntil([&] { return sheet->hasError(); }));
        EXPECT_EQ(sheet->errorText(), saveFailed);
        EXPECT_FALSE(sheet->saving());
        EXPECT_EQ(sheet->nameText(), name) << "the form keeps the edit";
        EXPECT_EQ(settings.sharingStationName(), liveBefore) << "the live settings are unchanged";

        // The next edit: the banner goes when its save starts, and it goes through.
        sheet->setName(name + QStringLiteral("!"));
        ASSERT_TRUE(waitUntil([&] { return sheet->saving() || sheet->saved(); }));
        EXPECT_FALSE(sheet->hasError());
        ASSERT_TRUE(waitUntil([&] { return sheet->saved(); }));
        EXPECT_EQ(settings.sharingStationName(), std::optional<QString>(name + QStringLiteral("!")));
    }

    // A code the service does not know.
    auto stranger = openSheet(QStringLiteral("ZZZZZZZZ"));
    stranger->setDimPercent(10);
    ASSERT_TRUE(waitUntil([&] { return stranger->hasError(); }));
    EXPECT_EQ(stranger->errorText(), saveFailed);
    EXPECT_NE(settings.sharingStationDimPercent(), 10);
}

TEST_F(StationSettingsTest, HiddenRowsKeepTheirValuesAndARemovedLogoIsSentAsEmptyText) {
    auto sheet = openSheet(code);
    sheet->setHeaderMode(QStringLiteral("text"));
    EXPECT_FALSE(sheet->showsLogoRows());
    EXPECT_TRUE(sheet->showsNameRows());
    sheet->setHeaderMode(QStringLiteral("logo"));
    EXPECT_TRUE(sheet->showsLogoRows());
    EXPECT_FALSE(sheet->showsNameRows());
    sheet->setNameSize(44);   // a hidden row's value, still sent
    ASSERT_TRUE(waitUntil([&] { return sheet->saved(); }));
    QJsonObject stored = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_EQ(stored.value(QStringLiteral("sharingStationHeaderMode")).toString(), QStringLiteral("logo"));
    EXPECT_EQ(stored.value(QStringLiteral("sharingStationNameSize")).toInteger(), 44);

    settle(*sheet);
    awaitTask(sheet->logoActions()->remove()());
    EXPECT_EQ(sheet->form().sharingStationLogoUrl, std::optional<QString>(QString()));
    ASSERT_TRUE(waitUntil([&] { return settings.sharingStationLogoUrl() == std::optional<QString>(QString()); }));
    stored = serviceEvent(QStringLiteral("demo-ipad"));
    ASSERT_TRUE(stored.contains(QStringLiteral("sharingStationLogoUrl")));
    EXPECT_EQ(stored.value(QStringLiteral("sharingStationLogoUrl")).toString(), QString());
}

TEST_F(StationSettingsTest, ASaveStillPendingWhenTheSheetGoesRunsAndWritesTheLiveSettings) {
    auto sheet = openSheet(code);
    const int before = saves();
    const QString other = settings.sharingStationCaptureMode() == QLatin1String("original") ? QStringLiteral("branded")
                                                                                             : QStringLiteral("original");
    sheet->setCaptureMode(other);
    sheet.reset();   // "Done" at once
    ASSERT_TRUE(waitUntil([&] { return settings.sharingStationCaptureMode() == other; }));
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("sharingStationCaptureMode")).toString(), other);
}

TEST_F(StationSettingsTest, AnUploadIsOnePostWhoseAddressTheRowStores) {
    auto sheet = openSheet(code);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(QByteArray(30 * 1024 * 1024, '\0'));
    const int before = requests(QStringLiteral("POST"), QStringLiteral("station/upload-asset"));
    awaitTask(sheet->logoActions()->upload()(UploadBody(png), QStringLiteral("image/png"), QStringLiteral("logo.png")));
    EXPECT_EQ(requests(QStringLiteral("POST"), QStringLiteral("station/upload-asset")), before + 1);
    const QString url = sheet->logoUrl();
    EXPECT_TRUE(url.startsWith(service->origin())) << url.toStdString();
    ASSERT_TRUE(waitUntil([&] { return settings.sharingStationLogoUrl() == std::optional<QString>(url); }));
    EXPECT_EQ(service->send("GET", QUrl(url).path()).body.size(), png.size());

    // Not an image: the service's refusal, the sheet's sentence, the form unchanged.
    try {
        awaitTask(sheet->upload(QByteArray("hello"), QStringLiteral("image/png"), QString()));
        ADD_FAILURE() << "a refused upload succeeded";
    } catch (const APIError& error) {
        EXPECT_EQ(error.errorDescription(), uploadFailed);
    }
    EXPECT_EQ(sheet->logoUrl(), url);
}

TEST(StationSettingsUploads, AnswersWithoutAnAddressAreRefusedAndTheTransportsOwnFailureIsSaid) {
    struct Case {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        QString expected;   // empty: the transport's own description
    };
    const QList<Case> cases = {
        {"413", ScriptedHttpPeer::reply(413, R"({"error":"too big"})"), uploadFailed},
        {"200 without url", ScriptedHttpPeer::reply(200, R"({"ok":true})"), uploadFailed},
        {"200 with a url that is no text", ScriptedHttpPeer::reply(200, R"({"url":5})"), uploadFailed},
        {"200 not JSON", ScriptedHttpPeer::reply(200, "<html>fine</html>", "text/html"), uploadFailed},
        {"dropped", {ScriptedHttpPeer::Action::drop, {}, 0}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        QByteArray authorization;
        QByteArray contentType;
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
            ++asked;
            authorization = request.headers.value("authorization");
            contentType = request.headers.value("content-type");
            return c.answer;
        });
        APIClient peerClient(QUrl(peer.origin() + QStringLiteral("/api/v1")));
        StationSettingsViewModel sheet(&peerClient, StationSettingsTiming{});
        sheet.setCode(QStringLiteral("K7M2Q9XA"));
        std::optional<QString> message;
        try {
            awaitTask(sheet.upload(QByteArray("\xff\xd8\xff\xe0 jpeg"), QStringLiteral("image/jpeg"), QStringLiteral("a.jpg")));
        } catch (const APIError& error) {
            message = error.errorDescription();
        }
        ASSERT_TRUE(message.has_value());
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(message->isEmpty());
            EXPECT_NE(*message, uploadFailed);
        } else {
            EXPECT_EQ(*message, c.expected);
            EXPECT_EQ(asked, 1) << "one send";
            EXPECT_EQ(authorization, QByteArray("Bearer K7M2Q9XA"));
            EXPECT_EQ(contentType, QByteArray("image/jpeg"));
        }
        EXPECT_FALSE(message->contains(QStringLiteral("K7M2Q9XA")));
    }
}

TEST(StationSettingsViewModel, TheSubtitlePagesAndLayoutFollowTheirRules) {
    BoothSettings settings;
    StationSettingsViewModel sheet(nullptr, StationSettingsTiming{});
    sheet.setSettings(&settings);
    settings.setEventTitle(QString());
    EXPECT_EQ(sheet.stationTitle(), QStringLiteral("Sharing Station"));
    settings.setEventTitle(QStringLiteral("Gala"));
    EXPECT_EQ(sheet.stationTitle(), QStringLiteral("Gala"));
    EXPECT_EQ(sheet.namePlaceholder(), QStringLiteral("Gala"));
    settings.setSharingStationName(QString());
    EXPECT_EQ(sheet.stationTitle(), QString()) << "a name set, even empty, is the subtitle";
    settings.setSharingStationName(QStringLiteral("Lobby"));
    EXPECT_EQ(sheet.stationTitle(), QStringLiteral("Lobby"));

    EXPECT_EQ(sheet.page(), QStringLiteral("station"));
    EXPECT_EQ(sheet.pageTitle(), QStringLiteral("Sharing Station"));
    sheet.setPage(QStringLiteral("printing"));
    EXPECT_EQ(sheet.pageTitle(), QStringLiteral("Printing"));
    sheet.setPage(QStringLiteral("elsewhere"));
    EXPECT_EQ(sheet.page(), QStringLiteral("printing"));

    EXPECT_FALSE(StationSettingsViewModel::sideBySide(899.5));
    EXPECT_TRUE(StationSettingsViewModel::sideBySide(900));

    // Before it is shown, edits change the form but schedule nothing.
    EXPECT_FALSE(sheet.ready());
    sheet.setFont(QStringLiteral("system"));
    EXPECT_EQ(sheet.fontShown(), QStringLiteral("system"));
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(sheet.form().sharingStationNameFont, QStringLiteral("system"));
    SharingStationSettingsUpdate defaults;
    EXPECT_EQ(defaults.sharingStationNameFont, QStringLiteral("default"));
    sheet.setFont(QStringLiteral("default"));
    EXPECT_EQ(sheet.fontShown(), QStringLiteral("system")) << "the stored default shows as the system font";
}
