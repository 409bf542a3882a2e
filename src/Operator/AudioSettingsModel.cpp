/*
 * Holds no copy of the options: each getter reads the shared DeviceSettings and each setter writes
 * straight to it. The settings' change signals are relayed as the model's own, so a view also
 * follows changes made elsewhere. Cues cross to the view as raw text, which the setters and the
 * preview parse back before use.
 */
#include "Operator/AudioSettingsModel.h"

#include "Media/ToneGenerator.h"
#include "Model/DeviceSettings.h"
#include "UI/DeviceIdiom.h"

#include <QVariantMap>

AudioSettingsModel::AudioSettingsModel(QObject* parent, CuePlayer player)
    : QObject(parent), m_player(std::move(player)) {
    DeviceSettings& settings = DeviceSettings::shared();
    connect(&settings, &DeviceSettings::micEnabledChanged, this, &AudioSettingsModel::micEnabledChanged);
    connect(&settings, &DeviceSettings::countdownSoundChanged, this, &AudioSettingsModel::countdownSoundChanged);
    connect(&settings, &DeviceSettings::shutterSoundChanged, this, &AudioSettingsModel::shutterSoundChanged);
    // plainFill reads the palette from DeviceIdiom, so this relay is what makes a view fetch the
    // fill again.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &AudioSettingsModel::paletteChanged);
}

bool AudioSettingsModel::micEnabled() const { return DeviceSettings::shared().micEnabled(); }
void AudioSettingsModel::setMicEnabled(bool enabled) { DeviceSettings::shared().setMicEnabled(enabled); }

QString AudioSettingsModel::countdownSound() const { return rawValue(DeviceSettings::shared().countdownSound()); }
void AudioSettingsModel::setCountdownSound(const QString& id) {
    // An id that names no cue leaves the stored choice as it was and emits nothing.
    if (const auto cue = fromRaw<SoundCue>(id)) DeviceSettings::shared().setCountdownSound(*cue);
}

QString AudioSettingsModel::shutterSound() const { return rawValue(DeviceSettings::shared().shutterSound()); }
void AudioSettingsModel::setShutterSound(const QString& id) {
    if (const auto cue = fromRaw<SoundCue>(id)) DeviceSettings::shared().setShutterSound(*cue);
}

// Rows follow the vocabulary's cases, so a cue added there is listed here too.
QVariantList AudioSettingsModel::cues() const {
    QVariantList rows;
    for (SoundCue cue : Vocabulary<SoundCue>::cases)
        rows.append(QVariantMap{{QStringLiteral("id"), rawValue(cue)},
                                {QStringLiteral("label"), label(cue)},
                                {QStringLiteral("hasPreview"), cue != SoundCue::off}});
    return rows;
}

void AudioSettingsModel::preview(const QString& id) {
    const auto cue = fromRaw<SoundCue>(id);
    // The parse result is tested first, because reading an empty optional is undefined.
    if (!cue || *cue == SoundCue::off) return;
    if (m_player) m_player(*cue);
    else playSoundCue(*cue);
}

QColor AudioSettingsModel::plainFill() {
    return DeviceIdiom::macLightPalette() ? QColor(Qt::white) : QColor(0x1C, 0x1C, 0x1E);
}
