/*
 * Gives each capture mode its stored text, its title and its icon name. The three are independent:
 * the video mode is stored as "testimonial" but titled "Video", so one must not be derived from
 * another. A value outside the enum yields a null string from each function.
 */
#include "CaptureMode.h"

// Existing data holds these texts, so they must stay stable even when an enumerator or a title is
// renamed.
QString rawValue(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::photo: return QStringLiteral("photo");
    case CaptureMode::gif: return QStringLiteral("gif");
    case CaptureMode::slowMo360: return QStringLiteral("slowmo");
    case CaptureMode::boomerang: return QStringLiteral("boomerang");
    case CaptureMode::video: return QStringLiteral("testimonial");
    case CaptureMode::aiCards: return QStringLiteral("aiCards");
    }
    return {};
}

QString title(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::photo: return QStringLiteral("Photo");
    case CaptureMode::gif: return QStringLiteral("GIF");
    case CaptureMode::slowMo360: return QStringLiteral("360");
    case CaptureMode::boomerang: return QStringLiteral("Boomerang");
    case CaptureMode::video: return QStringLiteral("Video");
    case CaptureMode::aiCards: return QStringLiteral("AI Cards");
    }
    return {};
}

// The names follow Apple's SF Symbols; only the name is returned, and no image is loaded here.
QString systemImage(CaptureMode mode) {
    switch (mode) {
    case CaptureMode::photo: return QStringLiteral("camera.fill");
    case CaptureMode::gif: return QStringLiteral("square.stack.fill");
    case CaptureMode::slowMo360: return QStringLiteral("arrow.triangle.2.circlepath.camera.fill");
    case CaptureMode::boomerang: return QStringLiteral("arrow.left.arrow.right");
    case CaptureMode::video: return QStringLiteral("video.fill");
    case CaptureMode::aiCards: return QStringLiteral("sparkles");
    }
    return {};
}
