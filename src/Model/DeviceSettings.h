#pragma once

#include "Core/Published.h"
#include "Model/SoundCue.h"

#include <QObject>
#include <QString>

// The options of this one machine rather than of an event: microphone sound
// in guest videos, the countdown and shutter cues, the operator's language,
// and whether an external webcam or a tethered DSLR may be used.
//
// Each option lives in the standard user defaults under its own key; loading
// (on first use of `shared()`) never writes, and every assignment writes its
// key at once, even when the value did not change. A missing or unusable
// stored value gives the option's default. GUI thread only.
class DeviceSettings : public QObject {
    Q_OBJECT
    VQ_PUBLISHED_CUSTOM(bool, micEnabled, setMicEnabled, true)
    VQ_PUBLISHED_CUSTOM(SoundCue, countdownSound, setCountdownSound, SoundCue::beep)
    VQ_PUBLISHED_CUSTOM(SoundCue, shutterSound, setShutterSound, SoundCue::click)
    VQ_PUBLISHED_CUSTOM(QString, languageCode, setLanguageCode, QStringLiteral("en"))
    VQ_PUBLISHED_CUSTOM(bool, useExternalCameraIfAvailable, setUseExternalCameraIfAvailable, true)
    VQ_PUBLISHED_CUSTOM(bool, useDSLRIfAvailable, setUseDSLRIfAvailable, true)

public:
    static DeviceSettings& shared();

    static constexpr const char* micEnabledKey = "deviceSettings.micEnabled";
    static constexpr const char* countdownSoundKey = "deviceSettings.countdownSound";
    static constexpr const char* shutterSoundKey = "deviceSettings.shutterSound";
    static constexpr const char* languageCodeKey = "deviceSettings.languageCode";
    static constexpr const char* useExternalCameraKey = "deviceSettings.useExternalCameraIfAvailable";
    static constexpr const char* useDSLRKey = "deviceSettings.useDSLRIfAvailable";

    // Reads every option from the standard user defaults (tests make their
    // own instance after writing the defaults).
    DeviceSettings();
};
