#pragma once

#include "Content/TemplateEditorSnapshot.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct RemoteAiTemplateLayout;
struct RemoteTemplate;

// The nine canvases of a template: its own (Normal) canvas and one variant
// per capture kind and orientation. The raw value is also the label shown.
namespace TemplateLayoutModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(TemplateLayoutMode)
enum class TemplateLayoutMode {
    normal,
    aiPortrait,
    aiLandscape,
    gifPortrait,
    gifLandscape,
    boomerangPortrait,
    boomerangLandscape,
    videoPortrait,
    videoLandscape,
};
Q_ENUM_NS(TemplateLayoutMode)
}  // namespace TemplateLayoutModes
using TemplateLayoutMode = TemplateLayoutModes::TemplateLayoutMode;

// "Normal", "AI Portrait", … "Video Landscape".
QString rawValue(TemplateLayoutMode mode);
// The mode of exactly one of the nine raw values; none for any other text.
std::optional<TemplateLayoutMode> templateLayoutModeFromRaw(QStringView text);

namespace TemplateLayoutModeRules {
// Every case, in declaration order.
const QList<TemplateLayoutMode>& allCases();
// "normal", "ai", "gif", "boomerang" or "video".
QString kind(TemplateLayoutMode mode);
// The four landscape variants.
bool isLandscape(TemplateLayoutMode mode);
// The GIF, boomerang and video variants.
bool isOverlay(TemplateLayoutMode mode);
// The variant of a kind and orientation; any other kind ("normal" included)
// gives `normal`.
TemplateLayoutMode mode(const QString& kind, bool landscape);
// A variant's empty canvas: its fixed size, white for AI and "transparent"
// for the overlays, no elements and no background image. Normal has none.
std::optional<TemplateEditorSnapshot> blankCanvas(TemplateLayoutMode mode);
// The template's layout field of a variant (nullptr for normal).
std::optional<RemoteAiTemplateLayout>* layoutField(RemoteTemplate& templ, TemplateLayoutMode mode);
const std::optional<RemoteAiTemplateLayout>* layoutField(const RemoteTemplate& templ, TemplateLayoutMode mode);
}  // namespace TemplateLayoutModeRules
