#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The sections of the sharing tab. The raw value is also the section's
// title; fromRaw<SharingSubSection> matches it exactly.
enum class SharingSubSection { email, sms, airDrop, qrCode, survey };

template <>
struct Vocabulary<SharingSubSection> {
    static constexpr std::array cases{SharingSubSection::email, SharingSubSection::sms, SharingSubSection::airDrop,
                                      SharingSubSection::qrCode, SharingSubSection::survey};
};

QString rawValue(SharingSubSection sub);
