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
    const double snapped = onStepGrid(std::round(raw / step), step);
    if (!std::isfinite(snapped)) return std::nullopt;
    return std::clamp(snapped, lower, upper);
}

double WebSliderModel::onStepGrid(double steps, double step) {
    // A step that is a short decimal (0.1, 0.25, 5) is counted in whole
    // units of its last decimal place, and the whole count divided once by
    // the power of ten: 3 steps of 0.1 give 0.3 itself, where 3 × 0.1 gives
    // 0.30000000000000004 and would travel as that.
    static constexpr double powersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    for (double power : powersOfTen) {
        const double units = std::round(step * power);
        if (units < 1 || std::abs(step * power - units) > 1e-9 * units) continue;
        const double count = steps * units;
        // Whole numbers up to 2^53 are exact; past that the plain product.
        if (std::abs(count) >= 9007199254740992.0) break;
        return count / power + 0.0;  // + 0.0: no "-0" from a tiny negative pull
    }
    return steps * step + 0.0;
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
