#pragma once

#include "Settings/SettingsTabTiming.h"

#include <chrono>

// The waits of the settings editor and its tabs; tests shorten them.
struct EventSettingsTiming {
    // The information tab's pause after the last edit before it saves.
    std::chrono::milliseconds infoAutosavePause{1200};
    // How long the information tab shows "Saved".
    std::chrono::milliseconds infoSavedInterval{2500};
    // A "Virtual" event's preview reloads this long after the last
    // interface edit.
    std::chrono::milliseconds interfaceReloadDelay{1800};
    // The other tabs' pauses and saved intervals.
    SettingsTabTiming tabs;
};
