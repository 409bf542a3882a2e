#pragma once

#include <functional>

struct ViewFixture;

// One named view for render-view and the QML load test: the QML type it
// shows, what it shows, how its scene is made, and whether the load test
// takes it as that type's default fixture.
struct ViewFixtureEntry {
    const char* name;
    const char* view;
    const char* description;
    std::function<bool(ViewFixture&)> build;
    bool loadTestDefault = false;
};
