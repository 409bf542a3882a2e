#pragma once

// The background work a live settings refresh starts. The refresh decides
// what to start; the workers (segmentation model, template fonts, overlay
// images, the compositor's event texts) live in higher layers and are
// installed once at start by `installBoothSettingsWorkers()` (Media).

#include "Model/RemoteTemplate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace BoothSettingsRefresh {

// One mode's overlay: its overlay template id and its picture's address.
struct OverlaySource {
    std::optional<QString> templateId;
    std::optional<QString> url;
};

// The first template that removes backgrounds with the AI model, if any.
const RemoteTemplate* aiBackgroundRemovalTemplate(const QList<RemoteTemplate>& templates);

// The font family of every text element of every template, in order,
// duplicates and empty names included.
QStringList templateFontFamilies(const QList<RemoteTemplate>& templates);

// Only http and https addresses are ever fetched.
bool isFetchable(const QString& urlText);

// What a refresh sets going beside writing its own fields. Each runs after
// the write that asks for it and returns at once; an empty one does nothing.
struct Hooks {
    std::function<void()> segmentationWarmup;
    std::function<void(const QStringList& families)> templateFonts;
    std::function<void(const QList<OverlaySource>& sources)> modeOverlays;
    std::function<void(const QString& name)> eventName;
    std::function<void(const std::optional<QDateTime>& date)> eventDate;
};

const Hooks& hooks();
void installHooks(Hooks hooks);

}  // namespace BoothSettingsRefresh
