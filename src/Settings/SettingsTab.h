#pragma once

#include "Model/Vocabulary.h"

#include <QList>
#include <QString>

#include <array>

// The tabs of the event settings editor, in pill order. The raw value is the
// pill's title ("Live Gallery"); fromRaw<SettingsTab> matches it exactly.
enum class SettingsTab { info, interface, camera, modes, effects, branding, liveGallery, sharing, sharingStation, printing };

template <>
struct Vocabulary<SettingsTab> {
    static constexpr std::array cases{SettingsTab::info,        SettingsTab::interface, SettingsTab::camera,
                                      SettingsTab::modes,       SettingsTab::effects,   SettingsTab::branding,
                                      SettingsTab::liveGallery, SettingsTab::sharing,   SettingsTab::sharingStation,
                                      SettingsTab::printing};
};

QString rawValue(SettingsTab tab);

inline size_t qHash(SettingsTab tab, size_t seed = 0) { return ::qHash(int(tab), seed); }

namespace SettingsTabs {

// The tabs a booth type shows, in case order: "360" leaves out effects and
// printing; "Virtual" leaves out camera, effects, sharing station and
// printing; every other text (compared exactly, so "virtual" and "360 " too)
// shows all ten.
QList<SettingsTab> visible(const QString& boothType);

}  // namespace SettingsTabs
