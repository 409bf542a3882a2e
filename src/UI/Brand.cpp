#include "Brand.h"

#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"

Brand& Brand::shared() { return kitSingletonInstance<Brand>(); }
Brand* Brand::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<Brand>(); }

VQ_PALETTE_FIXED(Brand, black, QColor::fromRgbF(0, 0, 0, 1))
VQ_PALETTE_FIXED(Brand, white, QColor::fromRgbF(1, 1, 1, 1))
VQ_PALETTE_FIXED(Brand, surface, QColor::fromRgbF(0.07f, 0.07f, 0.07f, 1))
VQ_PALETTE_FIXED(Brand, surfaceElevated, QColor::fromRgbF(0.11f, 0.11f, 0.11f, 1))
VQ_PALETTE_FIXED(Brand, border, QColor::fromRgbF(1, 1, 1, 0.12f))
VQ_PALETTE_FIXED(Brand, textSecondary, QColor::fromRgbF(1, 1, 1, 0.6f))
VQ_PALETTE_FIXED(Brand, textMuted, QColor::fromRgbF(0.45f, 0.45f, 0.45f, 1))
