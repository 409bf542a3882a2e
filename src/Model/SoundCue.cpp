#include "SoundCue.h"

QString rawValue(SoundCue cue) {
    switch (cue) {
    case SoundCue::off: return QStringLiteral("off");
    case SoundCue::beep: return QStringLiteral("beep");
    case SoundCue::click: return QStringLiteral("click");
    case SoundCue::chime: return QStringLiteral("chime");
    }
    return {};
}

QString label(SoundCue cue) {
    switch (cue) {
    case SoundCue::off: return QStringLiteral("Off");
    case SoundCue::beep: return QStringLiteral("Beep");
    case SoundCue::click: return QStringLiteral("Click");
    case SoundCue::chime: return QStringLiteral("Chime");
    }
    return {};
}
