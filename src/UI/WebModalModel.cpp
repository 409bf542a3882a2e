/*
 * Clamps the size of a modal card between zero and fixed maxima, with the width first reduced by
 * the padding on both sides.
 */
#include "WebModalModel.h"

#include "UI/KitSingleton.h"

#include <algorithm>

WebModalModel& WebModalModel::shared() { return kitSingletonInstance<WebModalModel>(); }
WebModalModel* WebModalModel::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<WebModalModel>(); }

double WebModalModel::cardWidth(double areaWidth) {
    // An area of 500 gives 460, 1000 gives the full 800, and 30 gives 0 rather than -10.
    return std::clamp(areaWidth - 2 * outerPadding(), 0.0, maxWidth);
}

double WebModalModel::cardHeight(double neededHeight) { return std::clamp(neededHeight, 0.0, maxHeight); }
