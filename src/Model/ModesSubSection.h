#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>
#include <optional>

// The pages of the capture modes tab, in this order. The raw value is the
// page's title and its identity in the navigation (fromRaw matches it
// exactly); the settings editor keeps the selected page by case name
// ("photo", "video360", …), which the device preview reads. No booth type
// offers sharingStation in the modes tab.
enum class ModesSubSection { photo, gif, boomerang, video, aiCards, slowMo, video360, showcaseGallery, sharingStation };

template <>
struct Vocabulary<ModesSubSection> {
    static constexpr std::array cases{ModesSubSection::photo,     ModesSubSection::gif,
                                      ModesSubSection::boomerang, ModesSubSection::video,
                                      ModesSubSection::aiCards,   ModesSubSection::slowMo,
                                      ModesSubSection::video360,  ModesSubSection::showcaseGallery,
                                      ModesSubSection::sharingStation};
};

// "Photo", "GIF", "Boomerang", "Video", "AI Cards", "Slo-Mo", "360 Video",
// "Showcase Gallery", "Sharing Station".
QString rawValue(ModesSubSection sub);
QString caseName(ModesSubSection sub);
std::optional<ModesSubSection> modesSubFromCaseName(const QString& name);
