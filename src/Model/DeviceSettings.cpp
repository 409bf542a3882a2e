#include "DeviceSettings.h"

#include "Core/UserDefaults.h"

namespace {

// A stored Boolean, or the fallback for anything else (a text is not a Boolean).
bool deviceStoredBoolean(const char* key, bool fallback) {
    const QVariant v = UserDefaults::standard().value(QLatin1String(key));
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // The INI file gives Booleans back as their text; only its exact spelling counts.
    if (v.typeId() == QMetaType::QString) {
        if (v.toString() == QLatin1String("true")) return true;
        if (v.toString() == QLatin1String("false")) return false;
    }
    return fallback;
}

SoundCue deviceStoredCue(const char* key, SoundCue fallback) {
    const std::optional<QString> text = UserDefaults::standard().string(QLatin1String(key));
    if (!text) return fallback;
    return fromRaw<SoundCue>(*text).value_or(fallback);
}

}  // namespace

DeviceSettings::DeviceSettings() {
    m_micEnabled = deviceStoredBoolean(micEnabledKey, true);
    m_countdownSound = deviceStoredCue(countdownSoundKey, SoundCue::beep);
    m_shutterSound = deviceStoredCue(shutterSoundKey, SoundCue::click);
    m_languageCode = UserDefaults::standard().string(QLatin1String(languageCodeKey)).value_or(QStringLiteral("en"));
    m_useExternalCameraIfAvailable = deviceStoredBoolean(useExternalCameraKey, true);
    m_useDSLRIfAvailable = deviceStoredBoolean(useDSLRKey, true);
}

DeviceSettings& DeviceSettings::shared() {
    static DeviceSettings* instance = new DeviceSettings();
    return *instance;
}

void DeviceSettings::setMicEnabled(const bool& value) {
    m_micEnabled = value;
    Q_EMIT micEnabledChanged();
    UserDefaults::standard().setValue(QLatin1String(micEnabledKey), value);
}

void DeviceSettings::setCountdownSound(const SoundCue& value) {
    m_countdownSound = value;
    Q_EMIT countdownSoundChanged();
    UserDefaults::standard().setValue(QLatin1String(countdownSoundKey), rawValue(value));
}

void DeviceSettings::setShutterSound(const SoundCue& value) {
    m_shutterSound = value;
    Q_EMIT shutterSoundChanged();
    UserDefaults::standard().setValue(QLatin1String(shutterSoundKey), rawValue(value));
}

void DeviceSettings::setLanguageCode(const QString& value) {
    m_languageCode = value;
    Q_EMIT languageCodeChanged();
    UserDefaults::standard().setValue(QLatin1String(languageCodeKey), value);
}

void DeviceSettings::setUseExternalCameraIfAvailable(const bool& value) {
    m_useExternalCameraIfAvailable = value;
    Q_EMIT useExternalCameraIfAvailableChanged();
    UserDefaults::standard().setValue(QLatin1String(useExternalCameraKey), value);
}

void DeviceSettings::setUseDSLRIfAvailable(const bool& value) {
    m_useDSLRIfAvailable = value;
    Q_EMIT useDSLRIfAvailableChanged();
    UserDefaults::standard().setValue(QLatin1String(useDSLRKey), value);
}
