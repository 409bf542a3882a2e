#pragma once

#include "Model/Vocabulary.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <array>

// The local layouts of a photo capture that has no print template.
enum class PhotoLayoutID { single, grid2x2, strip2x6 };

template <>
struct Vocabulary<PhotoLayoutID> {
    static constexpr std::array cases{PhotoLayoutID::single, PhotoLayoutID::grid2x2,
                                      PhotoLayoutID::strip2x6};
};

QString rawValue(PhotoLayoutID layout);
QString title(PhotoLayoutID layout);

// The layout's geometry. `cells` are fractions of the canvas (origin
// top-left) in shot order: shot i goes to cell i.
int shotCount(PhotoLayoutID layout);
QSizeF canvasSize(PhotoLayoutID layout);   // points
double cellSpacing(PhotoLayoutID layout);
QList<QRectF> cells(PhotoLayoutID layout);

inline size_t qHash(PhotoLayoutID layout, size_t seed = 0) { return ::qHash(int(layout), seed); }
