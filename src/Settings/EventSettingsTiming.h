#pragma once

#include <chrono>

// The waits of the settings editor's own timers; tests shorten them.
struct EventSettingsTiming {
    // The information tab's pause after the last edit before it saves.
    std::chrono::milliseconds infoAutosavePause{1200};
    // How long the information tab shows "Saved".
    std::chrono::milliseconds infoSavedInterval{2500};
    // A "Virtual" event's preview reloads this long after the last
    // interface edit.
    std::chrono::milliseconds interfaceReloadDelay{1800};
};
