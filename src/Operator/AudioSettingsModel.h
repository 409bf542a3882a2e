#pragma once

#include "Model/SoundCue.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The audio screen's reading and writing of the device's own options: the
// microphone switch and the countdown and shutter cues, each written to
// DeviceSettings the moment it is chosen (no save step), and the preview of
// a cue, which plays it whichever cue is chosen. Choosing a cue plays
// nothing. GUI thread.
class AudioSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool micEnabled READ micEnabled WRITE setMicEnabled NOTIFY micEnabledChanged)
    // Raw values: "off", "beep", "click", "chime".
    Q_PROPERTY(QString countdownSound READ countdownSound WRITE setCountdownSound NOTIFY countdownSoundChanged)
    Q_PROPERTY(QString shutterSound READ shutterSound WRITE setShutterSound NOTIFY shutterSoundChanged)
    // [{id, label, hasPreview}] in the cues' order; every cue but Off has a preview.
    Q_PROPERTY(QVariantList cues READ cues CONSTANT)
    // The fill of unchosen rows and of the microphone card.
    Q_PROPERTY(QColor plainFill READ plainFill NOTIFY paletteChanged)

public:
    using CuePlayer = std::function<void(SoundCue)>;

    // An empty player plays through the tone generator.
    explicit AudioSettingsModel(QObject* parent = nullptr, CuePlayer player = {});

    bool micEnabled() const;
    void setMicEnabled(bool enabled);
    QString countdownSound() const;
    void setCountdownSound(const QString& id);
    QString shutterSound() const;
    void setShutterSound(const QString& id);
    QVariantList cues() const;

    // Plays the cue `id`; an unknown id or "off" plays nothing.
    Q_INVOKABLE void preview(const QString& id);

    // White with the light palette, a dark grey on which near-white text reads otherwise.
    static QColor plainFill();

Q_SIGNALS:
    void micEnabledChanged();
    void countdownSoundChanged();
    void shutterSoundChanged();
    void paletteChanged();

private:
    CuePlayer m_player;
};
