#include "WebSliderModel.h"

#include "Core/HexColor.h"
#include "UI/KitSingleton.h"

#include <algorithm>
#include <cmath>

WebSliderModel& WebSliderModel::shared() { return kitSingletonInstance<WebSliderModel>(); }
WebSliderModel* WebSliderModel::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<WebSliderModel>(); }

std::optional<double> WebSliderModel::valueAt(double x, double width, double lower, double upper, double step) {
    for (double number : {x, width, lower, upper, step})
        if (!std::isfinite(number)) return std::nullopt;
    if (!(upper > lower) || !(step > 0) || !(width > 0)) return std::nullopt;
    const double clampedX = std::clamp(x, 0.0, width);
    const double raw = lower + (upper - lower) * (clampedX / width);
    // std::round takes halves away from zero (qRound would not for negatives).
    const double snapped = std::round(raw / step) * step;
    if (!std::isfinite(snapped)) return std::nullopt;
    return std::clamp(snapped, lower, upper);
}

QVariant WebSliderModel::valueFor(double x, double width, double lower, double upper, double step) {
    const auto value = valueAt(x, width, lower, upper, step);
    return value ? QVariant(*value) : QVariant();
}

double WebSliderModel::knobCentre(double value, double width, double lower, double upper) {
    const double x = (value - lower) / (upper - lower) * width;
    return std::isfinite(x) ? x : 0;
}

double WebSliderModel::fillWidth(double knobCentre) { return std::max(knobCentre, 10.0); }

QColor WebSliderModel::fill(bool lightPalette) { return lightPalette ? colorFromHex(u"#1D1D1F") : QColor(Qt::white); }
