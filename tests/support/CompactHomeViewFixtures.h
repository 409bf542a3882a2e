#pragma once

struct ViewFixture;

// The compact home of the events section, for render-view and the QML load
// test: an account with events, in English or French, the light or dark
// palette, and an empty upload queue or one with items in every status
// (read from a queue file in the private home).
namespace CompactHomeViewFixtures {

struct Options {
    bool french = false;
    bool light = false;
    bool mixedQueue = false;
    bool events = true;
};

bool compactHome(ViewFixture& f, const Options& options);

}  // namespace CompactHomeViewFixtures
