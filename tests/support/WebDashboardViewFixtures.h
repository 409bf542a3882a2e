#pragma once

struct ViewFixture;

// The web surfaces of the shell for render-view: the dashboard section and
// the Resource Center sheet on the stand-in service over HTTPS (the device
// signed in, its token in the keyring), and the notifications panel loaded,
// still loading (a peer that never answers) and failed (a peer's refusal).
// Pages draw where the web engine runs (render-view under Xvfb).
namespace WebDashboardViewFixtures {

enum class Panel { loaded, loading, failed };

bool makeDashboard(ViewFixture& f);
bool makePanel(ViewFixture& f, Panel state);
bool makeResourceCenter(ViewFixture& f);

}  // namespace WebDashboardViewFixtures
