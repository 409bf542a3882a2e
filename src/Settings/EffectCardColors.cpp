/*
 * Looks up a colour by role and palette; an unknown role gives an invalid QColor, and "outline"
 * ignores the palette.
 */
#include "Settings/EffectCardColors.h"

QColor EffectCardColors::color(const QString& role, bool light) {
    if (role == QLatin1String("title")) return QColor(light ? "#1D1D1F" : "#F5F5F6");
    if (role == QLatin1String("grey")) return QColor(light ? "#6E6E73" : "#8F8F97");
    if (role == QLatin1String("tile")) return QColor(light ? "#ECECF0" : "#2A2A2E");
    if (role == QLatin1String("outline")) return QColor("#CFCFCF");
    return {};
}
