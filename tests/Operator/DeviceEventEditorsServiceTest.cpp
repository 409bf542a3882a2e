// The device-side event editors against the real stand-in service: after a
// sync of the demo account (its events are managed) and with a local event
// added, no edit of the action sheet, the capture settings screen or the
// printer block sends a request; the managed events keep what the service
// gave them.

#include "AwaitTask.h"
#include "Operator/CaptureSettingsViewModel.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Operator/EventStepperModel.h"
#include "Printing/PrinterStore.h"
#include "SignedInStoreTest.h"

#include <QTest>

namespace {

class DeviceEventEditorsServiceTest : public SignedInStoreTest {
protected:
    void TearDown() override {
        PrinterStore::shared().resetCalibration(PrinterRole::main);
        SignedInStoreTest::TearDown();
    }
};

}  // namespace

TEST_F(DeviceEventEditorsServiceTest, NoEditOfAnyControlSendsARequest) {
    startSignedIn({.demo = true, .tls = true, .accessLog = true, .testControls = false});
    if (HasFatalFailure()) return;
    awaitTask(store->syncFromServer());
    ASSERT_FALSE(store->events().isEmpty());
    const BoothEvent managed = store->events().first();
    ASSERT_TRUE(managed.serverID.has_value());
    const BoothEvent local = store->addEvent(QStringLiteral("Local only"));
    const qsizetype before = service->accessLog().size();

    for (const BoothEvent& event : {local, managed}) {
        EventActionSheetViewModel sheet(store.get(), event.id, nullptr);
        sheet.setStartTitle(QStringLiteral("Typed"));
        sheet.setStartSubtitle(QStringLiteral("Second line"));
        sheet.setShowGalleryButton(false);
        sheet.setSurveyEnabled(true);
        sheet.setSettingsPasscode(QStringLiteral("0000"));
        sheet.setCaptureMode(1, true);
        sheet.countdown()->increment();
        sheet.gifFrames()->increment();
        sheet.videoLength()->decrement();
        sheet.setSharingOption(4, true);
        sheet.setPrintAutomatically(true);
        sheet.printer()->setScale(110);
        sheet.printer()->resetCalibration();
        sheet.preview();
        CaptureSettingsViewModel capture(store.get(), event.id);
        capture.toggleMode(4);
        capture.setPhotoLayout(1);
        capture.gifFrames()->increment();
        capture.setGreenScreenEnabled(true);
    }
    // Anything sent would have been logged by now.
    QTest::qWait(300);
    EXPECT_EQ(service->accessLog().size(), before);

    const BoothEvent editedLocal = *store->event(local.id);
    EXPECT_EQ(editedLocal.startTitle, QStringLiteral("Typed"));
    EXPECT_TRUE(editedLocal.captureModes.contains(CaptureMode::video));
    EXPECT_EQ(editedLocal.photoLayout, PhotoLayoutID::grid2x2);
    EXPECT_EQ(*store->event(managed.id), managed);
}
