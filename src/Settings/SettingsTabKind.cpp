/*
 * Holds the fixed table of how the settings tabs differ, plus the small choices of wait time that
 * depend on the tab. A caller passes a tab kind to of() and gets a row of texts and switches to
 * consult around its loads and saves. The waits stay out of the rows: pause() and savedShown()
 * pick them from a SettingsTabTiming the caller hands in, so shortened waits need no change to the
 * table.
 */
#include "SettingsTabKind.h"

// The rows are function-local statics, built together on the first call and kept until the program
// ends. The returned reference can therefore be held, and repeated calls for one kind give the
// same object.
const SettingsTabRules& SettingsTabRules::of(SettingsTabKind kind) {
    // load failure text, EVENT_PAST shows the service's message, own save
    // failure text, debug lines, log name, cleared keys sent as null
    static const SettingsTabRules interface{QString(), false, true, false, QStringLiteral("EventInterfaceSettingsTab")};
    // Values follow the member order of SettingsTabRules, so a member added in the middle shifts
    // every row. The sixth is left out here, and clearsWithNull keeps its default of false.
    static const SettingsTabRules camera{QStringLiteral("Couldn't load camera settings."), false, false, false,
                                         QStringLiteral("EventCameraSettingsTab")};
    static const SettingsTabRules modes{QStringLiteral("Couldn't load mode settings."), true, false, true,
                                        QStringLiteral("EventModesSettingsTab"), true};
    static const SettingsTabRules effects{QStringLiteral("Couldn't load effects settings."), false, false, false,
                                          QStringLiteral("EventEffectsSettingsTab")};
    static const SettingsTabRules branding{QStringLiteral("Couldn't load branding settings."), false, false, false,
                                           QStringLiteral("EventBrandingSettingsTab")};
    static const SettingsTabRules liveGallery{QStringLiteral("Couldn't load live gallery settings."), false, false,
                                              false, QStringLiteral("EventLiveGallerySettingsTab"), true};
    static const SettingsTabRules sharing{QStringLiteral("Couldn't load sharing settings."), true, false, false,
                                          QStringLiteral("EventSharingSettingsTab"), true};
    static const SettingsTabRules sharingStation{QStringLiteral("Couldn't load Sharing Station settings."), true,
                                                 false, false, QStringLiteral("EventSharingStationSettingsTab")};
    static const SettingsTabRules printing{QStringLiteral("Couldn't load printing settings."), true, false, false,
                                           QStringLiteral("EventPrintingSettingsTab")};
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a row.
    switch (kind) {
    case SettingsTabKind::interface: return interface;
    case SettingsTabKind::camera: return camera;
    case SettingsTabKind::modes: return modes;
    case SettingsTabKind::effects: return effects;
    case SettingsTabKind::branding: return branding;
    case SettingsTabKind::liveGallery: return liveGallery;
    case SettingsTabKind::sharing: return sharing;
    case SettingsTabKind::sharingStation: return sharingStation;
    case SettingsTabKind::printing: return printing;
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return camera;
}

// With the default timing the sharing station waits 800 ms after the last edit, other kinds 1200
// ms.
std::chrono::milliseconds SettingsTabRules::pause(SettingsTabKind kind, const SettingsTabTiming& timing) {
    return kind == SettingsTabKind::sharingStation ? timing.sharingStationPause : timing.pause;
}

std::chrono::milliseconds SettingsTabRules::savedShown(SettingsTabKind kind, const SettingsTabTiming& timing) {
    return kind == SettingsTabKind::interface ? timing.interfaceSaved : timing.saved;
}

QString settingsSaveFailureText() { return QStringLiteral("Couldn't save changes. Try again."); }
