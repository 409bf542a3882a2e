#include "TemplateLayoutMode.h"

#include "Model/RemoteTemplate.h"

namespace {

struct LayoutModeRow {
    TemplateLayoutMode mode;
    const char* raw;
    const char* kind;
    bool landscape;
    qint64 blankWidth;
    qint64 blankHeight;
};

// Declaration order; Normal's blank size is never used.
constexpr LayoutModeRow layoutModeRows[] = {
    {TemplateLayoutMode::normal, "Normal", "normal", false, 0, 0},
    {TemplateLayoutMode::aiPortrait, "AI Portrait", "ai", false, 1200, 1800},
    {TemplateLayoutMode::aiLandscape, "AI Landscape", "ai", true, 1800, 1200},
    {TemplateLayoutMode::gifPortrait, "GIF Portrait", "gif", false, 720, 1280},
    {TemplateLayoutMode::gifLandscape, "GIF Landscape", "gif", true, 1280, 720},
    {TemplateLayoutMode::boomerangPortrait, "Boomerang Portrait", "boomerang", false, 720, 1280},
    {TemplateLayoutMode::boomerangLandscape, "Boomerang Landscape", "boomerang", true, 1280, 720},
    {TemplateLayoutMode::videoPortrait, "Video Portrait", "video", false, 720, 1280},
    {TemplateLayoutMode::videoLandscape, "Video Landscape", "video", true, 1280, 720},
};

const LayoutModeRow& layoutModeRow(TemplateLayoutMode mode) { return layoutModeRows[static_cast<int>(mode)]; }

}  // namespace

QString rawValue(TemplateLayoutMode mode) { return QString::fromLatin1(layoutModeRow(mode).raw); }

std::optional<TemplateLayoutMode> templateLayoutModeFromRaw(QStringView text) {
    for (const LayoutModeRow& r : layoutModeRows)
        if (text == QLatin1String(r.raw)) return r.mode;
    return std::nullopt;
}

namespace TemplateLayoutModeRules {

const QList<TemplateLayoutMode>& allCases() {
    static const QList<TemplateLayoutMode> cases = [] {
        QList<TemplateLayoutMode> all;
        for (const LayoutModeRow& r : layoutModeRows) all.append(r.mode);
        return all;
    }();
    return cases;
}

QString kind(TemplateLayoutMode mode) { return QString::fromLatin1(layoutModeRow(mode).kind); }

bool isLandscape(TemplateLayoutMode mode) { return layoutModeRow(mode).landscape; }

bool isOverlay(TemplateLayoutMode mode) {
    const QString k = kind(mode);
    return k == QLatin1String("gif") || k == QLatin1String("boomerang") || k == QLatin1String("video");
}

TemplateLayoutMode mode(const QString& kind, bool landscape) {
    for (const LayoutModeRow& r : layoutModeRows)
        if (r.mode != TemplateLayoutMode::normal && kind == QLatin1String(r.kind) && r.landscape == landscape)
            return r.mode;
    return TemplateLayoutMode::normal;
}

std::optional<TemplateEditorSnapshot> blankCanvas(TemplateLayoutMode mode) {
    if (mode == TemplateLayoutMode::normal) return std::nullopt;
    const LayoutModeRow& r = layoutModeRow(mode);
    return TemplateEditorSnapshot{{}, r.blankWidth, r.blankHeight,
                                  isOverlay(mode) ? QStringLiteral("transparent") : QStringLiteral("#FFFFFF"),
                                  std::nullopt};
}

std::optional<RemoteAiTemplateLayout>* layoutField(RemoteTemplate& templ, TemplateLayoutMode mode) {
    switch (mode) {
    case TemplateLayoutMode::normal: return nullptr;
    case TemplateLayoutMode::aiPortrait: return &templ.aiPortraitLayout;
    case TemplateLayoutMode::aiLandscape: return &templ.aiLandscapeLayout;
    case TemplateLayoutMode::gifPortrait: return &templ.gifPortraitLayout;
    case TemplateLayoutMode::gifLandscape: return &templ.gifLandscapeLayout;
    case TemplateLayoutMode::boomerangPortrait: return &templ.boomerangPortraitLayout;
    case TemplateLayoutMode::boomerangLandscape: return &templ.boomerangLandscapeLayout;
    case TemplateLayoutMode::videoPortrait: return &templ.videoPortraitLayout;
    case TemplateLayoutMode::videoLandscape: return &templ.videoLandscapeLayout;
    }
    return nullptr;
}

const std::optional<RemoteAiTemplateLayout>* layoutField(const RemoteTemplate& templ, TemplateLayoutMode mode) {
    return layoutField(const_cast<RemoteTemplate&>(templ), mode);
}

}  // namespace TemplateLayoutModeRules
