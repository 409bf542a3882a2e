/*
 * Holds the fixed list of background gradients and tells whether a record uses one of them by
 * comparing its two colour texts, so "#238bfc" does not match "#238BFC".
 */
#include "ThemePreset.h"

#include "Model/BoothEvent.h"

bool ThemePreset::isCurrent(const BoothEvent& event) const {
    return event.backgroundStartColorHex == start && event.backgroundEndColorHex == end;
}

const QList<ThemePreset>& themePresets() {
    // Built on the first call and kept from then on, so references to it stay valid between calls.
    static const QList<ThemePreset> presets{
        {QStringLiteral("Vantry Blue"), QStringLiteral("#238BFC"), QStringLiteral("#000000")},
        {QStringLiteral("Midnight"), QStringLiteral("#1A1A2E"), QStringLiteral("#000000")},
        {QStringLiteral("Sunset"), QStringLiteral("#FF7E5F"), QStringLiteral("#3D0C02")},
        {QStringLiteral("Ocean"), QStringLiteral("#2193B0"), QStringLiteral("#0F2027")},
        {QStringLiteral("Grape"), QStringLiteral("#8E2DE2"), QStringLiteral("#1A0033")},
        {QStringLiteral("Forest"), QStringLiteral("#134E5E"), QStringLiteral("#0B1F1C")},
    };
    return presets;
}
