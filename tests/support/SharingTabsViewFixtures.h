#pragma once

#include "Model/SharingSurveyData.h"

#include <QString>
#include <QVariantMap>

#include <optional>

struct ViewFixture;

// The sharing and live gallery tabs of the settings editor for render-view
// and the QML load test: an event "Summer Gala" kept on this computer (no
// load, nothing sent) of `boothType`, its body edited by `edits`, the tab's
// model made here (`model`) with the editor (`editorModel`).
namespace SharingTabsViewFixtures {

// The sharing tab in section `sub` (its title), with `survey` as loaded.
void makeSharingTab(ViewFixture& f, const QString& boothType, const QString& sub, const QVariantMap& edits,
                    const std::optional<SharingSurveyData>& survey = std::nullopt);
// The live gallery tab in section `sub` (its title).
void makeLiveGalleryTab(ViewFixture& f, const QString& sub, const QVariantMap& edits);
// A survey of `count` questions, switched on, titled "After the party".
SharingSurveyData demoSurvey(int count);

}  // namespace SharingTabsViewFixtures
