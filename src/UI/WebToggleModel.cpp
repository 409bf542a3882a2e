/*
 * Picks the toggle's track colour; the off state is decided first, so the palette counts only
 * while the toggle is on.
 */
#include "WebToggleModel.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"

WebToggleModel& WebToggleModel::shared() { return kitSingletonInstance<WebToggleModel>(); }
WebToggleModel* WebToggleModel::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<WebToggleModel>(); }

QColor WebToggleModel::track(bool isOn, bool lightPalette) {
    if (!isOn) return colorFromHex(u"#C7C7CC");
    return lightPalette ? colorFromHex(u"#1D1D1F") : QColor(Qt::white);
}
