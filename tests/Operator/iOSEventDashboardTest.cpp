// The compact home's texts and states: initials, greeting, the status cards
// (with the uploads departure: abandoned items count as failed, an all
// uploaded queue reads "All uploaded"), the relative time through ICU, the
// colour table, the translations, and against the stand-in service a real
// sync, a Downloads tap, a stopped service and a new event made from the
// sheet; the uploads card over a real queue file.

#include "AwaitTask.h"
#include "QuickClientTiming.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Core/AppPaths.h"
#include "Core/RelativeTimeText.h"
#include "Core/UuidText.h"
#include "Model/BoothMedia.h"
#include "Model/DeviceSettings.h"
#include "Operator/CompactHomeEventListModel.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventsListModel.h"
#include "Operator/iOSEventDashboardModel.h"
#include "Service/AuthService.h"
#include "Service/OfflineCache.h"
#include "Service/UploadQueue.h"
#include "UI/DeviceIdiom.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Builds a photo in the given status. The new id keeps items of one queue distinct, and the other
// fields are filled in so that the item can also be written to a queue file.
BoothMedia item(BoothMedia::Status status) {
    BoothMedia media;
    media.id = QUuid::createUuid();
    media.eventServerID = QStringLiteral("evt");
    media.mediaType = QStringLiteral("photo");
    media.fileExtension = QStringLiteral("jpg");
    media.capturedAt = QDateTime::currentDateTimeUtc();
    media.status = status;
    return media;
}

// The items keep the order of the statuses given, though the card's texts depend on how many there
// are of each.
QList<BoothMedia> queueOf(std::initializer_list<BoothMedia::Status> statuses) {
    QList<BoothMedia> items;
    for (BoothMedia::Status status : statuses) items.append(item(status));
    return items;
}

// Puts the device language back to English whatever a test did.
struct LanguageGuard {
    // The settings object is shared by the whole process. Doing this in a destructor makes it
    // happen even when a failed ASSERT leaves the test early.
    ~LanguageGuard() { DeviceSettings::shared().setLanguageCode(QStringLiteral("en")); }
};

using Status = BoothMedia::Status;

}  // namespace

TEST(iOSEventDashboard, InitialsTakeOneWholeGraphemeOfTheFirstTwoSpaceSeparatedPieces) {
    // The emoji is several code points joined into one grapheme, and cutting it would show a
    // different picture. Capitals are made after the cut, so "ß" grows to "SS" and two pieces can
    // give three letters. Runs of spaces count as one break, and a third name is ignored.
    const struct {
        std::optional<QString> name;
        QString initials;
    } cases[] = {
        {std::nullopt, QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QStringLiteral("  Ada   Lovelace  "), QStringLiteral("AL")},
        {QStringLiteral("ada lovelace"), QStringLiteral("AL")},
        {QStringLiteral("Mary Jane Watson"), QStringLiteral("MJ")},
        {QStringLiteral("Cher"), QStringLiteral("C")},
        {QStringLiteral("👩‍💻 dev"), QStringLiteral("👩‍💻D")},
        {QStringLiteral("ß x"), QStringLiteral("SSX")},
        // Only U+0020 splits: a tab or a no-break space is part of the piece.
        {QStringLiteral("ada\tlovelace"), QStringLiteral("A")},
        {QStringLiteral("ada\u00A0lovelace"), QStringLiteral("A")},
        {QStringLiteral("\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF"), QStringLiteral("\u05D3\u05DB")},
        {QString(10 * 1024, u'q'), QStringLiteral("Q")},
    };
    // The message shows at most 40 characters, so that the name of ten thousand letters does not
    // flood the log.
    for (const auto& c : cases)
        EXPECT_EQ(iOSEventDashboardModel::initials(c.name), c.initials) << c.name.value_or("<none>").left(40).toStdString();
}

TEST(iOSEventDashboard, TheGreetingFollowsTheDeviceLanguageAndSaysThereWithoutAName) {
    LanguageGuard guard;
    // The greeting word is translated but "there" is not. Each line-break character becomes one
    // space, so "\r\n" leaves two of them. Placeholder text inside a name must come out unchanged,
    // which would fail if the name were itself used as a format.
    const struct {
        const char* language;
        std::optional<QString> name;
        QString greeting;
    } cases[] = {
        {"en", std::nullopt, QStringLiteral("Hello, there")},
        {"fr", std::nullopt, QStringLiteral("Bonjour, there")},
        {"es", QStringLiteral("Ada"), QStringLiteral("Hola, Ada")},
        {"de", QStringLiteral("Ada"), QStringLiteral("Hello, Ada")},  // no table: English
        {"en", QString(), QStringLiteral("Hello, ")},                  // an empty name is used as it is
        {"en", QStringLiteral("Ada\nLovelace\r\nthe second"), QStringLiteral("Hello, Ada Lovelace  the second")},
        {"en", QStringLiteral("%@ %1"), QStringLiteral("Hello, %@ %1")},
    };
    for (const auto& c : cases) {
        // The greeting looks the language up when it is called, so the setting has to be made
        // first.
        DeviceSettings::shared().setLanguageCode(QString::fromLatin1(c.language));
        EXPECT_EQ(iOSEventDashboardModel::greeting(c.name), c.greeting) << c.language;
    }
}

TEST(iOSEventDashboard, TheUploadsCardCountsAbandonedWithFailedAndAFullyUploadedQueueReadsAllUploaded) {
    // The value is uploaded over total and the progress is their quotient, with 1.0 for an empty
    // queue. For the detail a failure outranks everything, then an upload under way, then waiting.
    // One abandoned, one failed and one uploaded give "1/3", "2 failed" and 1.0 / 3.
    const struct {
        QList<BoothMedia> items;
        QString value;
        QString detail;
        double progress;
    } cases[] = {
        {{}, QStringLiteral("All uploaded"), QStringLiteral("Nothing queued"), 1.0},
        {queueOf({Status::uploaded, Status::failed, Status::uploading, Status::pending}), QStringLiteral("1/4"),
         QStringLiteral("1 failed \u2022 tap Cancel All Uploads to clear"), 0.25},
        {queueOf({Status::uploaded, Status::uploaded}), QStringLiteral("2/2"), QStringLiteral("All uploaded"), 1.0},
        {queueOf({Status::abandoned}), QStringLiteral("0/1"),
         QStringLiteral("1 failed \u2022 tap Cancel All Uploads to clear"), 0.0},
        {queueOf({Status::abandoned, Status::failed, Status::uploaded}), QStringLiteral("1/3"),
         QStringLiteral("2 failed \u2022 tap Cancel All Uploads to clear"), 1.0 / 3},
        {queueOf({Status::uploading, Status::pending}), QStringLiteral("0/2"), QStringLiteral("Uploading\u2026"), 0.0},
        {queueOf({Status::pending, Status::uploaded}), QStringLiteral("1/2"), QStringLiteral("Waiting to upload"), 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iOSEventDashboardModel::uploadsValue(c.items), c.value);
        EXPECT_EQ(iOSEventDashboardModel::uploadsDetail(c.items), c.detail) << c.value.toStdString();
        EXPECT_DOUBLE_EQ(iOSEventDashboardModel::uploadsProgress(c.items), c.progress) << c.value.toStdString();
    }

    QList<BoothMedia> many;
    many.reserve(10000);
    // Every fourth index, from 0 to 9996, is uploaded, which makes 2500 of the 10000.
    for (int i = 0; i < 10000; ++i) many.append(item(i % 4 == 0 ? Status::uploaded : Status::pending));
    EXPECT_EQ(iOSEventDashboardModel::uploadsValue(many), QStringLiteral("2500/10000"));
    EXPECT_EQ(iOSEventDashboardModel::uploadsDetail(many), QStringLiteral("Waiting to upload"));
}

TEST(iOSEventDashboard, RelativeTimesAreICUsShortStyleInTheirLocaleAndTheFutureReadsAsNow) {
    // A fixed time keeps the expected texts independent of the clock of the machine that runs the
    // test.
    const QDateTime now = QDateTime(QDate(2026, 6, 14), QTime(12, 0), Qt::UTC);
    // The count is cut and not rounded: 2 hours 59 minutes stay at 2 hr., 15 days make 2 whole
    // weeks, and 400 days make 1 year. A time in the future is not counted in units at all.
    const struct {
        qint64 secondsAgo;
        const char* locale;
        QString text;
    } cases[] = {
        {300, "en_US", QStringLiteral("5 min. ago")},
        {300, "fr_FR", QStringLiteral("il y a 5\u00A0min")},
        {300, "es_ES", QStringLiteral("hace 5 min")},
        {59, "en_US", QStringLiteral("59 sec. ago")},
        {2 * 3600 + 59 * 60, "en_US", QStringLiteral("2 hr. ago")},  // the largest whole unit
        {86400, "en_US", QStringLiteral("1 day ago")},                  // numeric, not "yesterday"
        {15 * 86400, "en_US", QStringLiteral("2 wk. ago")},
        {400 * 86400, "en_US", QStringLiteral("1 yr. ago")},
        {0, "en_US", QStringLiteral("now")},
        {-3600, "en_US", QStringLiteral("now")},
    };
    for (const auto& c : cases) {
        // The offset is subtracted, so the row with -3600 lies one hour ahead of now.
        QString text = shortRelativeTimeText(now.addSecs(-c.secondsAgo), now, QString::fromLatin1(c.locale));
        // ICU's French text may use a narrow or a plain no-break space.
        text.replace(QChar(0x202F), QChar(0x00A0));
        EXPECT_EQ(text, c.text) << c.secondsAgo << " " << c.locale;
    }
    // An invalid time, as before a first sync, gives an empty text and leaves the wording to the
    // caller.
    EXPECT_EQ(shortRelativeTimeText(QDateTime(), now, QStringLiteral("en_US")), QString());
}

TEST(iOSEventDashboard, TheDownloadsCardFollowsTheStoresSyncState) {
    const QDateTime now = QDateTime(QDate(2026, 6, 14), QTime(12, 0), Qt::UTC);
    UploadQueue queue;
    AuthService auth(nullptr, nullptr);
    EventStore store;
    // The clock and the locale are passed in, so the relative times below do not depend on the
    // machine's time or language.
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth, .localeName = QStringLiteral("en_US"), .now = [now] { return now; }});
    model.setStore(&store);
    QSignalSpy changed(&model, &iOSEventDashboardModel::changed);

    QList<BoothEvent> twelve;
    for (int i = 0; i < 12; ++i) twelve.append(BoothEvent::make(QStringLiteral("Event %1").arg(i)));
    store.setEvents(twelve);
    // The store's fields are set by hand in place of a real sync. This lets each combination of
    // time, error and activity be tried without a service.
    store.setLastSyncedAt(std::nullopt);
    store.setSyncError(std::nullopt);
    EXPECT_GT(changed.count(), 0);
    // The value follows the activity and the error alone. A store that never synced therefore
    // still reads "Up to date", and just the detail tells that no sync has happened.
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Up to date"));
    EXPECT_EQ(model.downloadsDetail(), QStringLiteral("12 events \u2022 Not yet synced"));
    EXPECT_DOUBLE_EQ(model.downloadsProgress(), 1.0);

    store.setEvents({BoothEvent::make(QStringLiteral("One"))});
    store.setLastSyncedAt(now.addSecs(-300));
    store.setIsSyncing(true);
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Syncing\u2026"));
    // While a sync runs, the detail goes on showing the last finished one, here 300 seconds or 5
    // minutes ago. One event takes the singular.
    EXPECT_EQ(model.downloadsDetail(), QStringLiteral("1 event \u2022 Synced 5 min. ago"));
    // The half is a fixed mark for a running sync and not a measure of how much has arrived.
    EXPECT_DOUBLE_EQ(model.downloadsProgress(), 0.5);

    // A time ahead of the clock reads as now.
    store.setIsSyncing(false);
    store.setEvents({});
    store.setLastSyncedAt(now.addSecs(7200));
    // Zero takes the plural form, and the time two hours ahead is held at now.
    EXPECT_EQ(model.downloadsDetail(), QStringLiteral("0 events \u2022 Synced now"));
    EXPECT_EQ(model.eventCount(), 0);

    // The error is the whole detail, however long.
    const QString longError = QString(1024, u'x') + u'\n' + QString(1024, u'y');
    store.setSyncError(longError);
    // The error decides all three parts of the card at once. Its text is passed on whole, with the
    // line break and without the event count.
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Sync failed"));
    EXPECT_EQ(model.downloadsDetail(), longError);
    EXPECT_DOUBLE_EQ(model.downloadsProgress(), 0.0);
}

TEST(iOSEventDashboard, TilesTitlesAndRowsFollowTheDeviceSettingsAndTheStore) {
    LanguageGuard guard;
    UploadQueue queue;
    AuthService auth(nullptr, nullptr);
    // Without a name the account line falls back to "Signed in" and the initials to a question
    // mark, so any name kept from before has to be cleared first.
    auth.setAccountDisplayName(std::nullopt);
    EventStore store;
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth});
    // The tester watches the list for the rest of this test and aborts on the first broken rule of
    // Qt's item models. It is attached before the store, so the first filling is checked too.
    QAbstractItemModelTester tester(model.events(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStore(&store);
    EXPECT_EQ(model.accountLine(), QStringLiteral("Signed in"));
    EXPECT_EQ(model.accountInitials(), QStringLiteral("?"));

    DeviceSettings::shared().setMicEnabled(false);
    EXPECT_EQ(model.audioValue(), QStringLiteral("Off"));
    DeviceSettings::shared().setMicEnabled(true);
    EXPECT_EQ(model.audioValue(), QStringLiteral("On"));

    QSignalSpy changed(&model, &iOSEventDashboardModel::changed);
    DeviceSettings::shared().setLanguageCode(QStringLiteral("fr"));
    // The language was changed in the shared settings and not through the model, so this signal
    // shows that the model listens to them.
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(model.languageValue(), QStringLiteral("FR"));
    EXPECT_EQ(model.downloadsTitle(), QStringLiteral("Téléchargements"));
    EXPECT_EQ(model.uploadsTitle(), QStringLiteral("Envois et partages"));
    EXPECT_EQ(model.eventsHeading(), QStringLiteral("Vos événements"));
    EXPECT_EQ(model.cameraLabel(), QStringLiteral("Caméra"));
    // Titles and labels are translated, while values such as this one and the camera's stay in
    // English.
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Up to date"));
    EXPECT_EQ(model.cameraValue(), QStringLiteral("Front"));
    DeviceSettings::shared().setLanguageCode(QStringLiteral("de"));
    // The tile shows the chosen code even where no translation exists. The titles then fall back
    // to English.
    EXPECT_EQ(model.languageValue(), QStringLiteral("DE"));
    EXPECT_EQ(model.downloadsTitle(), QStringLiteral("Downloads"));

    BoothEvent none = BoothEvent::make(QStringLiteral("No modes"));
    // A new event starts with one capture mode, as the untouched second event shows below, so none
    // has to be made by clearing.
    none.captureModes.clear();
    BoothEvent one = BoothEvent::make(QStringLiteral("One\nmode"));
    BoothEvent three = BoothEvent::make(QStringLiteral("Three"));
    three.captureModes = {CaptureMode::photo, CaptureMode::gif, CaptureMode::video};
    store.setEvents({none, one, three});
    ASSERT_EQ(model.events()->rowCount(), 3);
    // Reads one role of a row as text, the way a delegate would receive it.
    const auto role = [&](int row, int r) { return model.events()->data(model.events()->index(row), r).toString(); };
    EXPECT_EQ(role(0, CompactHomeEventListModel::CaptureTypesRole), QStringLiteral("0 capture types"));
    EXPECT_EQ(role(1, CompactHomeEventListModel::CaptureTypesRole), QStringLiteral("1 capture type"));
    EXPECT_EQ(role(2, CompactHomeEventListModel::CaptureTypesRole), QStringLiteral("3 capture types"));
    // The id is given in the uuidText form, the same one that setOpenEvent and openDashboard are
    // called with in these tests.
    EXPECT_EQ(role(1, CompactHomeEventListModel::EventIDRole), uuidText(one.id));

    // A renamed event changes its row alone.
    QSignalSpy dataChanged(model.events(), &QAbstractItemModel::dataChanged);
    // A reset would make a view build all its rows anew, so it is watched along with the single
    // row's change.
    QSignalSpy reset(model.events(), &QAbstractItemModel::modelReset);
    three.name = QStringLiteral("Three, renamed");
    // The ids and their order are the same as before, so the new list is matched against the old
    // one and just row 2 is reported as changed.
    store.setEvents({none, one, three});
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged.at(0).at(0).toModelIndex().row(), 2);
}

TEST(iOSEventDashboard, ColoursComeFromThePaletteSwitchAsItStandsAtEachRead) {
    // Ink on a row is the one colour here that is the same in both palettes.
    const struct {
        iOSEventDashboardModel::ColorRole role;
        const char* light;
        const char* dark;
    } cases[] = {
        {iOSEventDashboardModel::ColorRole::page, "#f5f5f7", "#0a0a0b"},
        {iOSEventDashboardModel::ColorRole::strong, "#1d1d1f", "#ffffff"},
        {iOSEventDashboardModel::ColorRole::heading, "#1d1d1f", "#f5f5f6"},
        {iOSEventDashboardModel::ColorRole::muted, "#6e6e73", "#8f8f97"},
        {iOSEventDashboardModel::ColorRole::account, "#6e6e73", "#9a9aa2"},
        {iOSEventDashboardModel::ColorRole::panel, "#f3f3f3", "#141416"},
        {iOSEventDashboardModel::ColorRole::onStrong, "#ffffff", "#0a0a0b"},
        {iOSEventDashboardModel::ColorRole::rowInk, "#1d1d1f", "#1d1d1f"},
    };
    UploadQueue queue;
    AuthService auth(nullptr, nullptr);
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth});
    QSignalSpy changed(&model, &iOSEventDashboardModel::changed);
    // The palette switch belongs to the whole process, so its value is kept here and put back
    // after the loop.
    const bool before = DeviceIdiom::macLightPalette();
    for (const bool light : {true, false}) {
        DeviceIdiom::setMacLightPalette(light);
        // The model is not made anew between the two palettes, so a colour stored at its creation
        // would fail on the second round.
        for (const auto& c : cases)
            EXPECT_EQ(iOSEventDashboardModel::color(c.role).name(), QString::fromLatin1(light ? c.light : c.dark));
        EXPECT_EQ(model.pageColor().name(), QString::fromLatin1(light ? "#f5f5f7" : "#0a0a0b"));
    }
    DeviceIdiom::setMacLightPalette(before);
    // The reads above ask for the colours afresh and would pass without a signal. A bound view
    // needs to be told, so at least one notice is required.
    EXPECT_GE(changed.count(), 1);
}

TEST(iOSEventDashboard, SheetsOpenOneAtATimeAndTheActionSheetIsMadeForTheOpenEvent) {
    UploadQueue queue;
    AuthService auth(nullptr, nullptr);
    EventStore store;
    const BoothEvent event = BoothEvent::make(QStringLiteral("Gala"));
    store.setEvents({event});
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth});
    model.setStore(&store);
    EXPECT_EQ(model.actionSheet(), nullptr);
    model.setOpenEvent(uuidText(QUuid::createUuid()));  // not stored: no sheet
    EXPECT_EQ(model.actionSheet(), nullptr);
    // Setting the id of a stored event makes the action sheet's model, which the test then closes
    // through its own Close.
    model.setOpenEvent(uuidText(event.id));
    ASSERT_NE(model.actionSheet(), nullptr);
    // The sheet's Close clears the open event.
    model.actionSheet()->close();
    // Closing empties openEvent and takes the sheet model away with it, so a pointer fetched
    // earlier must not be used after this.
    EXPECT_EQ(model.openEvent(), QString());
    EXPECT_EQ(model.actionSheet(), nullptr);

    // One sheet at a time, told once per change of sheet.
    QSignalSpy sheetChanged(&model, &iOSEventDashboardModel::sheetChanged);
    model.setShowingCameraSettings(true);
    EXPECT_EQ(model.sheetSource(), QUrl(QStringLiteral("qrc:/Vorquillane/CameraTestView.qml")));
    model.setShowingLanguageSettings(true);   // under the camera sheet: nothing changes
    EXPECT_EQ(sheetChanged.count(), 1);
    // The language sheet was asked for while the camera sheet covered it. Its flag was kept, so it
    // comes up as soon as the camera sheet goes.
    model.setShowingCameraSettings(false);
    EXPECT_EQ(model.sheetSource(), QUrl(QStringLiteral("qrc:/Vorquillane/LanguageSettingsView.qml")));
    model.setOpenEvent(uuidText(event.id));
    // The language flag is still set here, so the event's sheet takes precedence over it.
    EXPECT_EQ(model.sheetSource(), QUrl(QStringLiteral("qrc:/Vorquillane/EventActionSheetView.qml")));
    // The sheet's QML receives the same object that actionSheet() returns, under the name "model".
    EXPECT_EQ(model.sheetProperties().value(QStringLiteral("model")).value<QObject*>(), model.actionSheet());
    // Three visible changes: to the camera, to the language and to the event sheet. The request
    // made under the camera sheet added none.
    EXPECT_EQ(sheetChanged.count(), 3);
    model.closeSheets();
    EXPECT_EQ(model.sheetSource(), QUrl());

    model.setShowingAccountMenu(true);
    // Signing out from the account menu has to close that menu as well.
    model.accountSignedOut();
    EXPECT_FALSE(model.showingAccountMenu());
    model.setShowingAudioSettings(true);
    // Two flags are set at once so that closeSheets is seen to clear the hidden request too.
    // Otherwise that sheet would appear after the shown one had closed.
    model.setShowingNewEvent(true);
    model.closeSheets();
    EXPECT_FALSE(model.showingAudioSettings());
    EXPECT_FALSE(model.showingNewEvent());
}

// --- against the stand-in service ---------------------------------------------

class iOSEventDashboardServiceTest : public SignedInStoreTest {
protected:
    // The offline cache and the saved display name lie outside the fixture and survive a test.
    // They are removed before the service starts, so that nothing from an earlier run can stand in
    // for an answer.
    void SetUp() override {
        QDir(OfflineCache::root()).removeRecursively();
        UserDefaults::standard().remove(QStringLiteral("accountDisplayName"));
        startSignedIn(BoothServiceProcess::Options{.demo = true, .tls = true});
    }
    // The same leftovers are removed again before the base class ends its part, so later tests do
    // not find this account's data.
    void TearDown() override {
        QDir(OfflineCache::root()).removeRecursively();
        UserDefaults::standard().remove(QStringLiteral("accountDisplayName"));
        SignedInStoreTest::TearDown();
    }
};

TEST_F(iOSEventDashboardServiceTest, ARealSyncATapAndAStoppedServiceShowInTheDownloadsCard) {
    UploadQueue queue;
    AuthService auth(nullptr, client.get());
    auth.signInRetryDelay = 10ms;
    // A real sign-in is needed here because the display name that the greeting and the initials
    // use is filled in by it.
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword()));
    // The lines below dereference the name, so the test must stop here if there is none.
    ASSERT_TRUE(auth.accountDisplayName().has_value());
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth, .localeName = QStringLiteral("en_US")});
    model.setStore(store.get());
    EXPECT_EQ(model.accountLine(), *auth.accountDisplayName());
    EXPECT_EQ(model.accountInitials(), iOSEventDashboardModel::initials(auth.accountDisplayName()));
    EXPECT_EQ(model.greeting(), QStringLiteral("Hello, ") + *auth.accountDisplayName());

    awaitTask(store->syncFromServer());
    ASSERT_FALSE(store->syncError()) << store->syncError()->toStdString();
    const qsizetype count = store->events().size();
    // More than one event is required because the expected text below has the plural, which a
    // single event would not get.
    ASSERT_GT(count, 1);
    EXPECT_EQ(model.downloadsDetail(), QStringLiteral("%1 events \u2022 Synced now").arg(count));
    EXPECT_EQ(model.events()->rowCount(), count);

    // A tap: "Syncing…" at once, "Up to date" when it ends.
    model.downloadsTapped();
    // This is read before the event loop turns again, so the tap itself must have marked the store
    // as syncing.
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Syncing\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSyncing(); }, 20000));
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Up to date"));

    // The service gone, and no saved answer to fall back on: the failure's own text.
    service->stop();
    QDir(OfflineCache::root()).removeRecursively();
    model.downloadsTapped();
    // Both conditions are waited for, since the end of a sync alone does not tell whether it
    // failed.
    ASSERT_TRUE(waitUntil([&] { return !store->isSyncing() && store->syncError(); }, 30000));
    EXPECT_EQ(model.downloadsValue(), QStringLiteral("Sync failed"));
    // The expected text is taken from the error type itself, so a change of its wording does not
    // break this test.
    EXPECT_EQ(model.downloadsDetail(), APIError::network({}).errorDescription());
    EXPECT_DOUBLE_EQ(model.downloadsProgress(), 0.0);
}

TEST_F(iOSEventDashboardServiceTest, TheNewEventSheetsChoicesMakeTheEventAndAskForItsDashboard) {
    UploadQueue queue;
    AuthService auth(nullptr, nullptr);
    iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth});
    model.setStore(store.get());
    QSignalSpy requested(&model, &iOSEventDashboardModel::dashboardRequested);

    // The second argument asks for the event to be started once its dashboard opens. It comes back
    // below as the signal's second value.
    const QString madeId = awaitTask(model.createNewEvent(QStringLiteral("Compact gala 85"), true));
    ASSERT_FALSE(madeId.isEmpty()) << model.newEventError().toStdString();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), madeId);
    EXPECT_TRUE(requested.at(0).at(1).toBool());
    EXPECT_TRUE(model.newEventError().isEmpty());
    // The returned id must lead to the event in the store, because the dashboard is looked up by
    // it.
    const std::optional<BoothEvent> made = store->event(QUuid::fromString(madeId));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("Compact gala 85"));
    EXPECT_EQ(made->boothType, QStringLiteral("DSLR"));  // a booth this computer starts

    // The service is asked directly, so an event kept just in the local store would not pass.
    const auto answer = service->send("GET", QStringLiteral("device/events"), {}, token);
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.contains("Compact gala 85"));

    // Offline: the failure is said, nothing opens.
    service->stop();
    const QString none = awaitTask(model.createNewEvent(QStringLiteral("Never made"), false));
    EXPECT_TRUE(none.isEmpty());
    // The one request is still that of the first event, so the failed creation sent none.
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(model.newEventError(), APIError::network({}).errorDescription());
}

TEST(iOSEventDashboardQueueFile, TheUploadsCardReadsARealQueueFileWithItemsInEveryStatus) {
    // The queue as the app left it: one item of each status.
    QJsonArray stored;
    for (Status status : {Status::pending, Status::uploading, Status::uploaded, Status::failed, Status::abandoned})
        stored.append(item(status).toJson());
    // Opening a file for writing does not create its directory, which may be missing on a fresh
    // profile.
    QDir().mkpath(AppPaths::applicationSupport());
    QFile file(UploadQueue::queueFileURL());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(stored).toJson());
    // Closing flushes the text to disk before the queue reads the file.
    file.close();

    {
        // The queue reads its file when it is made, so the file has to be complete by this line.
        UploadQueue queue;
        ASSERT_EQ(queue.items().size(), 5);
        AuthService auth(nullptr, nullptr);
        iOSEventDashboardModel model({.uploadQueue = &queue, .auth = &auth});
        // The one found uploading is waiting again after the reload.
        EXPECT_EQ(model.uploadsValue(), QStringLiteral("1/5"));
        // The two are the failed and the abandoned item. They outrank the items still waiting in
        // the choice of the text.
        EXPECT_EQ(model.uploadsDetail(), QStringLiteral("2 failed \u2022 tap Cancel All Uploads to clear"));
        EXPECT_DOUBLE_EQ(model.uploadsProgress(), 0.2);

        QSignalSpy changed(&model, &iOSEventDashboardModel::changed);
        queue.cancelAll();
        EXPECT_GT(changed.count(), 0);
        // The four items that were not uploaded are dropped and the uploaded one stays, which
        // turns 1/5 into 1/1.
        EXPECT_EQ(model.uploadsValue(), QStringLiteral("1/1"));
        EXPECT_EQ(model.uploadsDetail(), QStringLiteral("All uploaded"));
    }
    // The queue ended with the block above, so it no longer uses the file. A file left behind
    // would be loaded by the next queue made in this process.
    QFile::remove(UploadQueue::queueFileURL());
}

TEST(iOSEventDashboardMounting, TheEventsListOpensTheNewEventsDashboardAndAsksForItsStartOnce) {
    EventStore store;
    const BoothEvent event = BoothEvent::make(QStringLiteral("Made here"));
    store.setEvents({event});
    EventsListModel list;
    list.setStore(&store);
    EXPECT_FALSE(list.compactHome());  // the user default is off unless set

    list.openDashboard(uuidText(event.id), true);
    EXPECT_EQ(list.openPageName(), QStringLiteral("dashboard"));
    // Taking the wish also clears it: the first call gives true and the second false, so a
    // dashboard opened once cannot start its event twice.
    EXPECT_TRUE(list.takeStartOnOpen());
    EXPECT_FALSE(list.takeStartOnOpen());
    list.closeEvent();

    list.openDashboard(uuidText(event.id), false);
    // Opening without the wish must leave nothing to take, even right after an open that had it.
    EXPECT_FALSE(list.takeStartOnOpen());
    list.closeEvent();
    // An id the store does not hold opens nothing and starts nothing.
    list.openDashboard(uuidText(QUuid::createUuid()), true);
    // The unknown id is refused as a whole. A wish kept from it would start the next event that is
    // opened.
    EXPECT_EQ(list.openPageName(), QString());
    EXPECT_FALSE(list.takeStartOnOpen());

    UserDefaults::standard().setValue(QStringLiteral("compactHome"), true);
    // A new model is made to read the changed default, since the one above was built while it was
    // still unset.
    EXPECT_TRUE(EventsListModel().compactHome());
    // User defaults are stored outside the test, so the value is removed to bring back the unset
    // state checked at the start.
    UserDefaults::standard().remove(QStringLiteral("compactHome"));
}
