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

class QNetworkAccessManager;

namespace BoothSettingsRefresh {

using FrameRenderer = std::function<QCoro::Task<std::optional<QImage>>(QString)>;

// Fills the overlay image cache, one source after another: a source whose
// template renders needs no picture; otherwise its picture is downloaded
// unless the cache already holds it. Failures drop the source silently.
QCoro::Task<> prefetchModeOverlays(QList<OverlaySource> sources, QNetworkAccessManager* network,
                                   FrameRenderer renderFrame);

}  // namespace BoothSettingsRefresh

void installBoothSettingsWorkers();
