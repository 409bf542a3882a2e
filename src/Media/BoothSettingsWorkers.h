#pragma once

// The workers behind a live settings refresh: the segmentation warm-up, the
// template fonts, the mode overlay images and the compositor's event texts.
// `installBoothSettingsWorkers()` hands them to the refresh once at start
// (the application, the test main and the tools call it).

#include "Model/BoothSettingsRefresh.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace BoothSettingsRefresh {

using OverlayLoader =
    std::function<QCoro::Task<std::optional<QImage>>(std::optional<QString> frameId, std::optional<QString> pngUrl)>;

// Fills the overlay caches before the first guest: `load` (the compositor's
// overlay(frameId, pngUrl) in the application) once per source, one after
// another, the results dropped. GUI thread.
QCoro::Task<> prefetchModeOverlays(QList<OverlaySource> sources, OverlayLoader load);

}  // namespace BoothSettingsRefresh

void installBoothSettingsWorkers();
