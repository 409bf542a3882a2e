/*
 * Supplies the singleton through the kit's shared helpers and defines its two text colours, black
 * at different opacities.
 */
#include "FormLight.h"

#include "UI/KitSingleton.h"
#include "UI/PaletteColor.h"

FormLight& FormLight::shared() { return kitSingletonInstance<FormLight>(); }
FormLight* FormLight::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<FormLight>(); }

VQ_PALETTE_FIXED(FormLight, text, QColor::fromRgbF(0, 0, 0, 1))
VQ_PALETTE_FIXED(FormLight, textSecondary, QColor::fromRgbF(0, 0, 0, 0.6f))
