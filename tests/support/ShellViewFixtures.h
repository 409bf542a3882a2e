#pragma once

#include <QString>

struct ViewFixture;

// The operator shell's screens for render-view and the QML load test: an
// application object whose store holds a handful of events (upcoming and
// past, some with covers served by a loopback peer of the fixture's own),
// signed in as "Demo Booth" (no token, so nothing syncs).
namespace ShellViewFixtures {

struct Options {
    bool events = true;           // false: an empty store
    bool syncError = false;       // the store's last sync failed
    bool accountMenu = false;     // the shell's account menu is open
    QString searchQuery;          // the events list's search text
    bool servedCovers = false;    // covers come from the loopback peer
};

// "app": the application object; "model": the shell's state (AppShell only);
// "searchQuery" (EventsListView only).
void makeShell(ViewFixture& f, const Options& options, bool forShell);
// A RetryingRemoteImage whose address answers with a picture (`loads`) or an
// HTML page.
void makeRetryingImage(ViewFixture& f, bool loads);

}  // namespace ShellViewFixtures
