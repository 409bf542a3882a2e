/*
 * Maps each photo layout to its raw value, its title and its geometry through functions that keep
 * no state. To place a shot, scale its cell's fractions by the canvas size: the second grid2x2
 * cell starts at x 0.5 × 1600 = 800. The shot count and the list of cells are written separately,
 * so a change to one has to be matched in the other.
 */
#include "PhotoLayoutID.h"

QString rawValue(PhotoLayoutID layout) {
    switch (layout) {
    case PhotoLayoutID::single: return QStringLiteral("single");
    case PhotoLayoutID::grid2x2: return QStringLiteral("grid2x2");
    case PhotoLayoutID::strip2x6: return QStringLiteral("strip2x6");
    }
    return {};
}

QString title(PhotoLayoutID layout) {
    switch (layout) {
    case PhotoLayoutID::single: return QStringLiteral("Single");
    case PhotoLayoutID::grid2x2: return QStringLiteral("4-Cut Grid");
    case PhotoLayoutID::strip2x6: return QStringLiteral("2x6 Strip");
    }
    return {};
}

int shotCount(PhotoLayoutID layout) {
    return layout == PhotoLayoutID::single ? 1 : 4;
}

QSizeF canvasSize(PhotoLayoutID layout) {
    switch (layout) {
    case PhotoLayoutID::single: return {1600, 1200};
    case PhotoLayoutID::grid2x2: return {1600, 1600};
    case PhotoLayoutID::strip2x6: return {600, 1800};
    }
    return {};
}

double cellSpacing(PhotoLayoutID layout) {
    return layout == PhotoLayoutID::single ? 0 : 8;
}

QList<QRectF> cells(PhotoLayoutID layout) {
    switch (layout) {
    case PhotoLayoutID::single: return {QRectF(0, 0, 1, 1)};
    case PhotoLayoutID::grid2x2:
        return {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    case PhotoLayoutID::strip2x6:
        // Each strip cell is a quarter of the height, 0.25 × 1800 = 450 points, and the full 600
        // wide.
        return {QRectF(0, 0, 1, 0.25), QRectF(0, 0.25, 1, 0.25), QRectF(0, 0.5, 1, 0.25), QRectF(0, 0.75, 1, 0.25)};
    }
    return {};
}
