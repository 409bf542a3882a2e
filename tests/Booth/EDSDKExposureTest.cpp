// The exposure codes of the tethered camera on the scripted SDK.

#include "EDSDKTestSupport.h"

// Runs the exposure setters and the read-back against the scripted SDK. A setter changes the shown
// value at once and leaves the property write to be run later, so the tests call runFor before
// they compare sdk->calls(). refreshCameraSettings goes the other way and replaces what is shown
// with what the camera reports. The call list keeps growing, so it is cleared where only the later
// calls count.
TEST_F(EDSDKControllerTest, SettersShowTheCodeAtOnceAndTellTheCameraInOrder) {
    EDSDKCameraController& c = openSession();
    c.setWhiteBalance(8);
    EXPECT_EQ(c.currentWhiteBalance(), quint8(8));
    c.setISOSpeed(0x58);
    c.setAperture(0x30);
    c.setShutterSpeed(0x75);
    EXPECT_EQ(c.currentISOSpeed(), quint16(0x58));
    runFor(1ms);
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsSetPropertyData 0x106 0x8"),
                                         QStringLiteral("EdsSetPropertyData 0x402 0x58"),
                                         QStringLiteral("EdsSetPropertyData 0x405 0x30"),
                                         QStringLiteral("EdsSetPropertyData 0x406 0x75")}));

    // A refused value stays shown, silently, until the next read-back.
    sdk->clearCalls();
    // The camera keeps 0x30 from the first write because this one is refused, so the refresh below
    // brings 0x30 back in place of 0x2C.
    sdk->script(QStringLiteral("EdsSetPropertyData 0x405"), {0x2});
    c.setAperture(0x2C);
    runFor(1ms);
    EXPECT_EQ(c.currentAperture(), quint16(0x2C));
    EXPECT_EQ(sdk->calls().size(), 1);  // no retry
    EXPECT_FALSE(c.lastError().has_value());
    c.refreshCameraSettings();
    runFor(1ms);
    EXPECT_EQ(c.currentAperture(), quint16(0x30));
}

TEST_F(EDSDKControllerTest, WithoutASessionTheSettersChangeNothing) {
    EDSDKCameraController& c = make();
    // With no camera to hold a value, the optionals must stay empty, and even the refresh must not
    // reach the SDK.
    c.setShutterSpeed(0x75);
    c.setISOSpeed(0x58);
    c.refreshCameraSettings();
    runFor(1ms);
    EXPECT_FALSE(c.currentShutterSpeed().has_value());
    EXPECT_FALSE(c.currentISOSpeed().has_value());
    EXPECT_TRUE(sdk->calls().isEmpty());
}

TEST_F(EDSDKControllerTest, AReadBackPublishesEachValueItCouldReadCutToItsWidth) {
    prepare = [](ScriptedVendorSdk& s) {
        // Two values are wider than their types: 0x1005C keeps its low 16 bits, 0x5C, and the
        // white balance 0x108 its low 8 bits, 0x08.
        s.setProperty(EdsProperty::aperture, 0x1005C);
        s.setProperty(EdsProperty::shutterSpeed, 0x68);
        s.setProperty(EdsProperty::isoSpeed, 0);
        s.setProperty(EdsProperty::whiteBalance, 0x108);
    };
    EDSDKCameraController& c = openSession();
    EXPECT_EQ(c.currentAperture(), quint16(0x5C));
    EXPECT_EQ(c.currentShutterSpeed(), quint16(0x68));
    EXPECT_EQ(c.currentISOSpeed(), quint16(0));  // 0 is a value, not absent
    EXPECT_EQ(c.currentWhiteBalance(), quint8(8));

    // A failed ISO read keeps the old ISO and still reads the others.
    sdk->setProperty(EdsProperty::isoSpeed, 0x70);
    sdk->setProperty(EdsProperty::aperture, 0x38);
    sdk->script(QStringLiteral("EdsGetPropertyData 0x402"), {0x2});
    c.refreshCameraSettings();
    runFor(1ms);
    // The failing read is third of four; the 0x106 read after it shows that the round goes on.
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsGetPropertyData 0x405"),
                                         QStringLiteral("EdsGetPropertyData 0x406"),
                                         QStringLiteral("EdsGetPropertyData 0x402"),
                                         QStringLiteral("EdsGetPropertyData 0x106")}));
    EXPECT_EQ(c.currentAperture(), quint16(0x38));
    EXPECT_EQ(c.currentISOSpeed(), quint16(0));
}
