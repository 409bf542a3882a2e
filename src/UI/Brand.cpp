#include "Brand.h"

#include "UI/KitSingleton.h"

Brand& Brand::shared() { return kitSingletonInstance<Brand>(); }
Brand* Brand::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<Brand>(); }

QColor Brand::black() {
    static const QColor value = QColor::fromRgbF(0, 0, 0, 1);
    return value;
}

QColor Brand::white() {
    static const QColor value = QColor::fromRgbF(1, 1, 1, 1);
    return value;
}

QColor Brand::surface() {
    static const QColor value = QColor::fromRgbF(0.07f, 0.07f, 0.07f, 1);
    return value;
}

QColor Brand::surfaceElevated() {
    static const QColor value = QColor::fromRgbF(0.11f, 0.11f, 0.11f, 1);
    return value;
}

QColor Brand::border() {
    static const QColor value = QColor::fromRgbF(1, 1, 1, 0.12f);
    return value;
}

QColor Brand::textSecondary() {
    static const QColor value = QColor::fromRgbF(1, 1, 1, 0.6f);
    return value;
}

QColor Brand::textMuted() {
    static const QColor value = QColor::fromRgbF(0.45f, 0.45f, 0.45f, 1);
    return value;
}
