#pragma once

#include "ViewFixtureEntry.h"

#include <QList>

// The effects and branding tabs of the settings editor for render-view and
// the QML load test: an event "Summer Gala" kept on this computer (no load,
// nothing sent), the account's filters (four built-in looks and two cube
// tables, previewed on a drawn photo) and two sticker sets served from the
// fixture's clip server, the tab's model made here (`model`) with the
// editor (`editorModel`).
namespace EffectsViewFixtures {

using Entry = ViewFixtureEntry;

const QList<Entry>& entries();

}  // namespace EffectsViewFixtures
