#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The device's choice of sound for the countdown and the shutter. The tones
// of each cue are played by ToneGenerator (Media), `playSoundCue`.
enum class SoundCue { off, beep, click, chime };

template <>
struct Vocabulary<SoundCue> {
    static constexpr std::array cases{SoundCue::off, SoundCue::beep, SoundCue::click, SoundCue::chime};
};

// "off", "beep", "click", "chime"; the id is the raw value.
QString rawValue(SoundCue cue);
// "Off", "Beep", "Click", "Chime".
QString label(SoundCue cue);
