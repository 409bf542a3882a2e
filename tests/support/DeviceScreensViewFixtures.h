#pragma once

#include <functional>

struct ViewFixture;

// The device-side event screens for render-view and the QML load test, each
// on a store of its own holding the event "Summer Gala" (managed: it has a
// service id): the action sheet on a tab in either palette, the launch
// flow, the event menu, the capture settings screen with GIF and video on,
// and the action sheet's switch.
namespace DeviceScreensViewFixtures {

enum class SheetTab { start, capture, actions };

std::function<bool(ViewFixture&)> actionSheet(SheetTab tab, bool managed, bool light);
// The Actions tab's printer block alone, 420 wide, light.
bool printerSection(ViewFixture& f);
bool launchFlow(ViewFixture& f, bool light);
bool eventMenu(ViewFixture& f);
bool captureSettings(ViewFixture& f, bool managed);
bool toggle(ViewFixture& f, bool on);

}  // namespace DeviceScreensViewFixtures
