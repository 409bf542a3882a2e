#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class EventModesSettingsTabModel;

struct ViewFixture;

// The capture modes tab for render-view and the QML load test.
namespace ModesViewFixtures {

// The modes tab of a stored event "Summer Gala" of booth type `boothType`
// at page `sub` (case name), its body made from the demo event document
// (its media served on loopback by the fixture's clip server) and then
// edited by `edits`; the account's templates and AI prompts are the
// document's, plus one prompt whose preview is a file (the wand shows). No
// device token, so nothing is sent; the failed load's banner is cleared.
// `then` runs on the tab's model once the body is in place (a preset applied).
bool makeModesTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits = {},
                  const std::function<void(EventModesSettingsTabModel&)>& then = {});

// Serves the see-through frame the document's overlay pictures stand for
// under `name` from the fixture's clip server; its address.
QString serveOverlayPicture(ViewFixture& f, const QString& name);

// One page's section view on its own, on the modes tab of makeModesTab: its
// `tabModel` and the body's `values`.
bool makeModesSection(ViewFixture& f, const QString& boothType, const QString& sub);

// The 360 Video page of a "360" event recording 8 s with reverse on, after
// the timeline preset at `preset` (0-based) was applied.
bool makeTimelineTab(ViewFixture& f, int preset);

}  // namespace ModesViewFixtures
