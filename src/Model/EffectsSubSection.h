#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The sections of the effects tab, in the order of its navigation list. The
// raw value is the row's title and the detail pane's title;
// fromRaw<EffectsSubSection> matches it exactly.
enum class EffectsSubSection { colorFilters, stickers, backgroundRemoval, glam };

template <>
struct Vocabulary<EffectsSubSection> {
    static constexpr std::array cases{EffectsSubSection::colorFilters, EffectsSubSection::stickers,
                                      EffectsSubSection::backgroundRemoval, EffectsSubSection::glam};
};

QString rawValue(EffectsSubSection sub);
// The sentence under the section's title (empty for the colour filters).
QString detailDescription(EffectsSubSection sub);
