// The live gallery tab's model inside a real settings editor, against the
// stand-in service: its sections and switches, password protection turned
// on and off at the service, the send-now sentences, copying the link to the
// real clipboard, the storage texts, the empty-state picture upload, and
// the byte and date texts under several locales and time zones.

#include "SettingsTabFixture.h"

#include "Settings/EventLiveGallerySettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/MacNavItem.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLocale>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// Each call of openTab adds an editor and a tab model that the fixture owns, so one test can hold
// several tabs at once. Tests get raw pointers, which stay good while the vectors grow because the
// elements are heap objects behind unique_ptr. They end with TearDown or with a test's own
// tabs.clear().
class LiveGalleryTabTest : public SettingsTabTest {
protected:
    void TearDown() override {
        // The order matters: each tab model was given a raw pointer to its editor, and each editor
        // was opened on the base fixture's store. The tabs therefore go first, the editors next,
        // and the base clean-up comes last. Left to the destructor, both vectors would outlive the
        // base TearDown.
        tabs.clear();
        editors.clear();
        SettingsTabTest::TearDown();
    }

    // Builds an editor with the short test timing, opens it on the event, puts it on the live
    // gallery tab and shows it, and only then attaches a tab model. It doesn't wait for the load,
    // so a test that needs the service's values has to call ready() first.
    EventLiveGallerySettingsTabModel* openTab(const BoothEvent& event) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::liveGallery);
        editor->shown();
        tabs.push_back(std::make_unique<EventLiveGallerySettingsTabModel>());
        EventLiveGallerySettingsTabModel* tab = tabs.back().get();
        // The copied state is kept for 400 ms: long enough for a test to see it, and short enough
        // to wait for its end.
        tab->setTiming({.copiedShown = std::chrono::milliseconds(400)});
        tab->setEditor(editor);
        return tab;
    }
    // Tells only that the load has ended, not that it found anything: an event the service doesn't
    // have gets through here too. The result is false when the wait runs out, so callers assert on
    // it.
    static bool ready(EventLiveGallerySettingsTabModel* tab) {
        return waitUntil([tab] { return !tab->controller()->loading(); });
    }
    // The controller hands out its form by base type. The cast gives null for a form of another
    // kind, and callers use the result unchecked, so this is only for tabs opened on the live
    // gallery.
    static LiveGallerySettingsForm* form(EventLiveGallerySettingsTabModel* tab) {
        return dynamic_cast<LiveGallerySettingsForm*>(tab->controller()->form());
    }
    void patchEvent(const QString& id, const QJsonObject& fields) const {
        // Goes straight to the service, past the editor, to prepare an event before a tab loads
        // it. A failed ASSERT in a helper returns from the helper alone; the calling test runs on
        // with a failure recorded.
        ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + id, QJsonDocument(fields).toJson(), token).status,
                  200);
    }

    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventLiveGallerySettingsTabModel>> tabs;
};

TEST_F(LiveGalleryTabTest, OpensOnGalleryOptionsWithTheTwoSwitchedSections) {
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    EXPECT_EQ(tab->title(), "Gallery options");
    EXPECT_EQ(tab->description(), "");
    EXPECT_FALSE(tab->hasHeaderToggle());
    const QStringList ids{"Gallery Options", "Use Branding Settings", "Password Protection", "Empty State"};
    // An assertion rather than an expectation, because the loop below indexes four items.
    ASSERT_EQ(tab->navItemList().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tab->navItemList().at(i)->itemId(), ids[i]);
        // Only the two middle pages, branding at 1 and password at 2, carry a switch in the list.
        EXPECT_EQ(tab->navItemList().at(i)->hasToggle(), i == 1 || i == 2);
    }
    // An id that names no page leaves the selection where it was.
    tab->select("Nothing");
    EXPECT_EQ(tab->activeSubTitle(), "Gallery Options");
    tab->select("Empty State");
    EXPECT_EQ(tab->title(), "Empty State");
    EXPECT_EQ(tab->description(), "What guests see before any captures arrive.");
    EXPECT_EQ(patchCount("device/events/demo-ipad"), 0) << "a load saves nothing";
}

TEST_F(LiveGalleryTabTest, PasswordProtectionOffAndOnReachesTheServiceWithTwoSavesEach) {
    const QString path = QStringLiteral("device/events/demo-ipad");
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    tab->select("Password Protection");
    ASSERT_TRUE(tab->passwordOn()) << "the demo gallery has a password";
    EXPECT_EQ(tab->passcodeText(), "villa2026");

    // Item 2 is the password page, as the order checked in the first test shows.
    tab->navItemList().at(2)->flip();  // off
    EXPECT_FALSE(tab->passwordOn());
    ASSERT_TRUE(waitUntil([&] { return patchCount(path) == 2; }));
    // Runs on for 400 ms after the second save so that a third one, if the switch caused it, would
    // be counted below.
    runEventLoopFor(400);
    EXPECT_EQ(patchCount(path), 2) << "one save at once, one after the pause";
    for (const auto& patch : patches(path)) EXPECT_TRUE(patch.keys.contains("passcode")) << "sent as null";
    // The service is read only once the controller has finished saving; the patch count alone says
    // that the requests went out.
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->saving(); }));
    EXPECT_FALSE(serviceEvent("demo-ipad").contains("passcode")) << "protection is off at the service";
    // The rows are inert while off.
    tab->setPasscode("ignored while off");
    EXPECT_FALSE(tab->passwordOn());

    // The page header's switch acts on the selected page, here Password Protection, and the switch
    // in the list has to follow it.
    tab->setHeaderToggle(true);
    EXPECT_TRUE(tab->navItemList().at(2)->isOn());
    EXPECT_EQ(tab->passcodeText(), "");
    ASSERT_TRUE(waitUntil([&] { return patchCount(path) == 4; }));
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->saving(); }));
    // Off and empty are different states at the service: off has no passcode key, while on without
    // a password holds an empty string.
    EXPECT_EQ(serviceEvent("demo-ipad").value("passcode"), QJsonValue("")) << "on with an empty password";

    tab->setPasscode("<b>secret</b>");
    tab->setPasscode("");  // emptied: stays on
    EXPECT_TRUE(tab->passwordOn());
    tab->setPasswordHint("hint");
    tab->setPasswordHint("");
    // The hint differs from the password. Emptying the password keeps an empty string, because
    // that string is what keeps protection on; emptying the hint takes the value away altogether.
    EXPECT_FALSE(form(tab)->value().galleryPasswordHint.has_value());
}

TEST_F(LiveGalleryTabTest, SendNowSentences) {
    struct Case {
        const char* name;
        const char* id;
        const char* typedEmail;  // typed just before the press (nullptr: none)
        QString expected;
    };
    const Case cases[] = {
        {"no client address", "demo-ipad", nullptr, "Add the client's e-mail address first."},
        {"an address typed just before", "demo-dslr", "client@example.com", "Sent to client@example.com."},
        {"gallery e-mail switched off", "demo-video", "client@example.com", "That email is disabled in Manage Emails."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away any address the event came with, so that the outcome depends only on what the
        // case types.
        patchEvent(QString::fromLatin1(c.id), {{"clientEmail", ""}});
        EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QString::fromLatin1(c.id), QStringLiteral("iPad")));
        ASSERT_TRUE(ready(tab));
        if (c.typedEmail) tab->controller()->setField("clientEmail", QString::fromLatin1(c.typedEmail));
        tab->sendGalleryEmail();
        // The flag and the button title must change within the call itself, before the event loop
        // runs again.
        EXPECT_TRUE(tab->sendingGalleryEmail());
        EXPECT_EQ(tab->sendButtonTitle(), QString::fromUtf8("Sending\u2026"));
        ASSERT_TRUE(waitUntil([&] { return !tab->sendingGalleryEmail(); }));
        EXPECT_EQ(tab->galleryEmailResultText(), c.expected);
        EXPECT_EQ(tab->sendButtonTitle(), "Send gallery email now");
    }
}

TEST_F(LiveGalleryTabTest, SendNowSavesTheTypedAddressOnceInPlaceOfItsAutosave) {
    const QString path = QStringLiteral("device/events/demo-dslr");
    patchEvent(QStringLiteral("demo-dslr"), {{"clientEmail", ""}});
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-dslr"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    // Read after the preparing PATCH and the load, so the counts below cover only what this test's
    // edits send.
    const int saves = patchCount(path);
    tab->controller()->setField("clientEmail", QStringLiteral("client@example.com"));
    // Makes sure there is a pending autosave for the press to replace; without it the next check
    // would pass for nothing.
    ASSERT_TRUE(tab->controller()->autosaveArmed());
    tab->sendGalleryEmail();
    EXPECT_FALSE(tab->controller()->autosaveArmed()) << "the save going out is the edit's";
    ASSERT_TRUE(waitUntil([&] { return !tab->sendingGalleryEmail(); }));
    EXPECT_EQ(tab->galleryEmailResultText(), "Sent to client@example.com.");
    // Past the pause the edit would have waited for: still one save.
    runEventLoopFor(700);
    EXPECT_EQ(patchCount(path), saves + 1);
    // The address went out in one PATCH and the mail in one POST, so neither request was doubled
    // by the press.
    EXPECT_EQ(service->countRequests("POST", "/api/v1/device/events/demo-dslr/send-gallery-email"), 1);
    EXPECT_EQ(serviceEvent("demo-dslr").value("clientEmail"), QJsonValue("client@example.com"));

    // A later edit arms its own autosave as before.
    tab->controller()->setField("clientEmail", QStringLiteral("other@example.com"));
    ASSERT_TRUE(waitUntil([&] { return patchCount(path) == saves + 2; }));
}

TEST_F(LiveGalleryTabTest, SendNowAfterAFailedSaveSaysItCouldNotSend) {
    // The service refuses changes to this past event, so the save that comes before the sending
    // fails.
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-past"), QStringLiteral("DSLR")));
    ASSERT_TRUE(ready(tab));
    tab->controller()->setField("clientEmail", QStringLiteral("client@example.com"));
    tab->sendGalleryEmail();
    ASSERT_TRUE(waitUntil([&] { return !tab->sendingGalleryEmail(); }));
    EXPECT_EQ(tab->galleryEmailResultText(), QString::fromUtf8("Couldn't send \u2014 try again."));
    // Sending depends on the save: once that is refused, the mail request isn't even tried.
    EXPECT_EQ(service->countRequests("POST", "/api/v1/device/events/demo-past/send-gallery-email"), 0);
}

TEST_F(LiveGalleryTabTest, CopyLinkPutsTheLinkOnTheClipboardForAWhile) {
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    // A known text beforehand, so that the later comparison proves that the copy replaced it.
    QGuiApplication::clipboard()->setText("before");
    tab->copy();
    EXPECT_TRUE(tab->copying());
    // Copying and copied are separate states: the first is set as soon as the button is pressed,
    // the second only when the link has arrived. Both the title and the copying flag are back to
    // normal once the shown interval is over.
    ASSERT_TRUE(waitUntil([&] { return tab->copiedLink(); }));
    EXPECT_EQ(tab->copyButtonTitle(), "Live gallery link copied");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), service->origin() + "/gallery/demo-ipad");
    ASSERT_TRUE(waitUntil([&] { return !tab->copying(); }));
    EXPECT_EQ(tab->copyButtonTitle(), "Copy live gallery link");

    // A failure leaves the clipboard alone.
    QGuiApplication::clipboard()->setText("kept");
    // The tab loads for an event the service doesn't know, so it is the request for the link that
    // fails.
    EventLiveGallerySettingsTabModel* missing = openTab(eventFor(QStringLiteral("no-such-event"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(missing));
    missing->copy();
    ASSERT_TRUE(waitUntil([&] { return !missing->copying(); }));
    EXPECT_FALSE(missing->copiedLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(LiveGalleryTabTest, StorageTexts) {
    BoothEvent local = eventFor(QString(), QStringLiteral("iPad"));
    // Without a service id the values under test come from setLoadedValue below, not from the
    // service.
    local.serverID.reset();
    EventLiveGallerySettingsTabModel* tab = openTab(local);
    // The sentences contain dates, which depend on both the default locale and the local time
    // zone. Both are fixed here, and tzset makes the C library read the changed TZ.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    qputenv("TZ", "UTC");
    tzset();
    struct Case {
        const char* name;
        qint64 count, bytes, days;
        std::optional<QString> expires, deleted;
        bool deletedShown;
        QString figures, sentence;
    };
    // The first case divides 1536 by 1024 for 1.5 KB. In the third, both an expiry and a deletion
    // date are present and the deletion decides. The last has a date without a time, which appears
    // unchanged in the sentence, and a negative size, which is shown in plain bytes.
    const Case cases[] = {
        {"live", 12, 1536, 30, QStringLiteral("2025-06-01T18:30:00Z"), std::nullopt, false, "12 · 1.5 KB",
         QString::fromUtf8("Your plan keeps this gallery for 30 days after the event \u2014 it will be deleted on June 1, 2025.")},
        {"no expiry", 0, 0, 0, std::nullopt, std::nullopt, false, "0 · 0 B", "This gallery doesn't expire."},
        {"deleted wins", 3, 3, 0, QStringLiteral("2025-06-01T18:30:00Z"), QStringLiteral("2025-05-01T10:00:00.000Z"), true, "",
         "This gallery's media was deleted on May 1, 2025, 0 days after the event, once your plan's storage retention passed."},
        {"huge and negative", std::numeric_limits<qint64>::max(), -5, 7, QStringLiteral("2025-06-01"), std::nullopt, false,
         "9223372036854775807 · -5 B",
         QString::fromUtf8("Your plan keeps this gallery for 7 days after the event \u2014 it will be deleted on 2025-06-01.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveGallerySettingsUpdate b;
        b.mediaCount = c.count;
        b.mediaBytes = c.bytes;
        b.galleryRetentionDays = c.days;
        b.galleryExpiresAt = c.expires;
        b.galleryDeletedAt = c.deleted;
        form(tab)->setLoadedValue(b);
        EXPECT_EQ(tab->storageDeleted(), c.deletedShown);
        // A deleted gallery is checked by its one sentence only; its case leaves the figures empty
        // because they aren't compared.
        if (c.deletedShown) {
            EXPECT_EQ(tab->deletedText(), c.sentence);
        } else {
            EXPECT_EQ(tab->mediaStoredText() + QString::fromUtf8(" · ") + tab->storageUsedText(), c.figures);
            EXPECT_EQ(tab->expiryText(), c.sentence);
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The unit is chosen before rounding: 1048575 is still below 1 MB, so it is divided by 1024 and
// rounds to 1024.0 KB. GB is the largest unit, which is why the greatest qint64 becomes
// 8589934592.0 GB.
TEST(LiveGalleryFormats, BytesInPowersOf1024WithOneDecimalWhateverTheLocale) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},          {1023, "1023 B"},         {1024, "1.0 KB"},     {1536, "1.5 KB"},
        {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},   {1073741824, "1.0 GB"}, {-5, "-5 B"},
        {std::numeric_limits<qint64>::max(), "8589934592.0 GB"},
    };
    // German writes a decimal comma. Qt's default locale and the C library's are both switched, so
    // the expected point has to hold whichever of them a formatter might consult.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases) EXPECT_EQ(EventLiveGallerySettingsTabModel::formatBytes(c.bytes), c.text) << c.bytes;
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

// The same instant can fall on different days: 18:30 UTC on June 1 is 11:30 that day in Los
// Angeles but 3:30 on June 2 in Tokyo. An offset in the input counts too: 03:00+09:00 on June 1 is
// 18:00 UTC on May 31.
TEST(LiveGalleryFormats, DatesInTheLongStyleOfTheLocaleAndTheLocalZone) {
    const QByteArray oldTz = qgetenv("TZ");
    const struct {
        const char* locale;
        const char* zone;
        const char* input;
        QString expected;
    } cases[] = {
        {"en_US", "America/Los_Angeles", "2025-06-01T18:30:00.000Z", "June 1, 2025"},
        {"en_US", "Asia/Tokyo", "2025-06-01T18:30:00Z", "June 2, 2025"},
        {"de_DE", "Europe/Berlin", "2025-06-01T23:30:00Z", "2. Juni 2025"},
        {"de_DE", "America/New_York", "2025-06-01T23:30:00Z", "1. Juni 2025"},
        {"ja_JP", "Asia/Tokyo", "2025-06-01T18:30:00Z", QString::fromUtf8("2025年6月2日")},
        {"ja_JP", "America/Los_Angeles", "2025-06-01T03:00:00+09:00", QString::fromUtf8("2025年5月31日")},
        // Not an internet date-time: shown as it came.
        {"en_US", "UTC", "2025-06-01", "2025-06-01"},
        {"en_US", "UTC", "", ""},
        {"en_US", "UTC", "<b>soon</b>", "<b>soon</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " " + c.input);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // The zone is changed for the whole process, so each round sets it anew and calls tzset
        // before formatting.
        qputenv("TZ", c.zone);
        tzset();
        EXPECT_EQ(EventLiveGallerySettingsTabModel::formatDate(QString::fromLatin1(c.input)), c.expected);
    }
    QLocale::setDefault(QLocale::c());
    // An unset variable reads as an empty array, and is then removed again rather than left behind
    // as an empty one.
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(LiveGalleryTabTest, AnUploadedPictureIsSavedAtOnceAndOnlyWebAddressesAreShown) {
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    EXPECT_EQ(tab->uploadBarText(), "Upload JPG or PNG");

    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The image writer needs an open device, and the format has to be named because a buffer has
    // no file suffix to tell it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    tab->pickEmptyStateImage(png, "image/png");
    EXPECT_TRUE(tab->uploadingEmptyStateImage());
    EXPECT_EQ(tab->uploadBarText(), QString::fromUtf8("Uploading\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !tab->uploadingEmptyStateImage(); }));
    const QString url = form(tab)->value().galleryEmptyStateImageUrl.value_or(QString());
    // The address is one given out by the service, which shows that the form holds the stored
    // picture and not the local data.
    ASSERT_TRUE(url.startsWith(service->origin()));
    EXPECT_EQ(tab->emptyStateImageSource(), url);
    ASSERT_GE(patchCount("device/events/demo-ipad"), 1) << "saved without waiting for the pause";
    EXPECT_TRUE(patches("device/events/demo-ipad").first().keys.contains("galleryEmptyStateImageUrl"));
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->saving(); }));
    EXPECT_EQ(serviceEvent("demo-ipad").value("galleryEmptyStateImageUrl").toString(), url);
    const auto uploads = service->countRequests("POST", "/api/v1/device/events/demo-ipad/upload-asset");
    EXPECT_EQ(uploads, 1);

    const struct {
        const char* stored;
        bool shown;
    } addresses[] = {{"file:///etc/passwd", false}, {"ftp://x/y.png", false}, {"not a url", false},
                     {"HTTPS://example.com/a.png", true}, {"http://example.com/b.jpg", true}};
    for (const auto& a : addresses) {
        SCOPED_TRACE(a.stored);
        tab->controller()->setField("galleryEmptyStateImageUrl", QString::fromLatin1(a.stored));
        EXPECT_EQ(tab->showsUnknownImage(), !a.shown);
    }
    tab->setEmptyStateText("Soon");
    tab->setEmptyStateText("");
    EXPECT_FALSE(form(tab)->value().galleryEmptyStateText.has_value());
}

TEST_F(LiveGalleryTabTest, AnUploadRunsOnWhenTheTabGoes) {
    EventLiveGallerySettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    // Taken while the model still exists. The controller is used after the model has gone, which
    // works because the editor stays alive in the fixture.
    SettingsTabController* controller = tab->controller();
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    tab->pickEmptyStateImage(jpeg, "image/jpeg");
    // Destroys the model while its upload is still under way. The save and the new address below
    // can then only come from work that doesn't depend on the model.
    tabs.clear();  // the view and its model go
    ASSERT_TRUE(waitUntil([&] { return patchCount("device/events/demo-ipad") >= 1; }));
    const QString url = dynamic_cast<LiveGallerySettingsForm*>(controller->form())->value().galleryEmptyStateImageUrl.value_or("");
    EXPECT_FALSE(url.isEmpty());
}

}  // namespace
