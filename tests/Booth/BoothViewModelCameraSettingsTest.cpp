// The event's camera settings on the webcam and a scripted tethered camera.

#include "BoothModelFixture.h"

TEST_F(BoothModelTest, DSLRValuesGoOutInOrderOnlyToAReadyCameraAndOnlyWhenTheyChanged) {
    settings->setBoothType(QStringLiteral("DSLR"));
    BoothViewModel& m = makeModel();
    settle();
    // Empties the record after construction and settling, so the expectations below count only the
    // calls that applyCameraSettings itself makes.
    dslr.calls.clear();

    // Not ready: nothing sent, nothing remembered.
    m.applyCameraSettings();
    EXPECT_TRUE(dslr.settingCalls().isEmpty());
    // Remembering values here would break the next step: with the defaults already noted as
    // applied, the call made once the camera is ready would see no change and send nothing.
    EXPECT_FALSE(m.lastAppliedDSLRPhotoSettings().has_value());

    // Ready: the defaults, ISO first (automatic), then Tv 1/200, Av 8.0, WB auto.
    dslr.ready = true;
    m.applyCameraSettings();
    EXPECT_EQ(dslr.settingCalls(), (QStringList{"setISOSpeed 0x0", "setShutterSpeed 0x75", "setAperture 0x38",
                                                "setWhiteBalance 0x0"}));

    // An unrelated change sends nothing to the DSLR but still sets the webcam.
    dslr.calls.clear();
    settings->setEventTitle(QStringLiteral("Another title"));
    settings->setExposureCompensation(0.7);
    m.applyCameraSettings();
    EXPECT_TRUE(dslr.settingCalls().isEmpty());
    EXPECT_EQ(camera->exposureCompensation(), 0.7);
}

TEST_F(BoothModelTest, DSLRValuesOutsideTheTablesAreNotSent) {
    settings->setBoothType(QStringLiteral("Mirror"));
    dslr.ready = true;
    BoothViewModel& m = makeModel();
    const struct {
        const char* isoMode;
        const char* isoValue;
        const char* shutter;
        const char* aperture;
        const char* whiteBalance;
        // An unknown text drops only its own call: in row two 1/8000 is missing, yet ISO, aperture
        // and white balance still go. ISO is the exception, since an unknown value such as 123
        // falls back to 0x0. Matching is exact: "8" is not "8.0", "Daylight" is not accepted, and
        // "Auto" does not select automatic ISO, so 12800 goes out as 0x80.
        QStringList sent;
    } cases[] = {
        {"auto", "400", "1/200", "8.0", "auto", {"setISOSpeed 0x0", "setShutterSpeed 0x75", "setAperture 0x38", "setWhiteBalance 0x0"}},
        {"manual", "400", "1/8000", "5.6", "shade", {"setISOSpeed 0x58", "setAperture 0x30", "setWhiteBalance 0x8"}},
        {"manual", "123", "Bulb", "8", "Daylight", {"setISOSpeed 0x0", "setShutterSpeed 0x4"}},
        {"Auto", "12800", "0.3", "22.0", "whiteFluorescent",
         {"setISOSpeed 0x80", "setShutterSpeed 0x44", "setAperture 0x50", "setWhiteBalance 0x4"}},
        {"manual", "", "", "", "", {"setISOSpeed 0x0"}},
    };
    for (const auto& c : cases) {
        settings->setPhotoIsoMode(QString::fromLatin1(c.isoMode));
        settings->setPhotoIsoValue(QString::fromLatin1(c.isoValue));
        settings->setPhotoShutterSpeed(QString::fromLatin1(c.shutter));
        settings->setPhotoAperture(QString::fromLatin1(c.aperture));
        settings->setPhotoWhiteBalance(QString::fromLatin1(c.whiteBalance));
        dslr.calls.clear();
        m.applyCameraSettings();
        EXPECT_EQ(dslr.settingCalls(), c.sent) << c.isoMode << " " << c.isoValue << " " << c.shutter;
        // The text is remembered as it was set, even where no code went out for it: after row two
        // this reads 1/8000.
        EXPECT_EQ(m.lastAppliedDSLRPhotoSettings()->shutterSpeed, QString::fromLatin1(c.shutter));
    }
}

TEST_F(BoothModelTest, TheWebcamFollowsTheBoothTypeAndFacing) {
    BoothViewModel& m = makeModel();
    EXPECT_FALSE(camera->allowExternalCamera());
    // Starts the webcam on the opposite of what the settings will ask for, so the false seen below
    // must have been written by applyCameraSettings.
    camera->setAutoExposureEnabled(true);

    settings->setBoothType(QStringLiteral("DSLR"));
    settings->setAutoExposureEnabled(false);
    m.applyCameraSettings();
    EXPECT_TRUE(camera->allowExternalCamera());
    EXPECT_FALSE(camera->autoExposureEnabled());

    settings->setCameraFacing(QStringLiteral("back"));
    settings->setBoothType(QStringLiteral("iPad"));
    m.applyCameraSettings();
    EXPECT_EQ(camera->preferredFacing(), QStringLiteral("back"));
    EXPECT_FALSE(camera->allowExternalCamera());
    // The webcam path never sends DSLR values.
    dslr.ready = true;
    // The tethered camera is made ready first, so an unready camera cannot be the reason that
    // nothing was sent.
    m.applyCameraSettings();
    EXPECT_TRUE(dslr.settingCalls().isEmpty());
}
