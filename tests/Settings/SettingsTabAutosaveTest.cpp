// The tab pattern against the stand-in service: loads send nothing, a burst
// of edits becomes one PATCH of the whole body, an edit in the "Saved"
// interval sends again, leaving a tab sends an armed autosave at once, and
// the save centre follows the tab on screen.

#include "SettingsTabFixture.h"

namespace {

// One edit per tab, and the keys its PATCH must carry: every key of the body.
struct TabEdit {
    // An empty key list means the keys are checked only against the tab's own form.
    SettingsTabKind kind;
    const char* field;
    QVariant value;
    QStringList keys;
};

// Sorted, so that two key lists can be compared without regard to order.
QStringList keysOf(const QJsonObject& body) {
    QStringList keys = body.keys();
    keys.sort();
    return keys;
}

TEST_F(SettingsTabTest, TwoEditsHalfASecondApartSendOnePatchWithEveryKeyOfTheBody) {
    // The product's pause: the second edit restarts it.
    SettingsTabTiming timing = shortTiming();
    // With edits at 0 and 500 ms, the check near 1400 ms falls after the first edit's pause would
    // have ended (1200) and before the second's does (1700). Changing one of these times means
    // checking the others.
    timing.pause = std::chrono::milliseconds(1200);
    SettingsTabController* camera = controller(SettingsTabKind::camera, eventFor(QStringLiteral("demo-dslr")), timing);
    ASSERT_TRUE(showAndLoad(camera));
    EXPECT_FALSE(camera->hasError());
    // The load filled the body from the document and sent nothing.
    EXPECT_EQ(camera->field(QStringLiteral("exposureCompensation")).toDouble(), -0.5);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-dslr")), 0);

    ASSERT_TRUE(camera->setField(QStringLiteral("mirroringEnabled"), false));
    runEventLoopFor(500);
    ASSERT_TRUE(camera->setField(QStringLiteral("cameraFacing"), QStringLiteral("back")));
    runEventLoopFor(900);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-dslr")), 0) << "the pause restarted at the second edit";
    ASSERT_TRUE(waitUntil([&] { return camera->saved(); }));
    EXPECT_TRUE(camera->saving()) << "saving stays on through the saved interval";

    const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-dslr"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sorted(sent.first().keys), keysOf(CameraSettingsUpdate().toJson()));
    // The expected keys come from toJson itself, so a key lost there would vanish from both sides
    // of the comparison above; the fixed count catches that.
    EXPECT_EQ(sent.first().keys.size(), 18);
    const QJsonObject document = serviceEvent(QStringLiteral("demo-dslr"));
    EXPECT_EQ(document.value(QStringLiteral("cameraFacing")).toString(), QStringLiteral("back"));
    EXPECT_FALSE(document.value(QStringLiteral("mirroringEnabled")).toBool());
    // The save was followed by a sync of the events.
    EXPECT_GE(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/events")), 1);

    // Both flags fall together when the saved interval ends.
    ASSERT_TRUE(waitUntil([&] { return !camera->saving(); }));
    EXPECT_FALSE(camera->saved());
}

TEST_F(SettingsTabTest, EveryTabSendsItsWholeBodyAfterOneEditAndNothingOnLoad) {
    // Only the camera row names its keys separately, from a default-constructed body.
    const QList<TabEdit> edits = {
        {SettingsTabKind::camera, "photoIsoValue", QStringLiteral("400"), keysOf(CameraSettingsUpdate().toJson())},
        {SettingsTabKind::interface, "startTitle", QStringLiteral("Hello"), {}},
        {SettingsTabKind::modes, "boomerangRecordingSeconds", 3.0, {}},
        {SettingsTabKind::effects, "glamFilterEnabled", false, {}},
        {SettingsTabKind::branding, "galleryHeaderColorHex", QStringLiteral("#112233"), {}},
        {SettingsTabKind::liveGallery, "clientName", QStringLiteral("Ada"), {}},
        {SettingsTabKind::sharing, "emailSubject", QStringLiteral("Your photos"), {}},
        {SettingsTabKind::printing, "maxPrintsPerSession", 4, {}},
    };
    for (const TabEdit& edit : edits) {
        SCOPED_TRACE(edit.field);
        // All the tabs edit the same event, so its PATCH count keeps growing; each round expects
        // exactly one more than it found.
        const int before = patchCount(QStringLiteral("device/events/demo-mirror"));
        SettingsTabController* tab = controller(edit.kind, eventFor(QStringLiteral("demo-mirror"), QStringLiteral("Mirror")));
        ASSERT_TRUE(showAndLoad(tab));
        EXPECT_FALSE(tab->hasError());
        // Leaves time for an autosave wrongly armed by the load to show up in the log.
        runEventLoopFor(400);
        EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-mirror")), before) << "a load sends nothing";

        // Taken before the edit, which is enough because only its keys are compared, not its
        // values.
        const QJsonObject whole = tab->form()->toJson();
        ASSERT_TRUE(tab->setField(QString::fromLatin1(edit.field), edit.value));
        ASSERT_TRUE(waitUntil([&] { return tab->saved(); }));
        const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-mirror"));
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sorted(sent.last().keys), keysOf(whole));
        if (!edit.keys.isEmpty()) EXPECT_EQ(sorted(sent.last().keys), edit.keys);
        // Both sides are compared as JSON values, so 3.0 from the form equals a 3 in the service's
        // document.
        EXPECT_EQ(QJsonValue::fromVariant(tab->field(QString::fromLatin1(edit.field))),
                  serviceEvent(QStringLiteral("demo-mirror")).value(QString::fromLatin1(edit.field)));
        // Leaves the tab and lets its flags run out before the next controller takes over the same
        // event.
        tab->leave();
        ASSERT_TRUE(waitUntil([&] { return !tab->saving(); }));
    }
}

TEST_F(SettingsTabTest, AnEditDuringTheSavedIntervalClearsTheFlagsAndSendsASecondPatch) {
    SettingsTabTiming timing = shortTiming();
    // Long enough that the next edit surely lands inside the saved interval.
    timing.saved = std::chrono::milliseconds(5000);
    SettingsTabController* printing = controller(SettingsTabKind::printing, eventFor(QStringLiteral("demo-ipad")), timing);
    ASSERT_TRUE(showAndLoad(printing));
    ASSERT_TRUE(printing->setField(QStringLiteral("printAutomatically"), true));
    ASSERT_TRUE(waitUntil([&] { return printing->saved(); }));
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-ipad")), 1);

    ASSERT_TRUE(printing->setField(QStringLiteral("maxPrintsPerEvent"), 12));
    // The flags drop within setField itself, with no wait, so the row never shows "saved" over an
    // unsent edit.
    EXPECT_FALSE(printing->saved());
    EXPECT_FALSE(printing->saving());
    // The count alone would be met once the request is logged; waiting for saved() as well means
    // the answer has been handled before the document is read.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) == 2 && printing->saved(); }));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-ipad")).value(QStringLiteral("maxPrintsPerEvent")).toInt(), 12);
    // Clearing the optional limit sends no key for it (never null): the
    // service keeps the last value.
    ASSERT_TRUE(printing->setField(QStringLiteral("maxPrintsPerEvent"), QVariant()));
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) == 3; }));
    EXPECT_FALSE(patches(QStringLiteral("device/events/demo-ipad")).last().keys.contains(QStringLiteral("maxPrintsPerEvent")));
    EXPECT_FALSE(patches(QStringLiteral("device/events/demo-ipad")).last().keys.contains(QStringLiteral("printCount")));
}

TEST_F(SettingsTabTest, LeavingATabWithAnArmedAutosaveSendsItAtOnce) {
    // A pause far longer than the test waits: only leaving can send it.
    SettingsTabTiming timing = shortTiming();
    timing.pause = std::chrono::milliseconds(60000);
    SettingsTabController* sharing = controller(SettingsTabKind::sharing, eventFor(QStringLiteral("demo-dslr")), timing);
    ASSERT_TRUE(showAndLoad(sharing));
    ASSERT_TRUE(sharing->setField(QStringLiteral("emailSenderName"), QStringLiteral("The Booth")));
    runEventLoopFor(300);
    EXPECT_TRUE(sharing->autosaveArmed());
    sharing->leave();
    // The autosave is disarmed before leave() returns, while the PATCH itself arrives later.
    EXPECT_FALSE(sharing->autosaveArmed());
    // The 8 seconds allowed are far below the 60-second pause, so the timer cannot be what sent
    // this PATCH.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-dslr")) == 1; }, 8000));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("emailSenderName")).toString(),
              QStringLiteral("The Booth"));

    // While the tab is not shown, edits of its body wait for its next showing.
    ASSERT_TRUE(sharing->setField(QStringLiteral("emailSubject"), QStringLiteral("Hi")));
    EXPECT_FALSE(sharing->autosaveArmed());

    // Closing the editor (the controller goes) with an armed autosave sends it too.
    SettingsTabController* live = controller(SettingsTabKind::liveGallery, eventFor(QStringLiteral("demo-dslr")), timing);
    ASSERT_TRUE(showAndLoad(live));
    ASSERT_TRUE(live->setField(QStringLiteral("clientEmail"), QStringLiteral("host@example.com")));
    // Destroys the controller by dropping the last list entry, so `live` must be the latest one
    // made; its pointer must not be used after this.
    controllers.pop_back();
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-dslr")) == 2; }, 8000));
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-dslr")).value(QStringLiteral("clientEmail")).toString(),
              QStringLiteral("host@example.com"));
}

TEST_F(SettingsTabTest, ANewerEditWhileAPatchIsOnItsWayWaitsForItAndSetsNoError) {
    SettingsTabController* camera = controller(SettingsTabKind::camera, eventFor(QStringLiteral("demo-mirror")));
    ASSERT_TRUE(showAndLoad(camera));
    ASSERT_TRUE(camera->setField(QStringLiteral("photoAperture"), QStringLiteral("4.0")));
    // The moment the first save starts, edit again.
    ASSERT_TRUE(waitUntil([&] { return camera->saving(); }));
    // The first PATCH carries 4.0 and is already under way, so this edit has to go out in a second
    // one.
    ASSERT_TRUE(camera->setField(QStringLiteral("photoAperture"), QStringLiteral("5.6")));
    // The flag belongs to the latest edit: it falls at once, although the first request may still
    // be running.
    EXPECT_FALSE(camera->saving());
    EXPECT_FALSE(camera->hasError());
    // Only the second save can set this, since the newer edit took the flags away from the first.
    ASSERT_TRUE(waitUntil([&] { return camera->saved(); }));
    EXPECT_FALSE(camera->hasError());
    const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-mirror"));
    ASSERT_EQ(sent.size(), 2);
    // Shows the order as well: had the second PATCH overtaken the first, the service would have
    // ended with 4.0.
    EXPECT_EQ(serviceEvent(QStringLiteral("demo-mirror")).value(QStringLiteral("photoAperture")).toString(), QStringLiteral("5.6"));
}

TEST_F(SettingsTabTest, TheShownTabOwnsTheSaveCentreAndItsSaveRowSends) {
    SettingsTabController* effects = controller(SettingsTabKind::effects, eventFor(QStringLiteral("demo-ipad")));
    SettingsTabController* branding = controller(SettingsTabKind::branding, eventFor(QStringLiteral("demo-ipad")));
    ASSERT_TRUE(showAndLoad(effects));
    // Leaving comes before the next tab is shown, so the action found in the centre below is the
    // branding tab's.
    effects->leave();
    ASSERT_TRUE(showAndLoad(branding));
    SettingsSaveCenter& centre = SettingsSaveCenter::shared();
    ASSERT_TRUE(centre.hasAction());
    // No field was edited, so this also shows that an explicit save sends the whole body without
    // needing a change.
    centre.save();
    ASSERT_TRUE(waitUntil([&] { return branding->saved(); }));
    EXPECT_TRUE(centre.saved());
    EXPECT_TRUE(centre.saving());
    // The text still reads as saving while saved() is already true, because both flags are on
    // during the saved interval.
    EXPECT_EQ(centre.statusText(), QStringLiteral("Saving\u2026"));
    // One PATCH for the event, with the branding keys, means the effects tab that was left sent
    // nothing.
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-ipad")), 1);
    EXPECT_EQ(sorted(patches(QStringLiteral("device/events/demo-ipad")).first().keys),
              keysOf(branding->form()->toJson()));
    ASSERT_TRUE(waitUntil([&] { return !centre.saving() && !centre.saved(); }));
    // A left tab no longer writes its flags to the centre.
    branding->leave();
    ASSERT_TRUE(branding->setField(QStringLiteral("galleryHeaderColorHex"), QStringLiteral("#000000")));
    // The edit of a hidden tab arms no autosave, but an explicit save still runs and raises the
    // tab's own flag, leaving the centre's untouched.
    branding->save();
    ASSERT_TRUE(waitUntil([&] { return branding->saving(); }));
    EXPECT_FALSE(centre.saving());
}

TEST_F(SettingsTabTest, TheBrandingTabOfAVirtualEventAlsoLoadsAndSavesTheEffectsBody) {
    SettingsTabController* branding =
        controller(SettingsTabKind::branding, eventFor(QStringLiteral("demo-virtual"), QStringLiteral("Virtual")));
    ASSERT_TRUE(showAndLoad(branding));
    ASSERT_NE(branding->effectsForm(), nullptr);
    // The value comes from the service's document, so loading the branding tab filled the second
    // form too.
    EXPECT_EQ(branding->effectsForm()->field(QStringLiteral("stickerSetId")).toString(), QStringLiteral("ss_wedding_basics"));
    // An edit of either body saves both, branding first.
    ASSERT_TRUE(branding->effectsForm()->setField(QStringLiteral("glamFilterEnabled"), false));
    ASSERT_TRUE(waitUntil([&] { return branding->saved(); }));
    const QList<BoothServiceProcess::LoggedRequest> sent = patches(QStringLiteral("device/events/demo-virtual"));
    // Only the effects form was edited, yet the log holds two requests: the branding body at index
    // 0 and the effects body at index 1.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sorted(sent[0].keys), keysOf(branding->form()->toJson()));
    EXPECT_EQ(sorted(sent[1].keys), sorted({QStringLiteral("filterIds"), QStringLiteral("stickerSetId"), QStringLiteral("glamFilterEnabled")}));
    EXPECT_FALSE(serviceEvent(QStringLiteral("demo-virtual")).value(QStringLiteral("glamFilterEnabled")).toBool());

    // Another booth type saves the branding body alone.
    SettingsTabController* other = controller(SettingsTabKind::branding, eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(showAndLoad(other));
    // On this event the effects edit goes into no PATCH of its own: after both edits the count is
    // 1, and that request is the branding body with its three keys.
    ASSERT_TRUE(other->effectsForm()->setField(QStringLiteral("glamFilterEnabled"), false));
    ASSERT_TRUE(other->setField(QStringLiteral("galleryBackgroundColorHex"), QStringLiteral("#EEEEEE")));
    ASSERT_TRUE(waitUntil([&] { return other->saved(); }));
    ASSERT_EQ(patchCount(QStringLiteral("device/events/demo-ipad")), 1);
    EXPECT_EQ(patches(QStringLiteral("device/events/demo-ipad")).first().keys.size(), 3);
}

}  // namespace
