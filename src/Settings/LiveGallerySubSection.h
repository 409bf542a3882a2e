#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The sections of the live gallery tab. The raw value is also the title of
// the section's navigation row; fromRaw<LiveGallerySubSection> matches it
// exactly.
enum class LiveGallerySubSection { options, branding, password, emptyState };

template <>
struct Vocabulary<LiveGallerySubSection> {
    static constexpr std::array cases{LiveGallerySubSection::options, LiveGallerySubSection::branding,
                                      LiveGallerySubSection::password, LiveGallerySubSection::emptyState};
};

QString rawValue(LiveGallerySubSection sub);
