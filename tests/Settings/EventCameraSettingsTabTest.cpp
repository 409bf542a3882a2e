// The camera tab's model inside a real settings editor, against the
// stand-in service: its sections by booth type, the device defaults, the row
// rules, the Autostart switch's two saves, loads that send nothing, values
// from outside the lists going back unchanged, and the DSLR rotation that
// stays on this computer.

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "SettingsTabFixture.h"
#include "TestEnvironment.h"

#include "Booth/EDSDKCameraController.h"
#include "Platform/VendorSdkGPhoto.h"
#include "Settings/EventCameraSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/MacNavItem.h"
#include "UI/WebSliderModel.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

class CameraTabTest : public SettingsTabTest {
protected:
    // The order matters: the tabs point to their editors, and the editors were opened on the base
    // fixture's store. Each is destroyed before what it points to.
    void TearDown() override {
        tabs.clear();
        editors.clear();
        SettingsTabTest::TearDown();
    }

    // An editor open on `event` at its camera tab, shown (so the tab loads),
    // and the tab's model on it.
    EventCameraSettingsTabModel* openTab(const BoothEvent& event, bool show = true) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        // Held by unique_ptr so that a second openTab() in one test may grow the vector without
        // moving the editors themselves. The pointers handed out earlier stay valid.
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::camera);
        if (show) editor->shown();
        tabs.push_back(std::make_unique<EventCameraSettingsTabModel>());
        tabs.back()->setEditor(editor);
        return tabs.back().get();
    }
    static BoothEvent localEvent(const QString& boothType) {
        BoothEvent event = eventFor(QString(), boothType);
        // An absent id is not the same as an empty one, which eventFor() was given here, so it is
        // removed explicitly.
        event.serverID.reset();
        return event;
    }
    // Waits for the end of the load, not for its success: a load that failed also gives true. The
    // test with path characters in its id relies on this and then reads the error text.
    static bool loaded(EventCameraSettingsTabModel* tab) {
        return waitUntil([tab] { return !tab->controller()->loading(); });
    }
    // A DSLR controller on its own defaults file, as the application's is
    // made (its SDK is never called here).
    static std::unique_ptr<EDSDKCameraController> dslrOn(UserDefaults& defaults) {
        EDSDKCameraController::Options options;
        options.defaults = &defaults;
        return std::make_unique<EDSDKCameraController>(std::move(options));
    }
    // Returns a copy of the form's value, so a body taken before an edit can be compared with one
    // taken after it. The cast is not checked, so the controller's form has to be a
    // CameraSettingsForm.
    static CameraSettingsUpdate body(EventCameraSettingsTabModel* tab) {
        return dynamic_cast<CameraSettingsForm*>(tab->controller()->form())->value();
    }

    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventCameraSettingsTabModel>> tabs;
};

const QString shared = QStringLiteral("These settings apply to every device running this event, except devices with sync turned off.");

TEST_F(CameraTabTest, SectionsDescriptionsAndContentFollowTheBoothType) {
    struct Section {
        const char* title;
        QString description;
        const char* content;
    };
    const struct {
        const char* boothType;
        QList<Section> sections;
    } cases[] = {
        {"DSLR",
         {{"Camera Defaults", "Rotation, picture shape and the camera's own settings.", "dslrDefaults"},
          {"Photo Settings", "Used for Photo and GIF mode.", "photoFields"},
          {"Video Settings", "Used for Video and Boomerang mode.", "videoFields"}}},
        {"Mirror",
         {{"Camera Defaults", "Rotation, picture shape and the camera's own settings.", "dslrDefaults"},
          {"Photo Settings", "Used for Photo and GIF mode.", "photoFields"},
          {"Video Settings", "Used for Video and Boomerang mode.", "videoFields"}}},
        {"360",
         {{"Camera Defaults", "Which camera and picture shape guests get.", "deviceDefaults"},
          {"Camera Settings", shared, "cameraSettings"},
          {"Autostart", shared, "autostart"}}},
        {"iPad",
         {{"Camera Defaults", "Which camera and picture shape guests get.", "deviceDefaults"},
          {"Camera Settings", shared, "cameraSettings"}}},
        // Exact texts: these are "any other" booth type.
        {"dslr",
         {{"Camera Defaults", "Which camera and picture shape guests get.", "deviceDefaults"},
          {"Camera Settings", shared, "cameraSettings"}}},
        {"360 ",
         {{"Camera Defaults", "Which camera and picture shape guests get.", "deviceDefaults"},
          {"Camera Settings", shared, "cameraSettings"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType);
        EventCameraSettingsTabModel* tab = openTab(localEvent(QString::fromLatin1(c.boothType)));
        QStringList titles;
        for (const Section& section : c.sections) titles << QString::fromLatin1(section.title);
        EXPECT_EQ(tab->subSectionTitles(), titles);
        // Has to be an ASSERT, because the loop below indexes the navigation items by the number
        // of titles.
        ASSERT_EQ(tab->navItemList().size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const MacNavItem* item = tab->navItemList().at(i);
            EXPECT_EQ(item->itemId(), titles[i]);
            EXPECT_EQ(item->title(), titles[i]);
            // Only the 360 case lists Autostart, so in the other cases this expects no item with a
            // switch.
            EXPECT_EQ(item->hasToggle(), titles[i] == QLatin1String("Autostart"));
        }
        for (const Section& section : c.sections) {
            // The titles serve as the ids too, so a section is selected by its title.
            tab->select(QString::fromLatin1(section.title));
            EXPECT_EQ(tab->activeSubTitle(), QString::fromLatin1(section.title));
            EXPECT_EQ(tab->description(), section.description) << section.title;
            EXPECT_EQ(tab->content(), QString::fromLatin1(section.content)) << section.title;
            EXPECT_EQ(tab->hasHeaderToggle(), QLatin1String(section.title) == QLatin1String("Autostart"));
        }
    }
}

TEST_F(CameraTabTest, AnUnofferedSectionShowsTheFirstAndOnlyASelectionOfAnOfferedOneChangesIt) {
    EventCameraSettingsTabModel* tab = openTab(localEvent(QStringLiteral("iPad")));
    EventSettingsViewModel* editor = tab->editor();
    EXPECT_EQ(editor->cameraSubTitle(), QStringLiteral("Camera Defaults"));

    // Set on the editor directly, because an iPad event does not offer Photo Settings and the
    // tab's own select() would ignore it. The editor keeps this selection while the tab shows its
    // first section.
    editor->setCameraSub(CameraSubSection::photoSettings);
    EXPECT_EQ(tab->activeSubTitle(), QStringLiteral("Camera Defaults"));
    EXPECT_EQ(tab->content(), QStringLiteral("deviceDefaults"));
    EXPECT_EQ(editor->cameraSubTitle(), QStringLiteral("Photo Settings")) << "showing the first changes no selection";

    // The first two are sections of other booth types, and the rest differ from an offered title
    // by case, by a trailing space or by being empty. Ids are matched exactly, so none of them
    // moves the editor's selection.
    for (const char* id : {"Autostart", "Video Settings", "camera settings", "Camera Settings ", ""}) {
        tab->select(QString::fromLatin1(id));
        EXPECT_EQ(editor->cameraSubTitle(), QStringLiteral("Photo Settings")) << id;
    }
    tab->select(QStringLiteral("Camera Settings"));
    EXPECT_EQ(editor->cameraSubTitle(), QStringLiteral("Camera Settings"));
    EXPECT_EQ(tab->content(), QStringLiteral("cameraSettings"));
}

TEST_F(CameraTabTest, TheDeviceDefaultsFollowTheBoothType) {
    const struct {
        const char* boothType;
        QString note;  // empty: none
        QStringList cameraValues;
        QStringList cameraTitles;
        bool aspectAndMirroring;
    } cases[] = {
        {"iPad", "This iPad event's camera runs on the iPad, so a computer can't preview it here.",
         {"front", "back"}, {"Front", "Back"}, true},
        {"360", "This 360 event's camera runs on the iPhone or iPad, so a computer can't preview it here.",
         {"back", "ultraWide"}, {"Back Camera", "Ultra-Wide Camera"}, false},
        {"Photo Kiosk", {}, {"front", "back"}, {"Front", "Back"}, true},
        {"ipad", {}, {"front", "back"}, {"Front", "Back"}, true},
    };
    // The booth type is matched exactly: "ipad" gets the same cameras as "iPad" but no note. Only
    // the 360 event swaps the front camera for the ultra-wide one and hides the picture shape and
    // mirroring rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType);
        EventCameraSettingsTabModel* tab = openTab(localEvent(QString::fromLatin1(c.boothType)));
        EXPECT_EQ(tab->showsDeviceNote(), !c.note.isEmpty());
        EXPECT_EQ(tab->deviceNote(), c.note);
        if (!c.note.isEmpty())
            EXPECT_EQ(tab->deviceNoteStyled(), QStringLiteral("<b>Remote camera control. </b>") + c.note.toHtmlEscaped());
        QStringList values, titles;
        // Each option is a map with the stored value and the title shown, so the two lists are
        // taken apart and compared separately.
        for (const QVariant& option : tab->cameraOptions()) {
            values << option.toMap().value(QStringLiteral("value")).toString();
            titles << option.toMap().value(QStringLiteral("title")).toString();
        }
        EXPECT_EQ(values, c.cameraValues);
        EXPECT_EQ(titles, c.cameraTitles);
        EXPECT_EQ(tab->showsAspectAndMirroring(), c.aspectAndMirroring);
    }
    // A choice that matches no option marks nothing (the kit's radio list).
    EXPECT_EQ(EventCameraSettingsTabModel::titleFor(EventCameraSettingsTabModel::aspectRatioOptions(),
                                                    QStringLiteral("panorama")),
              QStringLiteral("panorama"));
    EXPECT_EQ(EventCameraSettingsTabModel::aspectRatioOptions().size(), 5);
    // The second part is escaped before it joins the markup, so "<img src=x>&" is shown as text
    // instead of being read as a tag.
    EXPECT_EQ(EventCameraSettingsTabModel::styledNote(QStringLiteral("A "), QStringLiteral("<img src=x>&")),
              QStringLiteral("<b>A </b>&lt;img src=x&gt;&amp;"));
}

TEST_F(CameraTabTest, TheDslrNoteNamesTheConnectionsThisComputerUses) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    const std::unique_ptr<EDSDKCameraController> dslr = dslrOn(defaults);
    EventCameraSettingsTabModel* tab = openTab(localEvent(QStringLiteral("DSLR")));
    // The note takes its connection from the controller given here, which reads the defaults made
    // above.
    tab->setRotationOwner(dslr.get());
    EXPECT_EQ(tab->content(), "dslrDefaults");
    EXPECT_EQ(tab->dslrNote(), "Photo and video settings are sent to the camera over USB.");
    // With a camera address on the network set, either may carry them.
    defaults.setValue(VendorSdkGPhoto::addressesKey, QStringLiteral("192.168.1.20"));
    // The same tab gives the new text without being reopened, so the note is worked out from the
    // defaults as they are now.
    EXPECT_EQ(tab->dslrNote(), "Photo and video settings are sent to the camera over USB or PTP/IP.");
    EXPECT_EQ(tab->dslrNoteStyled(), QStringLiteral("<b>Remote camera control. </b>") + tab->dslrNote());
    // Ties the note to the controller's own name for the connection, so the two texts cannot drift
    // apart.
    EXPECT_EQ(tab->dslrNote(), "Photo and video settings are sent to the camera over " + dslr->connectionName() + ".");
}

TEST_F(CameraTabTest, RowRulesForIsoExposureSensitivityAndRotationTexts) {
    // Only the exact text "manual" opens the ISO value. Another case, a trailing space, a null
    // string, an invalid QVariant and a number all leave it closed.
    const struct {
        QVariant mode;
        bool enabled;
    } modes[] = {{QStringLiteral("manual"), true}, {QStringLiteral("auto"), false}, {QStringLiteral("Manual"), false},
                 {QStringLiteral("manual "), false}, {QString(), false}, {QVariant(), false}, {1, false}};
    for (const auto& m : modes) {
        EXPECT_EQ(EventCameraSettingsTabModel::isoValueEnabled(m.mode), m.enabled) << m.mode.toString().toStdString();
        EXPECT_EQ(EventCameraSettingsTabModel::isoValueOpacity(m.mode), m.enabled ? 1.0 : 0.4);
    }
    // The prefix picks the camera settings a group of rows edits: with "video" the row key
    // isoValue leads to the form field videoIsoValue. A prefix that is not known, such as "Photo"
    // with a capital, gives an empty map.
    EXPECT_EQ(EventCameraSettingsTabModel::dslrFields(QStringLiteral("video")).value(QStringLiteral("isoValue")),
              QStringLiteral("videoIsoValue"));
    EXPECT_EQ(EventCameraSettingsTabModel::dslrFields(QStringLiteral("photo")).value(QStringLiteral("whiteBalance")),
              QStringLiteral("photoWhiteBalance"));
    EXPECT_TRUE(EventCameraSettingsTabModel::dslrFields(QStringLiteral("Photo")).isEmpty());

    // The text has one decimal. 0.25 is exact in binary and lies halfway between 0.2 and 0.3, and
    // the expected result is the even digit, "0.2". 1e308 has to be written out in full without an
    // exponent; its null text makes the loop check only how the long number starts and ends.
    const struct {
        double value;
        const char* text;
    } exposures[] = {{-2, "-2.0"}, {2, "2.0"}, {0, "0.0"}, {0.3, "0.3"}, {-1.7, "-1.7"}, {0.25, "0.2"}, {1e308, nullptr}};
    for (const auto& e : exposures) {
        const QString text = EventCameraSettingsTabModel::exposureText(e.value);
        if (e.text) EXPECT_EQ(text, QString::fromLatin1(e.text)) << e.value;
        else EXPECT_TRUE(text.startsWith(QStringLiteral("1000000000")) && text.endsWith(QStringLiteral(".0")));
    }

    // The largest qint64 shows that the number is not passed through a double on its way to the
    // text, which would turn the final 7 into an 8.
    const QVariant huge = QVariant::fromValue(std::numeric_limits<qint64>::max());
    EXPECT_EQ(EventCameraSettingsTabModel::sensitivityText(qint64(50)), QStringLiteral("50%"));
    EXPECT_EQ(EventCameraSettingsTabModel::sensitivityText(qint64(-5)), QStringLiteral("-5%"));
    EXPECT_EQ(EventCameraSettingsTabModel::sensitivityText(huge), QStringLiteral("9223372036854775807%"));
    // Halves round away from zero, so 62.5 gives 63 and -2.5 gives -3. NaN, infinity and 1e19,
    // which is above the qint64 limit of about 9.2e18, give no value, because converting them to
    // an integer has no defined result.
    const struct {
        double value;
        std::optional<qint64> stored;
    } rounding[] = {{65, 65}, {62.5, 63}, {-2.5, -3}, {0.49, 0}, {100, 100},
                    {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
                    {std::numeric_limits<double>::infinity(), std::nullopt}, {1e19, std::nullopt}};
    for (const auto& r : rounding) EXPECT_EQ(EventCameraSettingsTabModel::roundedSensitivity(r.value), r.stored) << r.value;

    // This step only reads an integer and gives 0 for other texts, so "90.0" is 0 as well. It does
    // not ask for a quarter turn: 45 and -90 pass here, and it is setRotation() that refuses 45,
    // as the next test shows.
    const struct {
        const char* text;
        int degrees;
    } rotations[] = {{"90", 90}, {"270", 270}, {"0", 0}, {"abc", 0}, {"", 0}, {"90.0", 0}, {"45", 45}, {"-90", -90}};
    for (const auto& r : rotations)
        EXPECT_EQ(EventCameraSettingsTabModel::rotationDegreesFrom(QString::fromLatin1(r.text)), r.degrees) << r.text;
}

TEST_F(CameraTabTest, TheRotationStaysOnThisComputerAndIsNeverSaved) {
    QTemporaryDir folder;
    const QString iniPath = folder.filePath(QStringLiteral("defaults.ini"));
    const QString key = EDSDKCameraController::rotationKey;
    // What the file may hold from an earlier run; none of these is a quarter turn.
    for (const QVariant& stored : {QVariant(QStringLiteral("abc")), QVariant(45), QVariant(QStringLiteral("1e9")),
                                   QVariant(1000000000), QVariant(QStringLiteral("1e300"))}) {
        // New defaults and a new controller on the same file for each value, as after a restart of
        // the application.
        UserDefaults defaults(iniPath);
        defaults.setValue(key, stored);
        const std::unique_ptr<EDSDKCameraController> dslr = dslrOn(defaults);
        // The rotation comes from the controller, so this tab needs no editor.
        EventCameraSettingsTabModel tab;
        tab.setRotationOwner(dslr.get());
        EXPECT_EQ(tab.rotation(), QStringLiteral("0")) << stored.toString().toStdString();
        EXPECT_EQ(tab.rotationTitle(), QStringLiteral("Landscape 0°"));
    }

    auto defaults = std::make_unique<UserDefaults>(iniPath);
    // The loop left its last value in the file, so the key is removed to start from a computer
    // with no stored rotation.
    defaults->remove(key);
    const std::unique_ptr<EDSDKCameraController> dslr = dslrOn(*defaults);
    EventCameraSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-dslr"), QStringLiteral("DSLR")));
    tab->setRotationOwner(dslr.get());
    ASSERT_TRUE(loaded(tab));
    // The copy and the spy are taken after the load, so a later difference or signal can only come
    // from the rotation edits.
    const CameraSettingsUpdate before = body(tab);
    QSignalSpy formEdits(tab, &EventCameraSettingsTabModel::formChanged);

    tab->setRotation(QStringLiteral("90"));
    EXPECT_EQ(tab->rotationTitle(), QStringLiteral("Portrait 90°"));
    // A second UserDefaults on the same file sees only what was written to it. The fallback of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(UserDefaults(iniPath).integer(key, -1), 90) << "stored at once";
    // A refused value keeps the previous one; a text that is no integer is 0.
    tab->setRotation(QStringLiteral("45"));
    EXPECT_EQ(tab->rotation(), QStringLiteral("90"));
    tab->setRotation(QStringLiteral("Portrait"));
    EXPECT_EQ(tab->rotationTitle(), QStringLiteral("Landscape 0°"));
    // The value that the second tab and the new controller at the end are expected to show.
    tab->setRotation(QStringLiteral("270"));

    // Another event's tab on this computer shows the same rotation.
    EventCameraSettingsTabModel* other = openTab(eventFor(QStringLiteral("demo-mirror"), QStringLiteral("Mirror")));
    other->setRotationOwner(dslr.get());
    EXPECT_EQ(other->rotationTitle(), QStringLiteral("Portrait 270°"));

    // Gives a delayed save time to go out. Without the pause, the count of zero below would also
    // hold for a save that was still waiting.
    runEventLoopFor(700);
    EXPECT_EQ(formEdits.count(), 0);
    EXPECT_EQ(body(tab), before);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-dslr")), 0);
    EXPECT_FALSE(tab->controller()->saving());
    // Neither the SDK thread nor discovery was started for it.
    EXPECT_FALSE(dslr->hasStartedSDKThread());
    EXPECT_FALSE(dslr->isSDKInitialized());
    // A new start reads the stored rotation.
    EXPECT_EQ(dslrOn(*defaults)->rotationDegrees(), 270);
}

TEST_F(CameraTabTest, TheAutostartSwitchSavesAtOnceAndAgainAfterThePause) {
    EventCameraSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-360"), QStringLiteral("360")));
    ASSERT_TRUE(loaded(tab));
    // A save caused by the load would come after a delay, so the count is taken only after this
    // pause.
    runEventLoopFor(400);
    ASSERT_EQ(patchCount(QStringLiteral("device/events/demo-360")), 0) << "opening the tab sends nothing";
    const bool was = tab->autostartEnabled();
    // Autostart is the last section of a 360 event. The item is kept and used again further down,
    // so the checks also need the tab to keep the same item when the value changes.
    MacNavItem* autostart = tab->navItemList().last();
    EXPECT_EQ(autostart->isOn(), was);

    tab->setAutostartEnabled(!was);
    EXPECT_TRUE(tab->controller()->saving()) << "the switch saves at once";
    EXPECT_EQ(autostart->isOn(), !was);
    // One change of the switch makes two requests: one at once and one from the delayed save that
    // other edits use.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-360")) == 2; }));
    for (const BoothServiceProcess::LoggedRequest& request : patches(QStringLiteral("device/events/demo-360"))) {
        EXPECT_EQ(request.status, 200);
        // Each request carries the whole form of 18 fields, although only one of them changed.
        EXPECT_EQ(request.keys.size(), 18);
    }
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-360")).value(QStringLiteral("autostartEnabled")).toBool(), !was);
    // Shows that the count settles at two and that the saves do not set off further ones.
    runEventLoopFor(700);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-360")), 2);

    // The navigation row's switch is the same switch.
    autostart->flip();
    // Two more requests, the same pair as before, which brings the total to four.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-360")) == 4; }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-360")).value(QStringLiteral("autostartEnabled")).toBool(), was);

    // The sensitivity slider stores whole numbers.
    tab->setSensitivity(62.5);
    EXPECT_EQ(body(tab).slowMoAutoStartSensitivity, 63);
    // An ordinary edit makes only the delayed save, so the total rises by one and not by two.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-360")) == 5; }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-360")).value(QStringLiteral("slowMoAutoStartSensitivity")).toInteger(), 63);
}

TEST(EventCameraSettingsTabModel, ARowEditWithoutAnEditorWritesNothing) {
    EventCameraSettingsTabModel tab;
    // The answer is false because there is no form to write to. The test uses no fixture, so no
    // service is involved either.
    EXPECT_FALSE(tab.setField(QStringLiteral("autoWhiteBalanceEnabled"), false));
}

TEST_F(CameraTabTest, ALoadedFrontCameraOfA360EventIsShownAndSavedAsBackButTheLoadSendsNothing) {
    // Puts the value into the service before the tab opens. The request is logged like the others,
    // so the counts in this test start at one.
    ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/demo-360"), R"({"cameraFacing":"front"})", token).status, 200);
    EventCameraSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-360"), QStringLiteral("360")));
    ASSERT_TRUE(loaded(tab));
    // A 360 event offers only the back and ultra-wide cameras, so the loaded "front" is replaced
    // in the form.
    EXPECT_EQ(body(tab).cameraFacing, QStringLiteral("back"));
    // The form now differs from the service, and the pause shows that this difference alone sends
    // nothing.
    runEventLoopFor(700);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-360")), 1) << "only the test's own PATCH";

    // The rows write through the tab's model.
    ASSERT_TRUE(tab->setField(QStringLiteral("autoWhiteBalanceEnabled"), false));
    // An unknown name is refused and is not added to the form.
    EXPECT_FALSE(tab->setField(QStringLiteral("noSuchField"), false));
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-360")) == 2; }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-360")).value(QStringLiteral("cameraFacing")).toString(), QStringLiteral("back"));
}

TEST_F(CameraTabTest, ValuesOutsideTheListsShowRawAndGoBackUnchangedAndTheSliderWritesDecimals) {
    // None of these three values matches an option of the tab. They are stored through the service
    // itself, and this request is the first of the two counted below.
    ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/demo-dslr"),
                            R"({"videoAperture":"2.8","aspectRatioPreset":"panorama","photoIsoMode":"Manual"})", token)
                  .status,
              200);
    EventCameraSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-dslr"), QStringLiteral("DSLR")));
    ASSERT_TRUE(loaded(tab));
    const CameraSettingsUpdate loadedBody = body(tab);
    // Without a matching option the title is the raw value, so the user sees what the event really
    // holds.
    EXPECT_EQ(EventCameraSettingsTabModel::titleFor(tab->apertureOptions(), loadedBody.videoAperture), QStringLiteral("2.8"));
    EXPECT_FALSE(EventCameraSettingsTabModel::isoValueEnabled(loadedBody.photoIsoMode)) << "\"Manual\" is not \"manual\"";

    // The exposure slider, 400 points wide: three stops right of the middle.
    const std::optional<double> value = WebSliderModel::valueAt(230, 400, -2, 2, 0.1);
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(tab->controller()->setField(QStringLiteral("exposureCompensation"), *value));
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-dslr")) == 2; }));
    const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
    // The comparison is exact on purpose: 3 * 0.1 in doubles is 0.30000000000000004 and would fail
    // here.
    EXPECT_EQ(document.value(QStringLiteral("exposureCompensation")).toDouble(), 0.3) << "0.3 itself, not 3 × 0.1";
    EXPECT_EQ(document.value(QStringLiteral("videoAperture")).toString(), QStringLiteral("2.8"));
    EXPECT_EQ(document.value(QStringLiteral("aspectRatioPreset")).toString(), QStringLiteral("panorama"));
    EXPECT_EQ(document.value(QStringLiteral("photoIsoMode")).toString(), QStringLiteral("Manual"));
}

TEST_F(CameraTabTest, AServiceIdWithPathCharactersTravelsAsOneSegment) {
    // Left as they are, the slash would split the id into two segments, the question mark would
    // start a query and the hash a fragment.
    EventCameraSettingsTabModel* tab = openTab(eventFor(QStringLiteral("a/b?c#d"), QStringLiteral("iPad")));
    ASSERT_TRUE(loaded(tab));
    // loaded() is true here because the load has ended, although it ended with an error.
    EXPECT_EQ(tab->controller()->errorText(), QStringLiteral("Couldn't load camera settings."));
    int documentReads = 0;
    for (const BoothServiceProcess::LoggedRequest& request : service->accessLog()) {
        if (request.path == QLatin1String("/api/v1/device/events/a%2Fb%3Fc%23d")) ++documentReads;
        // An id whose slash was not encoded would appear in the log under this prefix.
        EXPECT_FALSE(request.path.startsWith(QLatin1String("/api/v1/device/events/a/"))) << request.path.toStdString();
    }
    // Without at least one matching read, the loop above would also pass on an empty log.
    EXPECT_GE(documentReads, 1);
    // A form that failed to load must not be sent back to the service.
    EXPECT_EQ(patchCount(QStringLiteral("device/events/a%2Fb%3Fc%23d")), 0);
}

TEST_F(CameraTabTest, InTheEditorChoosingLandscapeFourThreeReachesTheServiceAndManualIsoOpensTheIsoValue) {
    EventSettingsTiming timing;
    timing.tabs = shortTiming();
    // Made here and not by openTab(), because the view takes the editor as its model and brings
    // its own tab. It is declared before the loader, so it outlives the view.
    EventSettingsViewModel editor(timing);
    editor.open(store.get(), eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")), {});
    editor.selectTab(SettingsTab::camera);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("EventSettingsView"), {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&editor)}},
                            1200, 900, &error))
        << error.toStdString();
    SettingsTabController* camera = editor.controller(SettingsTabKind::camera);
    // The click has to change a form that already holds the service's values, so the test waits
    // for a completed load.
    ASSERT_TRUE(waitUntil([&] { return camera->hasLoaded(); }));
    QQuickItem* aspect = itemNamed(loader.item(QStringLiteral("eventCameraSettingsTab")), QStringLiteral("radioList_aspectRatioPreset"));
    ASSERT_TRUE(aspect);
    // Searched for inside this one list, because the name radioRow1 does not say which list a row
    // belongs to.
    QQuickItem* landscape = itemNamed(aspect, QStringLiteral("radioRow1"));
    ASSERT_TRUE(landscape);
    // Emits the row's signal directly, without a mouse event, so the test covers what a click does
    // and not where it lands.
    QMetaObject::invokeMethod(landscape, "clicked");
    EXPECT_EQ(camera->field(QStringLiteral("aspectRatioPreset")).toString(), QStringLiteral("landscape-4-3"));
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) == 1; }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("aspectRatioPreset")).toString(),
              QStringLiteral("landscape-4-3"));
    // Choosing the marked option again changes nothing and saves nothing.
    QMetaObject::invokeMethod(landscape, "clicked");
    // Long enough for a delayed save to show up in the count, which has to stay at one.
    runEventLoopFor(700);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-ipad")), 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(CameraTabTest, TheIsoValueRowOpensOnlyInManualModeForItsOwnPrefix) {
    EventSettingsTiming timing;
    timing.tabs = shortTiming();
    EventSettingsViewModel editor(timing);
    BoothEvent event = eventFor(QString(), QStringLiteral("DSLR"));
    // With no service id, the rows show what the form starts with: an ISO mode that is not manual
    // and, for photos, a value of 200.
    event.serverID.reset();
    editor.open(store.get(), event, {});
    editor.selectTab(SettingsTab::camera);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("EventSettingsView"), {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&editor)}},
                            1200, 900, &error))
        << error.toStdString();
    SettingsTabController* camera = editor.controller(SettingsTabKind::camera);
    ASSERT_TRUE(waitUntil([&] { return !camera->loading(); }));
    editor.setCameraSub(CameraSubSection::photoSettings);
    QQuickItem* tab = loader.item(QStringLiteral("eventCameraSettingsTab"));
    QQuickItem* photoIso = nullptr;
    // The row appears only some time after the section is chosen, so the condition looks it up
    // again on each try and keeps the pointer it finds.
    ASSERT_TRUE(waitUntil([&] { return (photoIso = itemNamed(tab, QStringLiteral("photoIsoValueRow"))) != nullptr; }));
    EXPECT_FALSE(photoIso->isEnabled());
    EXPECT_DOUBLE_EQ(photoIso->opacity(), 0.4);
    ASSERT_TRUE(camera->setField(QStringLiteral("photoIsoMode"), QStringLiteral("manual")));
    // Read right after the edit without waiting, so the row has to follow the field at once.
    EXPECT_TRUE(photoIso->isEnabled());
    EXPECT_DOUBLE_EQ(photoIso->opacity(), 1.0);
    // The value was there while the row was closed: the mode decides whether the row can be
    // edited, not what it holds.
    EXPECT_EQ(camera->field(QStringLiteral("photoIsoValue")).toString(), QStringLiteral("200")) << "the value it held";

    // photoIso is not used after this line, since its row belongs to the section being left.
    editor.setCameraSub(CameraSubSection::videoSettings);
    QQuickItem* videoIso = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (videoIso = itemNamed(tab, QStringLiteral("videoIsoValueRow"))) != nullptr; }));
    // Only photoIsoMode was set to manual. The video rows read a field of their own, so the edit
    // above must not open them.
    EXPECT_FALSE(videoIso->isEnabled()) << "the video mode is still auto";
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

}  // namespace
