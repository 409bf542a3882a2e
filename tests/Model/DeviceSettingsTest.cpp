// The device's own options: what stored values load as, and what is written.

#include "Core/UserDefaults.h"
#include "Model/DeviceSettings.h"

#include <gtest/gtest.h>

namespace {

void clearDeviceSettingKeys() {
    for (const char* key : {DeviceSettings::micEnabledKey, DeviceSettings::countdownSoundKey, DeviceSettings::shutterSoundKey,
                            DeviceSettings::languageCodeKey, DeviceSettings::useExternalCameraKey, DeviceSettings::useDSLRKey})
        UserDefaults::standard().remove(QLatin1String(key));
}

}  // namespace

TEST(DeviceSettings, MissingKeysLoadTheDefaultsWithoutWritingThem) {
    clearDeviceSettingKeys();
    const DeviceSettings loaded;
    EXPECT_TRUE(loaded.micEnabled());
    EXPECT_EQ(loaded.countdownSound(), SoundCue::beep);
    EXPECT_EQ(loaded.shutterSound(), SoundCue::click);
    EXPECT_EQ(loaded.languageCode(), QStringLiteral("en"));
    EXPECT_TRUE(loaded.useExternalCameraIfAvailable());
    EXPECT_TRUE(loaded.useDSLRIfAvailable());
    EXPECT_FALSE(UserDefaults::standard().contains(QLatin1String(DeviceSettings::countdownSoundKey)));
    EXPECT_FALSE(UserDefaults::standard().contains(QLatin1String(DeviceSettings::micEnabledKey)));
}

TEST(DeviceSettings, StoredValuesLoadOnlyWhenUsable) {
    struct Case {
        QVariant countdown, shutter, mic, language;
        SoundCue expectedCountdown, expectedShutter;
        bool expectedMic;
        QString expectedLanguage;
    } cases[] = {
        {QStringLiteral("Beep"), QStringLiteral("bell"), QStringLiteral("no"), QStringLiteral("de"), SoundCue::beep,
         SoundCue::click, true, QStringLiteral("de")},
        {QStringLiteral("off"), QStringLiteral("chime"), false, QStringLiteral("fr"), SoundCue::off, SoundCue::chime,
         false, QStringLiteral("fr")},
    };
    for (const Case& c : cases) {
        clearDeviceSettingKeys();
        UserDefaults::standard().setValue(QLatin1String(DeviceSettings::countdownSoundKey), c.countdown);
        UserDefaults::standard().setValue(QLatin1String(DeviceSettings::shutterSoundKey), c.shutter);
        UserDefaults::standard().setValue(QLatin1String(DeviceSettings::micEnabledKey), c.mic);
        UserDefaults::standard().setValue(QLatin1String(DeviceSettings::languageCodeKey), c.language);
        const DeviceSettings loaded;
        EXPECT_EQ(loaded.countdownSound(), c.expectedCountdown);
        EXPECT_EQ(loaded.shutterSound(), c.expectedShutter);
        EXPECT_EQ(loaded.micEnabled(), c.expectedMic);
        EXPECT_EQ(loaded.languageCode(), c.expectedLanguage);
    }
}

TEST(DeviceSettings, EveryAssignmentIsStoredAndSurvivesARestart) {
    clearDeviceSettingKeys();
    DeviceSettings first;
    first.setCountdownSound(SoundCue::off);
    first.setShutterSound(SoundCue::click);   // unchanged, written all the same
    first.setMicEnabled(false);
    EXPECT_EQ(UserDefaults::standard().string(QLatin1String(DeviceSettings::countdownSoundKey)), QStringLiteral("off"));
    EXPECT_EQ(UserDefaults::standard().string(QLatin1String(DeviceSettings::shutterSoundKey)), QStringLiteral("click"));
    const DeviceSettings second;
    EXPECT_EQ(second.countdownSound(), SoundCue::off);
    EXPECT_FALSE(second.micEnabled());
    clearDeviceSettingKeys();
}
