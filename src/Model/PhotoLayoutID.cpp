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
