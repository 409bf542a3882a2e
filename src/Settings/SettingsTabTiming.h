#pragma once

#include <chrono>

// The waits of the settings tabs: the pause between the last edit and its
// autosave, and how long "Saved" shows after a save. The defaults are the
// product's; tests shorten them.
struct SettingsTabTiming {
    std::chrono::milliseconds pause{1200};
    std::chrono::milliseconds sharingStationPause{800};
    std::chrono::milliseconds saved{1500};
    std::chrono::milliseconds interfaceSaved{2500};
};
