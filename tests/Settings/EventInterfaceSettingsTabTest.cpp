// The interface tab's model inside a real settings editor, against the
// stand-in service over HTTPS: sections by booth type, the header switches'
// two saves, dates sent in UTC from the local day and time, the rows' rules
// (durations, disclaimer, standby message, resets, button rows, virtual page
// conversions), uploads of real files and removals that reach the service as
// null, and values from outside the offered lists going back unchanged.

#include "DebugLogLines.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "SettingsTabFixture.h"
#include "TestMovies.h"

#include "Media/FontLibrary.h"
#include "Service/APIError.h"
#include "Settings/EventInterfaceSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/MacNavItem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <ctime>

namespace {

// The process's local time zone set to `zone` for one scope.
class ScopedZone {
public:
    // The old value is read in the initialisers, before the body overwrites it. m_had is kept as
    // well because qgetenv() returns an empty array both for an unset variable and for an empty
    // one.
    explicit ScopedZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has already read; tzset() makes it read the changed
        // variable.
        tzset();
    }
    // Puts back exactly what was there: the old value if the variable was set, otherwise no
    // variable at all. Scopes must end in reverse order, as local objects do.
    ~ScopedZone() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        // Needed here too, or the C library would stay on the scope's zone after the variable is
        // restored.
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Encodes a real 8 by 8 picture, so the service gets valid image data. Different colours give
// different file contents, which lets one test upload files that are not the same.
QByteArray smallPng(QColor colour = Qt::red) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test opens one or more settings editors at the interface tab, each with its own model. The
// fixture owns both and hands out plain pointers that stay valid until TearDown(). Edits go in
// through the model, and the outcome is read from its body, from the service's document and from
// the number of patches.
class InterfaceTabTest : public SettingsTabTest {
protected:
    // The order matters: the models point at the editors, and the editors were opened on the base
    // fixture's store. Each is destroyed before the thing it uses.
    void TearDown() override {
        tabs.clear();
        editors.clear();
        SettingsTabTest::TearDown();
    }

    // An editor open on `event` at its interface tab, shown (so the tab
    // loads), and the tab's model on it.
    EventInterfaceSettingsTabModel* openTab(const BoothEvent& event, bool show = true) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        // The vector holds owning pointers, so opening another tab may move those pointers but not
        // the editors, and pointers handed out earlier stay good.
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        // The tab is chosen before the editor is shown, so that showing it loads the interface
        // tab.
        editor->selectTab(SettingsTab::interface);
        if (show) editor->shown();
        tabs.push_back(std::make_unique<EventInterfaceSettingsTabModel>());
        // The model gets its editor last, once the editor is open; the tests reach the loading and
        // saving state through the model's controller().
        tabs.back()->setEditor(editor);
        return tabs.back().get();
    }
    EventInterfaceSettingsTabModel* openLoaded(const QString& serverID, const QString& boothType,
                                               QSet<CaptureMode> modes = {CaptureMode::photo}) {
        // The event's capture modes are set before the editor opens on it, because the rows for
        // the button labels follow them.
        BoothEvent event = eventFor(serverID, boothType);
        event.captureModes = std::move(modes);
        EventInterfaceSettingsTabModel* tab = openTab(event);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a timeout the test therefore goes on with a tab that is still loading.
        EXPECT_TRUE(waitUntil([tab] { return !tab->controller()->loading(); }));
        // The early load may still be on its way; let it land first.
        waitUntil([this] { return false; }, 50);
        return tab;
    }
    // The service ID is removed, so a tab on this event has no document to load or save. Tests use
    // it when only the model's own rules matter.
    static BoothEvent localEvent(const QString& boothType) {
        BoothEvent event = eventFor(QString(), boothType);
        event.serverID.reset();
        return event;
    }
    // Waits until the tab's patches of `id` reach `count` and stay there a
    // pause longer than the autosave's.
    bool settlesAt(const QString& id, int count) {
        const QString path = QStringLiteral("device/events/") + id;
        // Waits for at least `count`, then checks for exactly `count` after the pause, so one
        // patch too many fails as well as one too few. The count is the total for the event, not
        // the number since the last call. With 0 this wait ends at once and the check is that
        // nothing arrives during the pause.
        if (!waitUntil([&] { return patchCount(path) >= count; })) return false;
        // A condition that stays false turns the wait into a plain pause of 600 ms with the event
        // loop running, so a late autosave can still go out.
        waitUntil([] { return false; }, 600);
        return patchCount(path) == count;
    }
    // Changes the event's document directly, past the editor. Call it before opening the tab, so
    // that the load brings the values in, and before taking a baseline of patches. A null value
    // removes the key.
    void patchDocument(const QString& id, const QJsonObject& fields) {
        const auto response = service->send("PATCH", QStringLiteral("device/events/") + id,
                                            QJsonDocument(fields).toJson(QJsonDocument::Compact), token);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(response.status, 200) << response.body.toStdString();
    }
    // The bytes and the type are taken by value so that they live in the coroutine while it waits
    // for the service; a reference could dangle by then. `actions` is a plain pointer, so its
    // owner must stay alive until the upload ends.
    static QCoro::Task<void> runUpload(AssetUploadActions* actions, QByteArray bytes, QString mime) {
        co_await actions->upload()(UploadBody(std::move(bytes)), std::move(mime), QStringLiteral("picture.png"));
    }
    // The failure text of an upload, empty when it succeeded.
    static QString uploadFailure(AssetUploadActions* actions, QByteArray bytes, QString mime = QStringLiteral("image/png")) {
        try {
            // An error thrown inside the upload comes out of awaitTask(). An APIError becomes its
            // text; any other exception is not caught here and fails the test.
            awaitTask(runUpload(actions, std::move(bytes), std::move(mime)));
        } catch (const APIError& error) {
            return error.errorDescription();
        }
        return {};
    }

    // Declared before the tabs, so that even without TearDown() the tabs, which point at the
    // editors, would be destroyed first.
    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventInterfaceSettingsTabModel>> tabs;
};

TEST_F(InterfaceTabTest, SectionsAndTheirSwitchesFollowTheBoothType) {
    const struct {
        const char* boothType;
        QStringList ids;
        const char* navDescription;
    } cases[] = {
        {"Virtual", {"Header", "Background", "Full Screen", "Start Button", "Disclaimer"}, "What guests see on the web page."},
        {"iPad",
         {"Screen Orientation", "Attract Screen", "Start Screen", "Digital Host", "Standby Screen", "Event Auto Start",
          "Disclaimer", "Hands-Free Mode", "Lock PIN"},
         "What guests see on the booth screen."},
        {"DSLR",
         {"Screen Orientation", "Attract Screen", "Start Screen", "Digital Host", "Standby Screen", "Event Auto Start",
          "Disclaimer", "Lock PIN"},
         "What guests see on the booth screen."},
        {"Mirror",
         {"Screen Orientation", "Attract Screen", "Start Screen", "Digital Host", "Standby Screen", "Event Auto Start",
          "Disclaimer", "Lock PIN"},
         "What guests see on the booth screen."},
        {"360", {"Attract Screen", "Start Screen", "Disclaimer", "Lock PIN"}, "What guests see on the booth screen."},
        // Exact texts: these are "any other" booth type.
        {"ipad",
         {"Attract Screen", "Start Screen", "Digital Host", "Standby Screen", "Event Auto Start", "Disclaimer", "Lock PIN"},
         "What guests see on the booth screen."},
        {"virtual",
         {"Attract Screen", "Start Screen", "Digital Host", "Standby Screen", "Event Auto Start", "Disclaimer", "Lock PIN"},
         "What guests see on the booth screen."},
    };
    // The sections that have an on/off switch. The list covers all booth types, so a section is
    // checked against it wherever it appears.
    const QStringList switched = {"Standby Screen", "Event Auto Start", "Disclaimer", "Hands-Free Mode"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType);
        // A local event is enough, since the sections depend on the booth type alone. Each case
        // opens its own editor.
        EventInterfaceSettingsTabModel* tab = openTab(localEvent(QString::fromLatin1(c.boothType)));
        EXPECT_EQ(tab->subSectionIds(), c.ids);
        EXPECT_EQ(tab->navDescription(), QString::fromUtf8(c.navDescription));
        // ASSERT, because the loop below indexes the navigation items by the expected IDs and
        // would run past a shorter list.
        ASSERT_EQ(tab->navItemList().size(), c.ids.size());
        for (qsizetype i = 0; i < c.ids.size(); ++i) {
            const MacNavItem* item = tab->navItemList().at(i);
            EXPECT_EQ(item->itemId(), c.ids[i]);
            // The ID and the title differ for one section: the virtual booth's "Header" is shown
            // as "Start Screen", so code must select by ID.
            EXPECT_EQ(item->title(), c.ids[i] == QLatin1String("Header") ? QStringLiteral("Start Screen") : c.ids[i]);
            EXPECT_EQ(item->hasToggle(), switched.contains(c.ids[i])) << c.ids[i].toStdString();
            tab->select(c.ids[i]);
            EXPECT_EQ(tab->activeSubId(), c.ids[i]);
            // The switch in the section's header must agree with the one in its navigation row,
            // checked above for the same ID.
            EXPECT_EQ(tab->hasHeaderToggle(), switched.contains(c.ids[i]));
        }
    }
}

TEST_F(InterfaceTabTest, TheEffectiveSelectionFallsBackWithoutRewritingTheEditor) {
    EventInterfaceSettingsTabModel* tab = openTab(localEvent(QStringLiteral("Virtual")));
    EventSettingsViewModel* editor = tab->editor();
    // The editor keeps its own names for the sections, such as "attractScreen", apart from the IDs
    // that the tab shows. This one is valid but not offered for a virtual booth, so the tab falls
    // back to its first section.
    editor->setInterfaceSub(QStringLiteral("attractScreen"));
    EXPECT_EQ(tab->activeSubId(), QStringLiteral("Header"));
    EXPECT_EQ(tab->activeTitle(), QStringLiteral("Start Screen"));
    EXPECT_EQ(tab->activeDescription(), QStringLiteral("The first thing guests see: logo, title and subtitle."));
    EXPECT_EQ(editor->interfaceSub(), QStringLiteral("attractScreen")) << "the fallback is not written back";

    // Ids that no offered section carries change nothing.
    for (const char* id : {"Attract Screen", "Lock PIN", "header", "virtualFullScreen", ""}) {
        // The list has sections of other booth types, an ID in the wrong case and one of the
        // editor's own names; select() takes none of them.
        tab->select(QString::fromLatin1(id));
        EXPECT_EQ(editor->interfaceSub(), QStringLiteral("attractScreen")) << id;
    }
    tab->select(QStringLiteral("Full Screen"));
    // select() translates the offered ID "Full Screen" into the editor's name for it, and
    // content() reports that same name.
    EXPECT_EQ(editor->interfaceSub(), QStringLiteral("virtualFullScreen"));
    EXPECT_EQ(tab->content(), QStringLiteral("virtualFullScreen"));

    // Row spacing of the section column.
    EventInterfaceSettingsTabModel* ipad = openTab(localEvent(QStringLiteral("iPad")));
    const struct {
        const char* id;
        double spacing;
    } spacings[] = {{"Start Screen", 22}, {"Digital Host", 24}, {"Lock PIN", 20}, {"Event Auto Start", 20}};
    for (const auto& s : spacings) {
        ipad->select(QString::fromLatin1(s.id));
        // The spacing belongs to the selected section and changes with each select().
        EXPECT_EQ(ipad->contentSpacing(), s.spacing) << s.id;
    }
}

TEST_F(InterfaceTabTest, AHeaderSwitchSavesTwiceAndABurstOfEditsOnce) {
    const QString path = QStringLiteral("device/events/demo-dslr");
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-dslr"), QStringLiteral("DSLR"));
    // Sets the baseline for the running totals below: 0 after the load, then 2, 4 and 5.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-dslr"), 0)) << "a load sends nothing";

    tab->select(QStringLiteral("Standby Screen"));
    // The switch must start off; otherwise turning it on would not be a change and the two saves
    // below would prove nothing.
    ASSERT_FALSE(tab->headerToggleOn());
    tab->setHeaderToggle(true);
    // The switch saves immediately, and the changed field also arms the autosave as any other edit
    // does. Both PATCHes are expected.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-dslr"), 2)) << "once at once, once by the autosave";
    EXPECT_TRUE(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("standbyScreenEnabled")).toBool());
    // The navigation row's switch is the same field.
    const MacNavItem* standby = tab->navItemList().at(tab->subSectionIds().indexOf(QStringLiteral("Standby Screen")));
    EXPECT_TRUE(standby->isOn());

    // The disclaimer's row switch also saves at once.
    MacNavItem* disclaimer = tab->navItemList().at(tab->subSectionIds().indexOf(QStringLiteral("Disclaimer")));
    // The stored state is read and then compared with its opposite, so the test does not depend on
    // what the demo event has.
    const bool wasOn = tab->body().disclaimerEnabled;
    EXPECT_EQ(disclaimer->isOn(), wasOn);
    disclaimer->flip();
    // Two more patches on top of the two above: the row's switch takes the same double path as the
    // header's.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-dslr"), 4));
    EXPECT_EQ(tab->body().disclaimerEnabled, !wasOn);
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("disclaimerEnabled")).toBool(), !wasOn);

    for (const char* title : {"W", "We", "Wel", "Welc", "Welcome"})
        tab->setField(QStringLiteral("startTitle"), QString::fromLatin1(title));
    // The five titles are set without the event loop running in between, so a single autosave
    // carries the last one, and the total goes from 4 to 5.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-dslr"), 5)) << "five quick edits, one save";
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("startTitle")).toString(), QStringLiteral("Welcome"));
    // Compares the number of keys sent with the size of the body: a save sends every field, not
    // just the changed title.
    EXPECT_EQ(patches(path).last().keys.size(), tab->body().toJson().size()) << "the whole body";

    // The tile already selected, or the duration already set: no edit.
    tab->setOrientation(tab->body().screenOrientation);
    // The duration is passed as text, in minutes, the way the pop-up's options carry it.
    tab->setDuration(QString::number(tab->body().eventAutoStartDurationMinutes));
    // The total is still 5, so setting a value that is already there does not even arm the
    // autosave.
    EXPECT_TRUE(settlesAt(QStringLiteral("demo-dslr"), 5));
}

TEST_F(InterfaceTabTest, APickedDayGoesOutInUtcAtOnceAndSurvivesLeavingTheTab) {
    const struct {
        const char* zone;
        QDate day;
        std::optional<QTime> time;
        const char* sent;
    } cases[] = {
        {"Asia/Kolkata", QDate(2026, 6, 14), std::nullopt, "2026-06-13T18:30:00Z"},
        {"Europe/Berlin", QDate(2026, 6, 14), std::nullopt, "2026-06-13T22:00:00Z"},
        {"Europe/Berlin", QDate(2025, 6, 1), QTime(17, 30), "2025-06-01T15:30:00Z"},
        {"Asia/Kolkata", QDate(2025, 12, 31), QTime(23, 45), "2025-12-31T18:15:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // Comes before the tab is opened and lasts for the round, since both reading and writing
        // the date use the local zone.
        ScopedZone zone(c.zone);
        // No date stored: the fields start empty.
        patchDocument(QStringLiteral("demo-mirror"), {{QStringLiteral("eventDate"), QJsonValue::Null}});
        // Counted after the date was cleared above, so that PATCH is in the baseline and one more
        // is expected.
        const int expected = patchCount(QStringLiteral("device/events/demo-mirror")) + 1;
        EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-mirror"), QStringLiteral("Mirror"));
        EXPECT_TRUE(tab->eventDay().isNull());
        // The time is picked before the day and has to be remembered until the day comes, as a
        // time alone writes nothing. The year 2000 is ignored; just the time of day is used.
        if (c.time) tab->pickTime(QDateTime(QDate(2000, 1, 1), *c.time, Qt::LocalTime));
        tab->pickDay(QDateTime(c.day, QTime(0, 0), Qt::LocalTime));
        // The date in UTC can be the day before. Midnight on 14 June in Kolkata, 5:30 ahead, is
        // 18:30Z on the 13th; 23:45 there on 31 December is 18:15Z on the same day. Berlin in June
        // is two hours ahead, so 17:30 becomes 15:30Z.
        EXPECT_EQ(tab->body().eventDate.value_or(QString()), QString::fromLatin1(c.sent));
        // Leaving the tab sends the armed edit at once.
        tab->editor()->selectTab(SettingsTab::info);
        // Exactly one PATCH: leaving sends the waiting edit and must also disarm the autosave, or
        // a second one would follow within the pause.
        ASSERT_TRUE(settlesAt(QStringLiteral("demo-mirror"), expected));
        EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("eventDate")).toString(),
                  QString::fromLatin1(c.sent));
    }
}

TEST_F(InterfaceTabTest, AnUnreadableEventDateReadsAsNoneAndGoesBackAsItCame) {
    ScopedZone zone("Europe/Berlin");
    // One text is no date at all; the other has the shape of a date but a month 13 and a day 40.
    for (const char* stored : {"garbage", "2025-13-40"}) {
        SCOPED_TRACE(stored);
        patchDocument(QStringLiteral("demo-ipad"), {{QStringLiteral("eventDate"), QString::fromLatin1(stored)}});
        EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"), QStringLiteral("iPad"));
        EXPECT_FALSE(tab->eventDay().isValid());
        EXPECT_FALSE(tab->eventTime().isValid());
        // A time without a day writes nothing.
        tab->pickTime(QDateTime(QDate(2000, 1, 1), QTime(9, 15), Qt::LocalTime));
        // An edit to another field, to make a save happen. The round's own text is used, so the
        // value changes in the second round as well.
        tab->setField(QStringLiteral("startSubtitle"), QString::fromLatin1(stored));
        ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
        // Every save sends the whole body, so the model has to keep the original text of a date it
        // cannot read; otherwise editing the subtitle would wipe it.
        EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("eventDate")).toString(), QString::fromLatin1(stored));
    }
}

TEST_F(InterfaceTabTest, DurationTitlesAndOneOpenPopUp) {
    const struct {
        qint64 minutes;
        const char* title;
    } cases[] = {{30, "30 min"}, {60, "1h"},     {90, "1h 30m"}, {120, "2h"}, {180, "3h"},   {240, "4h"},
                 {300, "5h"},    {360, "6h"},    {480, "8h"},    {45, "45 min"}, {150, "2h 30m"}, {0, "0 min"},
                 {59, "59 min"}, {-90, "-90 min"}, {61, "1h 1m"}};
    // Below 60 minutes, negative values included, the label is the plain number: -90 gives "-90
    // min". From 60 on it is hours plus the rest, and a rest of zero is left out: 90 gives "1h
    // 30m", 120 gives "2h", 61 gives "1h 1m".
    for (const auto& c : cases)
        EXPECT_EQ(EventInterfaceSettingsTabModel::durationLabel(c.minutes), QString::fromLatin1(c.title)) << c.minutes;
    QStringList offered;
    for (const QVariant& option : EventInterfaceSettingsTabModel::durationOptions())
        offered << option.toMap().value(QStringLiteral("title")).toString();
    // The offered list is shorter than what can be labelled: 45 and 150 minutes have titles above
    // but cannot be picked.
    EXPECT_EQ(offered, (QStringList{"30 min", "1h", "1h 30m", "2h", "3h", "4h", "5h", "6h", "8h"}));

    EventInterfaceSettingsTabModel* tab = openTab(localEvent(QStringLiteral("DSLR")));
    tab->setField(QStringLiteral("eventAutoStartDurationMinutes"), qint64(150));
    // A stored duration that is not among the options still shows its own label instead of falling
    // back to an offered one.
    EXPECT_EQ(tab->durationTitle(), QStringLiteral("2h 30m"));
    tab->setDuration(QStringLiteral("240"));
    EXPECT_EQ(tab->body().eventAutoStartDurationMinutes, 240);

    // One value holds the name of the open field, so the date and the time cannot both be open.
    tab->setDateFieldOpen(true);
    EXPECT_EQ(tab->openDateField(), QStringLiteral("date"));
    tab->setTimeFieldOpen(true);
    EXPECT_EQ(tab->openDateField(), QStringLiteral("time")) << "opening one closes the other";
    // Closing acts only if the named field is the open one. Otherwise a late close from the date
    // field would shut the time field that has just replaced it.
    tab->setDateFieldOpen(false);
    EXPECT_EQ(tab->openDateField(), QStringLiteral("time")) << "closing the other one changes nothing";
    tab->setTimeFieldOpen(false);
    EXPECT_EQ(tab->openDateField(), QString());
}

TEST_F(InterfaceTabTest, TheDisclaimerBodyIsTheWholeTextOfTheEditor) {
    const QString photo = QStringLiteral("By using this photo booth, you agree to let us capture, use, and share your photos, "
                                         "videos, GIFs, and boomerangs from this event.");
    const QString threeSixty =
        QStringLiteral("By using this 360 booth, you agree to let us capture, use, and share your videos from this event.");
    // The type is compared exactly: "360 " with a space at the end gets the photo booth's text.
    const std::pair<const char*, QString> defaults[] = {{"360", threeSixty}, {"Virtual", photo}, {"DSLR", photo}, {"360 ", photo}};
    for (const auto& [type, text] : defaults)
        EXPECT_EQ(openTab(localEvent(QString::fromLatin1(type)))->disclaimerText(), text) << type;

    patchDocument(QStringLiteral("demo-360"), {{QStringLiteral("disclaimerBody"), QJsonValue::Null}});
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-360"), QStringLiteral("360"));
    EXPECT_EQ(tab->disclaimerText(), threeSixty);
    // The default is shown but not written: the body has no value until the operator types one.
    ASSERT_FALSE(tab->body().disclaimerBody.has_value());
    tab->setDisclaimerBody(threeSixty + QStringLiteral("!"));
    EXPECT_EQ(tab->body().disclaimerBody, threeSixty + QStringLiteral("!"));
    // Empty and not set are different here. An emptied body is kept as an empty text and does not
    // bring the default back, unlike the standby message, which returns to its default.
    tab->setDisclaimerBody(QString());
    EXPECT_EQ(tab->body().disclaimerBody, QString()) << "an emptied body stays empty";
    EXPECT_EQ(tab->disclaimerText(), QString());
    tab->setField(QStringLiteral("disclaimerTitle"), QString());
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-360"));
    // Compared as JSON values, because a key that is absent would also read as an empty string
    // through toString(). This way the key must be there and hold a string.
    EXPECT_EQ(document.value(QStringLiteral("disclaimerBody")), QJsonValue(QString()));
    EXPECT_EQ(document.value(QStringLiteral("disclaimerTitle")), QJsonValue(QString()));
}

TEST_F(InterfaceTabTest, TheStandbyMessageCountsItsCharactersAndAnEmptyOneIsRemoved) {
    // Removing the message makes the tab start from its default text, whatever the demo event held
    // before.
    patchDocument(QStringLiteral("demo-ipad"), {{QStringLiteral("standbyScreenMessage"), QJsonValue::Null},
                                                {QStringLiteral("standbyScreenMessageHidden"), false}});
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"), QStringLiteral("iPad"));
    const QString fallback = EventInterfaceSettingsTabModel::defaultStandbyMessage();
    EXPECT_EQ(fallback.size(), 54);
    EXPECT_EQ(tab->standbyMessageText(), fallback);
    // The counter counts the stored message, not the default that is shown: 54 characters are
    // visible, yet it reads 0.
    EXPECT_EQ(tab->standbyCounter(), QStringLiteral("0/100"));
    EXPECT_TRUE(tab->standbyShowsMessage());

    tab->setStandbyMessage(fallback + QStringLiteral("!"));
    // Typing starts from the shown default, so one more character stores the whole text: 54 + 1 =
    // 55.
    EXPECT_EQ(tab->standbyCounter(), QStringLiteral("55/100"));
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("standbyScreenMessage")).toString(),
              fallback + QStringLiteral("!"));

    // The switch says "shows" while the stored field says "hidden", so the value is inverted on
    // its way into the body.
    tab->setStandbyShowsMessage(false);
    EXPECT_TRUE(tab->body().standbyScreenMessageHidden);
    EXPECT_EQ(tab->body().standbyScreenMessage, fallback + QStringLiteral("!")) << "hiding keeps the message";

    // Hiding the message has armed an autosave that has not fired yet. Clearing the message below
    // joins it, so one PATCH is expected for both edits.
    const int before = patchCount(QStringLiteral("device/events/demo-ipad"));
    tab->setStandbyMessage(QString());
    // An empty message is stored as no value, which is what brings the default text back.
    EXPECT_FALSE(tab->body().standbyScreenMessage.has_value());
    EXPECT_EQ(tab->standbyMessageText(), fallback);
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), before + 1));
    // The key has to be in the PATCH with null. If it were left out, the service would keep the
    // old message.
    EXPECT_TRUE(patches(QStringLiteral("device/events/demo-ipad")).last().keys.contains(QStringLiteral("standbyScreenMessage")))
        << "sent as null";
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(QStringLiteral("standbyScreenMessage")));

    const QString long120(120, QLatin1Char('x'));
    tab->setStandbyMessage(long120);
    // 100 is a guide and not a limit: 120 characters are kept and counted.
    EXPECT_EQ(tab->standbyCounter(), QStringLiteral("120/100")) << "the guide does not cut";
}

TEST_F(InterfaceTabTest, BothResetsTouchOnlyTheirFields) {
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-mirror"), QStringLiteral("Mirror"));
    SettingsTabController* c = tab->controller();
    // Covers fields that the two resets change and neighbours that they must leave alone, so a
    // reset that reaches too far shows up.
    const QVariantMap edits = {
        {"startTitle", "Hello"},           {"startSubtitle", "there"},         {"startMessageHidden", true},
        {"titleColorHex", "#112233"},      {"subtitleColorHex", "#445566"},   {"startTitleFontFamily", "serif"},
        {"startTitleFontSize", "14"},      {"galleryButtonMode", "device"},   {"startScreenButtonsPosition", "left"},
        {"startScreenButtonsGlass", false}, {"startScreenButtonIconScale", qint64(140)},
        {"startScreenButtonsCustomLayout", true},                              {"customizeButtonsEnabled", true},
        {"primaryColorHex", "#000000"},    {"captureButtonFontFamily", "mono"},
        {"startScreenButtonPositions", QVariantMap{{"photo", QVariantMap{{"x", 0.2}, {"y", 0.7}}}}},
    };
    // setField() reports whether the key and value were taken. Stopping here keeps a rejected edit
    // from looking like a field that a reset restored.
    for (auto it = edits.begin(); it != edits.end(); ++it) ASSERT_TRUE(c->setField(it.key(), it.value())) << it.key().toStdString();
    tab->setButtonLabel(QStringLiteral("photo"), QStringLiteral("Snap"));

    tab->resetTextStyle();
    // body is a copy of the values at this moment, so it has to be fetched again after the second
    // reset.
    InterfaceSettingsUpdate body = tab->body();
    EXPECT_EQ(body.titleColorHex, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(body.subtitleColorHex, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(body.startTitleFontFamily, QStringLiteral("system"));
    EXPECT_EQ(body.startTitleFontSize, QStringLiteral("auto"));
    // The text reset covers the two colours and the title's font and size, but not the texts
    // themselves or whether the message is hidden.
    EXPECT_EQ(body.startTitle, QStringLiteral("Hello"));
    EXPECT_EQ(body.startSubtitle, QStringLiteral("there"));
    EXPECT_TRUE(body.startMessageHidden);

    tab->resetButtons();
    body = tab->body();
    EXPECT_EQ(body.startScreenButtonsPosition, QStringLiteral("bottom"));
    EXPECT_TRUE(body.startScreenButtonsGlass);
    EXPECT_EQ(body.startScreenButtonIconScale, 100);
    EXPECT_FALSE(body.startScreenButtonsCustomLayout);
    EXPECT_TRUE(body.startScreenButtonPositions.isEmpty());
    // From here on, what the button reset leaves alone: the gallery mode, the customizing switch,
    // the colour, the font and the typed labels. It restores the position, glass, icon scale,
    // custom layout and free positions.
    EXPECT_EQ(body.galleryButtonMode, QStringLiteral("device"));
    EXPECT_TRUE(body.customizeButtonsEnabled);
    EXPECT_EQ(body.primaryColorHex, QStringLiteral("#000000"));
    EXPECT_EQ(body.captureButtonFontFamily, QStringLiteral("mono"));
    EXPECT_EQ(body.captureButtonCustomizations.value(QStringLiteral("photo")).label, QStringLiteral("Snap"));

    // All edits and both resets run before the event loop gets a turn, so one autosave carries the
    // final state.
    ASSERT_TRUE(settlesAt(QStringLiteral("demo-mirror"), 1)) << "every edit above, one save";
    const QJsonObject document = serviceEvent(QStringLiteral("demo-mirror"));
    EXPECT_EQ(document.value(QStringLiteral("startScreenButtonPositions")).toObject(), QJsonObject());
    EXPECT_EQ(document.value(QStringLiteral("startTitle")).toString(), QStringLiteral("Hello"));
}

TEST_F(InterfaceTabTest, ButtonRowsFollowTheModesInCodePointOrderThenTheGallery) {
    using M = CaptureMode;
    // The modes come as a set, which has no order of its own, so the tab has to sort them. The
    // order follows the modes and not the row keys: "slowmo" comes before "aiCards". The gallery
    // is not a mode and goes last, even when it is the only row.
    const struct {
        QSet<CaptureMode> modes;
        bool gallery;
        QStringList keys;
    } cases[] = {
        {{M::photo, M::gif, M::video}, true, {"gif", "photo", "testimonial", "gallery"}},
        {{M::photo, M::gif, M::video}, false, {"gif", "photo", "testimonial"}},
        {{M::photo, M::gif, M::slowMo360, M::boomerang, M::video, M::aiCards},
         false,
         {"slowmo", "aiCards", "boomerang", "gif", "photo", "testimonial"}},
        {{}, false, {}},
        {{}, true, {"gallery"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        BoothEvent event = localEvent(QStringLiteral("DSLR"));
        event.captureModes = c.modes;
        EventInterfaceSettingsTabModel* tab = openTab(event);
        // Set in each case, so the result does not depend on the event's default for the gallery.
        tab->setGalleryShown(c.gallery);
        EXPECT_EQ(tab->body().galleryButtonMode, c.gallery ? QStringLiteral("device") : QStringLiteral("none"));
        EXPECT_EQ(tab->customizationKeys(), c.keys);
    }
    // Two keys do not read like their titles: the video mode's row is "testimonial" and the
    // slow-motion 360 mode's is "slowmo".
    EXPECT_EQ(EventInterfaceSettingsTabModel::customizationTitle(QStringLiteral("testimonial")), QStringLiteral("Video button"));
    EXPECT_EQ(EventInterfaceSettingsTabModel::customizationTitle(QStringLiteral("slowmo")), QStringLiteral("360 button"));
}

TEST_F(InterfaceTabTest, LabelEditsKeepTheIconAndLeaveEmptyEntries) {
    EventInterfaceSettingsTabModel* tab = openTab(localEvent(QStringLiteral("DSLR")));
    SettingsTabController* c = tab->controller();
    // The gif button starts with both a label and an image, so a label edit that replaced the
    // whole entry would lose the image.
    c->setField(QStringLiteral("captureButtonCustomizations"),
                QVariantMap{{"gif", QVariantMap{{"label", "Loop"}, {"imageUrl", "https://x.test/gif.png"}}}});
    const struct {
        const char* key;
        const char* typed;
        QJsonObject entry;
    } cases[] = {
        {"gif", "", {{"imageUrl", "https://x.test/gif.png"}}},
        {"gif", "Moving", {{"label", "Moving"}, {"imageUrl", "https://x.test/gif.png"}}},
        {"photo", "", {}},
        {"photo", "Snap", {{"label", "Snap"}}},
    };
    // The cases build on each other on one tab. Clearing the gif label removes just the label key
    // and keeps the image; clearing a label that was never set leaves an empty entry for "photo".
    for (const auto& e : cases) {
        tab->setButtonLabel(QString::fromLatin1(e.key), QString::fromUtf8(e.typed));
        // Compared as a JSON value, so an empty entry is told apart from a missing one: {} is an
        // object, while an absent key is undefined.
        EXPECT_EQ(tab->body().toJson().value(QStringLiteral("captureButtonCustomizations")).toObject().value(QString::fromLatin1(e.key)),
                  QJsonValue(e.entry))
            << e.key << " " << e.typed;
    }
    EXPECT_EQ(tab->buttonLabel(QStringLiteral("gif")), QStringLiteral("Moving"));
    EXPECT_EQ(tab->buttonImageUrl(QStringLiteral("gif")), QStringLiteral("https://x.test/gif.png"));
    // A button without an entry reads as an empty text.
    EXPECT_EQ(tab->buttonImageUrl(QStringLiteral("boomerang")), QString());
}

TEST_F(InterfaceTabTest, IconUploadsReadTheEntryAgainWhenTheyEnd) {
    // Starts without customizations, so every entry found later comes from this test.
    patchDocument(QStringLiteral("demo-dslr"), {{QStringLiteral("captureButtonCustomizations"), QJsonObject()}});
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-dslr"), QStringLiteral("DSLR"),
                                                     {CaptureMode::photo, CaptureMode::gif});
    SettingsTabController* c = tab->controller();
    c->setField(QStringLiteral("customizeButtonsEnabled"), true);
    tab->setButtonLabel(QStringLiteral("photo"), QStringLiteral("Snap"));

    // The label typed while the file goes up is the one kept.
    QCoro::Task<void> upload = runUpload(tab->iconActions(QStringLiteral("photo")), smallPng(), QStringLiteral("image/png"));
    // The task began to run when it was created, so this edit falls between the start of the
    // upload and its end. If the upload wrote back an entry it had read at the start, the label
    // would return to "Snap".
    tab->setButtonLabel(QStringLiteral("photo"), QStringLiteral("Smile"));
    awaitTask(std::move(upload));
    RemoteCaptureButtonCustomization photo = tab->body().captureButtonCustomizations.value(QStringLiteral("photo"));
    EXPECT_EQ(photo.label, QStringLiteral("Smile"));
    // Stops here when the URL was not written, since the next line dereferences it.
    ASSERT_TRUE(photo.imageUrl.has_value());
    EXPECT_TRUE(photo.imageUrl->startsWith(service->origin())) << photo.imageUrl->toStdString();

    EXPECT_EQ(uploadFailure(tab->iconActions(QStringLiteral("gif")), smallPng(Qt::blue)), QString());
    const RemoteCaptureButtonCustomization gif = tab->body().captureButtonCustomizations.value(QStringLiteral("gif"));
    // An upload for a button without a label creates an entry with just the image and does not
    // invent a label.
    EXPECT_FALSE(gif.label.has_value());
    EXPECT_TRUE(gif.imageUrl.has_value());

    // Customizing turned off while the file goes up: nothing is written.
    const auto before = tab->body().captureButtonCustomizations;
    upload = runUpload(tab->iconActions(QStringLiteral("gallery")), smallPng(Qt::green), QStringLiteral("image/png"));
    // The switch is checked when the upload ends and not just when it starts, so the finished
    // upload finds customizing off and drops its result.
    c->setField(QStringLiteral("customizeButtonsEnabled"), false);
    awaitTask(std::move(upload));
    // Compares the whole map, so neither the gallery nor another button may have gained anything.
    EXPECT_EQ(tab->body().captureButtonCustomizations, before);

    ASSERT_TRUE(waitUntil([&] { return c->saved(); }));
    const QJsonObject sent = serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("captureButtonCustomizations")).toObject();
    EXPECT_EQ(sent.value(QStringLiteral("photo")).toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Smile"));
    // Confirms the same in the service's document: the discarded upload left no gallery entry to
    // be sent.
    EXPECT_FALSE(sent.contains(QStringLiteral("gallery")));
}

// Each removal clears its field; the next save carries the key as null and
// the service drops it. The auto-start background and the standby media save
// at once.
TEST_F(InterfaceTabTest, EveryRemovalReachesTheServiceAsNull) {
    QTemporaryDir dir;
    const QString moviePath = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(TestMovies::make(moviePath, {}));
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    // The movie is read into memory once and used for both video rows, because the uploads take
    // bytes and not a path.
    const QByteArray movie = movieFile.readAll();

    using Actions = AssetUploadActions* (EventInterfaceSettingsTabModel::*)() const;
    // Each row names the field, the accessor of its upload actions and what saves at once. The
    // changed field arms the autosave in every case, so an action that also saves at once makes
    // two patches and one that does not makes one.
    const struct {
        const char* key;
        Actions actions;
        bool uploadSavesAtOnce;
        bool removalSavesAtOnce;
        bool movie;
    } cases[] = {
        {"eventAutoStartBackgroundUrl", &EventInterfaceSettingsTabModel::autoStartBackgroundActions, true, true, false},
        {"startScreenImageUrl", &EventInterfaceSettingsTabModel::startImageActions, false, false, false},
        {"standbyScreenMediaUrl", &EventInterfaceSettingsTabModel::standbyMediaActions, false, true, true},
        {"virtualFullScreenUrl", &EventInterfaceSettingsTabModel::virtualFullScreenActions, false, false, true},
    };
    // One iPad event serves all four rows, the virtual booth's full-screen file included: the
    // model offers the actions whatever sections the booth type shows.
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-ipad"), QStringLiteral("iPad"));
    const QString path = QStringLiteral("device/events/demo-ipad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // Calls the accessor through the member pointer of the table; the parentheses around it
        // are required.
        AssetUploadActions* actions = (tab->*c.actions)();
        ASSERT_TRUE(actions->canRemove());
        // The total grows with each row, so every round takes its own baseline, and another one
        // before the removal.
        const int start = patchCount(path);
        EXPECT_EQ(uploadFailure(actions, c.movie ? movie : smallPng(), c.movie ? QStringLiteral("video/mp4") : QStringLiteral("image/png")),
                  QString());
        ASSERT_TRUE(tab->controller()->field(key).isValid());
        ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), start + (c.uploadSavesAtOnce ? 2 : 1)));
        // The file must have reached the service, or its absence after the removal would prove
        // nothing.
        ASSERT_TRUE(serviceEvent(QStringLiteral("demo-ipad")).contains(key));

        const int uploaded = patchCount(path);
        awaitTask(actions->remove()());
        EXPECT_FALSE(tab->controller()->field(key).isValid()) << "the row reads Upload again";
        // Read right after the removal ends, before any pause could fire the autosave. A true
        // value therefore means that the removal itself waited for its save.
        EXPECT_EQ(tab->controller()->saved(), c.removalSavesAtOnce) << "a removal that saves has saved when it ends";
        ASSERT_TRUE(settlesAt(QStringLiteral("demo-ipad"), uploaded + (c.removalSavesAtOnce ? 2 : 1)));
        EXPECT_TRUE(patches(path).last().keys.contains(key));
        EXPECT_FALSE(serviceEvent(QStringLiteral("demo-ipad")).contains(key));
        // The body keeps the key with null after the save, so later saves go on sending the
        // removal.
        EXPECT_EQ(tab->body().toJson().value(key), QJsonValue(QJsonValue::Null));
    }
    // Rows without a removal.
    EXPECT_FALSE(tab->virtualLogoActions()->canRemove());
    EXPECT_FALSE(tab->virtualBackgroundActions()->canRemove());
    EXPECT_FALSE(tab->virtualStartButtonActions()->canRemove());
    EXPECT_FALSE(tab->iconActions(QStringLiteral("photo"))->canRemove());
}

TEST_F(InterfaceTabTest, FailedUploadsShowTheirTextAndChangeNothing) {
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-virtual"), QStringLiteral("Virtual"));
    // A copy taken before the uploads, to compare the whole body with after all of them have
    // failed.
    const InterfaceSettingsUpdate before = tab->body();
    const QString path = QStringLiteral("device/events/demo-virtual");

    QByteArray tooBig = smallPng();
    // The picture stays valid at its start and gets 26 MiB of zeros behind it, so the size is what
    // the service refuses and not the type.
    tooBig.append(QByteArray(26 * 1024 * 1024, '\0'));
    EXPECT_EQ(uploadFailure(tab->virtualLogoActions(), QByteArray("plain text, not a picture")), QStringLiteral("Couldn't upload that file."))
        << "415";
    EXPECT_EQ(uploadFailure(tab->virtualStartButtonActions(), tooBig), QStringLiteral("Couldn't upload that file.")) << "413";
    // Comes after the two uploads that must reach the service, since those need the token. The
    // count of requests is taken afterwards, so they are not part of it.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const int requests = int(service->accessLog().size());
    EXPECT_EQ(uploadFailure(tab->virtualBackgroundActions(), smallPng()), QStringLiteral("You've been signed out. Please sign in again."));
    // The log has not grown, so the upload gives up before it contacts the service.
    EXPECT_EQ(service->accessLog().size(), requests) << "no token, no request";
    EXPECT_EQ(tab->body(), before);
    // A failed upload must not arm the autosave either, so nothing may arrive during the pause.
    EXPECT_TRUE(settlesAt(QStringLiteral("demo-virtual"), 0));
    EXPECT_EQ(patchCount(path), 0);

    // An event the service does not know: refused before any request.
    EventInterfaceSettingsTabModel* local = openTab(localEvent(QStringLiteral("Virtual")));
    // The token is still gone here, yet the text is about the event: whether the event is known to
    // the service is checked before the sign-in.
    EXPECT_EQ(uploadFailure(local->virtualFullScreenActions(), smallPng()), QStringLiteral("Save this event to your account first."));
    EXPECT_EQ(service->accessLog().size(), requests);
}

TEST_F(InterfaceTabTest, VirtualPageConversions) {
    const struct {
        qint64 stored;
        const char* shown;
    } reads[] = {{0, "auto"}, {40, "10"}, {120, "30"}, {50, "12"}, {56, "14"}, {3, "0"}, {-6, "-1"}};
    // The stored size is four times the one shown, and whole-number division cuts towards zero: 50
    // / 4 gives 12, 3 / 4 gives 0 and -6 / 4 gives -1. Exactly 0 means "auto", so a stored 3 shows
    // "0" and not "auto".
    for (const auto& r : reads)
        EXPECT_EQ(EventInterfaceSettingsTabModel::heroTitleSizeText(r.stored), QString::fromLatin1(r.shown)) << r.stored;
    const struct {
        const char* chosen;
        qint64 stored;
    } writes[] = {{"auto", 0}, {"22", 88}, {"10", 40}, {"30", 120}, {"abc", 0}, {"", 0}, {"12.5", 0}, {"Auto", 0}};
    // Writing multiplies by four: 22 becomes 88. Text that is not a whole number becomes 0, which
    // reads back as "auto"; "12.5" and "Auto" end there too.
    for (const auto& w : writes)
        EXPECT_EQ(EventInterfaceSettingsTabModel::heroTitleSizeValue(QString::fromLatin1(w.chosen)), w.stored) << w.chosen;

    patchDocument(QStringLiteral("demo-virtual"), {{QStringLiteral("virtualHeroFontFamily"), QJsonValue::Null}});
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-virtual"), QStringLiteral("Virtual"));
    // The page's font is stored as "default" but shown as "system", so the selection matches an
    // option in the font list.
    EXPECT_EQ(tab->heroFontShown(), QStringLiteral("system")) << "a document without the font reads default";
    tab->setHeroFont(QStringLiteral("system"));
    tab->setHeroSubtitleFont(QStringLiteral("serif"));
    tab->setHeroTitleSize(QStringLiteral("22"));
    // Choosing "system" is turned back into "default" when it is stored; the subtitle's "serif"
    // passes through unchanged.
    EXPECT_EQ(tab->body().virtualHeroFontFamily, QStringLiteral("default"));
    EXPECT_EQ(tab->heroSubtitleFontShown(), QStringLiteral("serif"));

    // Only the exact "image" shows the image row; switching keeps both values.
    const std::pair<const char*, bool> modes[] = {{"image", true}, {"color", false}, {"camera", false}, {"", false}, {"Image", false}};
    for (const auto& [mode, image] : modes) {
        tab->setField(QStringLiteral("startScreenBackgroundMode"), QString::fromLatin1(mode));
        // The comparison is exact, so "Image" with a capital does not count as an image
        // background.
        EXPECT_EQ(tab->virtualBackgroundShowsImage(), image) << mode;
    }
    tab->setField(QStringLiteral("startTitle"), QStringLiteral("Shared title"));
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-virtual"));
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroFontFamily")).toString(), QStringLiteral("default"));
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroSubtitleFontFamily")).toString(), QStringLiteral("serif"));
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroTitleSize")).toInt(), 88);
    // The virtual page uses the same startTitle field as the booth screen; it has no title key of
    // its own here.
    EXPECT_EQ(document.value(QStringLiteral("startTitle")).toString(), QStringLiteral("Shared title"));
}

// Values set on the service that no control offers show as they are and go
// back unchanged until the operator picks one.
TEST_F(InterfaceTabTest, ValuesOutsideTheOptionsShowAsStoredAndStay) {
    // None of these values can be picked in the tab; they are put straight into the document, as
    // another program might do.
    patchDocument(QStringLiteral("demo-dslr"), {{"screenOrientation", "upside"},
                                                {"galleryButtonMode", "kiosk"},
                                                {"startScreenButtonsPosition", "diagonal"},
                                                {"startScreenBackgroundMode", "video"},
                                                {"startScreenButtonIconScale", 7},
                                                {"virtualHeroTitleSize", 50},
                                                {"startTitleFontSize", "99"}});
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-dslr"), QStringLiteral("DSLR"));
    // Neither tile is selected, instead of one of them claiming a value that is not stored.
    EXPECT_FALSE(tab->orientationSelected(QStringLiteral("portrait")));
    EXPECT_FALSE(tab->orientationSelected(QStringLiteral("landscape")));
    // A gallery mode that the switch does not know still reads as shown.
    EXPECT_TRUE(tab->galleryShown());
    // An unknown background mode is displayed as the camera, while the stored text stays "video".
    EXPECT_EQ(tab->startBackgroundContent(), QStringLiteral("camera"));
    EXPECT_EQ(tab->buttonScaleText(), QStringLiteral("7%"));
    EXPECT_EQ(tab->heroTitleSizeText(), QStringLiteral("12"));

    // An edit elsewhere makes the tab send its whole body, which is what could overwrite the odd
    // values.
    tab->setField(QStringLiteral("startSubtitle"), QStringLiteral("kept"));
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
    EXPECT_EQ(document.value(QStringLiteral("screenOrientation")).toString(), QStringLiteral("upside"));
    EXPECT_EQ(document.value(QStringLiteral("galleryButtonMode")).toString(), QStringLiteral("kiosk"));
    EXPECT_EQ(document.value(QStringLiteral("startScreenButtonsPosition")).toString(), QStringLiteral("diagonal"));
    EXPECT_EQ(document.value(QStringLiteral("startScreenBackgroundMode")).toString(), QStringLiteral("video"));
    EXPECT_EQ(document.value(QStringLiteral("startScreenButtonIconScale")).toInt(), 7);
    // 50 is shown as 12, and 12 times four is 48. Getting 50 back shows that the stored number is
    // sent and not one worked out from the display.
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroTitleSize")).toInt(), 50);
    EXPECT_EQ(document.value(QStringLiteral("startTitleFontSize")).toString(), QStringLiteral("99"));

    // The slider writes whole numbers; the gallery switch writes its two values.
    const struct {
        double slid;
        qint64 stored;
        const char* shown;
    } slides[] = {{60, 60, "60%"}, {160, 160, "160%"}, {97.9, 97, "97%"}};
    for (const auto& s : slides) {
        // The slider gives fractions and they are cut, not rounded: 97.9 is stored as 97.
        tab->setButtonScale(s.slid);
        EXPECT_EQ(tab->body().startScreenButtonIconScale, s.stored);
        EXPECT_EQ(tab->buttonScaleText(), QString::fromLatin1(s.shown));
    }
    tab->setGalleryShown(false);
    // Once the operator uses the switch, the unknown "kiosk" is replaced for good by one of the
    // two values that the switch writes.
    EXPECT_EQ(tab->body().galleryButtonMode, QStringLiteral("none"));
    tab->setOrientation(QStringLiteral("landscape"));
    EXPECT_TRUE(tab->orientationSelected(QStringLiteral("landscape")));
}

TEST_F(InterfaceTabTest, ThePasscodeGoesAsTypedAndNeverIntoTheLog) {
    QString passcode;
    // Ten thousand emoji in turn, starting with the face. Each takes two UTF-16 units, so the text
    // is 20,000 units long, and cutting it at a fixed length or splitting a pair would show in the
    // comparison.
    for (int i = 0; i < 10000; ++i) passcode += QString::fromUtf8(i % 2 ? "🔒" : "😀");
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-mirror"), QStringLiteral("Mirror"));
    for (const QString& typed : {QStringLiteral("open sesame 12345"), passcode}) {
        ASSERT_TRUE(tab->setField(QStringLiteral("settingsPasscode"), typed));
        ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
        EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("settingsPasscode")).toString(), typed);
        // Lets the notice of this save go before the next round, whose wait for saved() could
        // otherwise end at once.
        waitUntil([] { return false; }, 400);
    }
    // The log may still hold lines in memory; they have to be in the file before it is searched.
    DebugLog::flush();
    QFile log(DebugLog::filePath());
    if (log.open(QIODevice::ReadOnly)) {  // no log file: nothing was logged
        const QString text = QString::fromUtf8(log.readAll());
        // The face followed by the lock occurs throughout the long passcode, so finding this pair
        // reveals even a shortened copy.
        EXPECT_FALSE(text.contains(QStringLiteral("😀🔒"))) << "the passcode is never logged";
        EXPECT_FALSE(text.contains(QStringLiteral("open sesame")));
    }
    // Error texts can reach the screen, so they are searched as well.
    EXPECT_FALSE(tab->controller()->errorText().contains(QStringLiteral("😀")));
}

}  // namespace

namespace {

// The tab's view on a local event: a label typed in a customization row
// keeps that row (and its field) in place, and the passcode field masks.
TEST_F(InterfaceTabTest, TheViewKeepsARowWhileItsLabelIsTypedAndMasksThePasscode) {
    BoothEvent event = localEvent(QStringLiteral("DSLR"));
    // These two modes give the customization rows that the view is asked for below.
    event.captureModes = {CaptureMode::photo, CaptureMode::gif};
    EventInterfaceSettingsTabModel* tab = openTab(event);
    tab->setField(QStringLiteral("customizeButtonsEnabled"), true);
    // The rows belong to the Start Screen section, so it is selected before the view loads.
    tab->select(QStringLiteral("Start Screen"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("EventInterfaceSettingsTab"),
                            {{QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(tab->editor())},
                             {QStringLiteral("model"), QVariant::fromValue<QObject*>(tab)}},
                            1100, 900, &error))
        << error.toStdString();
    QQuickItem* photoRow = loader.item(QStringLiteral("customizationRow_photo"));
    ASSERT_TRUE(photoRow);
    // A QPointer turns null when its item is destroyed. A plain pointer could still match if a new
    // row happened to be made at the same address.
    QPointer<QQuickItem> kept(photoRow);
    for (const char* typed : {"S", "Sm", "Smi", "Smile"}) tab->setButtonLabel(QStringLiteral("photo"), QString::fromLatin1(typed));
    tab->setButtonLabel(QStringLiteral("gif"), QStringLiteral("Loop"));
    // Gives the view a turn to handle the model's changes; if it rebuilt its rows, that would have
    // happened by the next line.
    QCoreApplication::processEvents();
    EXPECT_EQ(loader.item(QStringLiteral("customizationRow_photo")), kept.data()) << "the row was not made again";
    // Searched within the row, because the other text fields of the view have the same object
    // name.
    QQuickItem* input = itemNamed(photoRow, QStringLiteral("textFieldInput"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("Smile"));

    // Turning the gallery on adds its row after the others.
    tab->setGalleryShown(true);
    QCoreApplication::processEvents();
    QQuickItem* gallery = loader.item(QStringLiteral("customizationRow_gallery"));
    QQuickItem* photo = loader.item(QStringLiteral("customizationRow_photo"));
    ASSERT_TRUE(gallery && photo);
    // Positions are compared in scene coordinates, as an item's own y is relative to its parent.
    EXPECT_GT(gallery->mapToScene({0, 0}).y(), photo->mapToScene({0, 0}).y());

    // Selecting another section replaces the content, so the row pointers from above are not used
    // after this.
    tab->select(QStringLiteral("Lock PIN"));
    tab->setField(QStringLiteral("settingsPasscode"), QStringLiteral("4711"));
    QCoreApplication::processEvents();
    QQuickItem* passcode = itemNamed(loader.item(QStringLiteral("passcodeRow")), QStringLiteral("textFieldInput"));
    ASSERT_TRUE(passcode);
    EXPECT_EQ(passcode->property("text").toString(), QStringLiteral("4711"));
    EXPECT_EQ(passcode->property("echoMode").toInt(), 2) << "TextInput.Password";
    // The text property still holds the passcode; what is drawn is displayText, and that must not
    // show it.
    EXPECT_NE(passcode->property("displayText").toString(), QStringLiteral("4711"));
}

}  // namespace

namespace {

// Font keys the font library offers, the account's uploaded ones from the
// stand-in among them, are stored as they are; only the system choice of
// the page's fonts stores "default".
TEST_F(InterfaceTabTest, FontChoicesOfTheLibraryAreStoredByTheirKeys) {
    QTemporaryDir folder;
    // The library works in a temporary folder of its own, so the fonts it lists do not depend on
    // what this machine already has. The folder is declared first and so outlives it.
    FontLibrary library(folder.path());
    awaitTask(library.refreshCustomFonts());
    // ASSERT, because first() on an empty list is not allowed.
    ASSERT_FALSE(library.customOptions().isEmpty()) << "the demo account has uploaded fonts";
    const QString uploaded = library.customOptions().first().value;
    const QString web = FontLibrary::googleOptions().first().value;

    // A virtual booth is used because the page's two fonts belong to it.
    EventInterfaceSettingsTabModel* tab = openLoaded(QStringLiteral("demo-virtual"), QStringLiteral("Virtual"));
    const struct {
        QString chosen;
        QString stored;
    } picks[] = {{uploaded, uploaded}, {web, web}, {QStringLiteral("system"), QStringLiteral("default")},
                 {QStringLiteral("mono"), QStringLiteral("mono")}};
    for (const auto& p : picks) {
        tab->setHeroFont(p.chosen);
        EXPECT_EQ(tab->body().virtualHeroFontFamily, p.stored) << p.chosen.toStdString();
        // What is shown is the choice that was made in every case. For "system" this means
        // translating the stored "default" back.
        EXPECT_EQ(tab->heroFontShown(), p.chosen);
    }
    tab->setHeroSubtitleFont(uploaded);
    // The start title's and the buttons' fonts are plain fields without that translation, so a
    // library key is stored exactly as chosen.
    tab->setField(QStringLiteral("startTitleFontFamily"), web);
    tab->setField(QStringLiteral("captureButtonFontFamily"), uploaded);
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->saved(); }));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-virtual"));
    // The last of the four picks is the one that goes out, since they were made in a row without
    // waiting for a save.
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroFontFamily")).toString(), QStringLiteral("mono"));
    EXPECT_EQ(document.value(QStringLiteral("virtualHeroSubtitleFontFamily")).toString(), uploaded);
    EXPECT_EQ(document.value(QStringLiteral("startTitleFontFamily")).toString(), web);
    EXPECT_EQ(document.value(QStringLiteral("captureButtonFontFamily")).toString(), uploaded);
}

}  // namespace
