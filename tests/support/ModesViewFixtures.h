#pragma once

#include <QString>
#include <QVariantMap>

struct ViewFixture;

// The capture modes tab for render-view and the QML load test.
namespace ModesViewFixtures {

// The modes tab of a stored event "Summer Gala" of booth type `boothType`
// at page `sub` (case name), its body made from the demo event document and
// then edited by `edits`; the account's templates and AI prompts are the
// document's, plus one prompt whose preview is a file (the wand shows). No
// device token, so nothing is sent; the failed load's banner is cleared.
bool makeModesTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits = {});

}  // namespace ModesViewFixtures
