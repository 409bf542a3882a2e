#pragma once

#include "ViewFixtureEntry.h"

#include <QList>

// The interface tab's Attract Screen and Digital Host sections for
// render-view and the QML load test: an event "Summer Gala" kept on this
// computer (no load, nothing sent), the chosen screen set on the tab's
// controller, the tab's model made here (`model`, or `tabModel` for the
// sections' own files) with the editor (`editorModel`).
namespace InterfaceAttractViewFixtures {

using Entry = ViewFixtureEntry;

const QList<Entry>& entries();

}  // namespace InterfaceAttractViewFixtures
