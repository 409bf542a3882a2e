#pragma once

#include <functional>

// The motion auto start of 360 booths. There is no working detector yet:
// the session model hands it the event's sensitivity and a trigger whenever
// the booth could start a session by motion, and it does nothing with them,
// so no session ever starts from motion. A real detector would call the
// trigger at most while it was last armed.
class SlowMoAutoStartDetector {
public:
    // `sensitivity` 0 to 100 (the event's setting, 50 by default).
    void arm(long long sensitivity, std::function<void()> onMotion) {
        static_cast<void>(sensitivity);
        static_cast<void>(onMotion);
    }
};
