#pragma once

#include "Model/Vocabulary.h"

#include <array>

// The font family of the start screen's title and subtitle.
enum class BrandFont { rounded, system, serif, monospaced };

template <>
struct Vocabulary<BrandFont> {
    static constexpr std::array cases{BrandFont::rounded, BrandFont::system, BrandFont::serif,
                                      BrandFont::monospaced};
};

// The design of the system font that a brand font draws with.
enum class FontDesign { standard, serif, rounded, monospaced };

QString rawValue(BrandFont font);
QString title(BrandFont font);
FontDesign design(BrandFont font);

inline size_t qHash(BrandFont font, size_t seed = 0) { return ::qHash(int(font), seed); }
