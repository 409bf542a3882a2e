#pragma once

// The background work a live settings refresh starts, apart so that tests
// can drive each piece with its own renderer and network.

#include "Media/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace BoothSettingsRefresh {

// One mode's overlay: its overlay template id and its picture's address.
struct OverlaySource {
    std::optional<QString> templateId;
    std::optional<QString> url;
};

using FrameRenderer = std::function<QCoro::Task<std::optional<QImage>>(QString)>;

// The first template that removes backgrounds with the AI model, if any.
const RemoteTemplate* aiBackgroundRemovalTemplate(const QList<RemoteTemplate>& templates);

// The font family of every text element of every template, in order,
// duplicates and empty names included.
QStringList templateFontFamilies(const QList<RemoteTemplate>& templates);

// Only http and https addresses are ever fetched.
bool isFetchable(const QString& urlText);

// Fills the overlay image cache, one source after another: a source whose
// template renders needs no picture; otherwise its picture is downloaded
// unless the cache already holds it. Failures drop the source silently.
QCoro::Task<> prefetchModeOverlays(QList<OverlaySource> sources, QNetworkAccessManager* network,
                                   FrameRenderer renderFrame);

}  // namespace BoothSettingsRefresh
