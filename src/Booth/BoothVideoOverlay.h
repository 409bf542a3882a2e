#pragma once

#include "Media/ModeOverlayCompositor.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

#include <optional>

class BoothSettings;
class BoothViewModel;

namespace BoothVideoOverlay {

// The overlay a boomerang or video message of `size` (upright) gets: the
// mode's layout of the event's template, else the mode's overlay template
// rendered by id, else its overlay picture, each with the overlay movie it
// may bring. Nothing when none applies, the size is unknown for a template,
// or the session model goes meanwhile. `settings` is read only while the
// model is there.
QCoro::Task<std::optional<ModeOverlayCompositor::TemplateOverlay>> choose(QPointer<BoothViewModel> self,
                                                                          const BoothSettings* settings, QString kind,
                                                                          std::optional<QString> frameId,
                                                                          std::optional<QString> png,
                                                                          std::optional<QSizeF> size);

}  // namespace BoothVideoOverlay
