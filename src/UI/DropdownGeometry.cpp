/*
 * Works out which side of its trigger a dropdown's card opens on, and its position and size. Both
 * placement functions start from naturalHeight, choose a side, then limit the height to the space
 * there. The two list functions turn the resulting Placement into a map for QML. Nothing is kept
 * between calls.
 */
#include "DropdownGeometry.h"

#include "UI/KitSingleton.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

DropdownGeometry& DropdownGeometry::shared() { return kitSingletonInstance<DropdownGeometry>(); }
DropdownGeometry* DropdownGeometry::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<DropdownGeometry>(); }

double DropdownGeometry::naturalHeight(qsizetype rows) { return double(std::max<qsizetype>(rows, 1)) * rowHeight; }

double DropdownGeometry::windowHeight(double givenWindowHeight) {
    if (givenWindowHeight > 0) return givenWindowHeight;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().height();
    return 800;
}

DropdownGeometry::Placement DropdownGeometry::inlinePlacement(qsizetype rows, const QRectF& triggerFrame,
                                                              double windowHeight) {
    const double natural = naturalHeight(rows);
    Placement p;
    p.width = std::max(220.0, triggerFrame.width());
    // Only an all-zero frame counts as unknown; a trigger at 0, 0 with a real size is measured
    // normally.
    const bool known = triggerFrame != QRectF();
    if (!known) {
        p.height = std::min(natural, 300.0);
    } else {
        const double below = windowHeight - triggerFrame.bottom() - 16;
        const double above = triggerFrame.top() - 16;
        // With 5 rows (natural 200), a window 800 high and a trigger from 660 to 700, below is 84
        // and above 644, so the card opens upward, 200 high, at y -206.
        p.upward = below < std::min(natural, 220.0) && below < above;
        const double available = p.upward ? above : below;
        // The 120 floor is applied last, so it wins even when the space is smaller or negative.
        p.height = std::max(120.0, std::min({natural, 300.0, available}));
    }
    p.x = triggerFrame.width() - p.width;
    p.y = p.upward ? -p.height - 6 : triggerFrame.height() + 6;
    return p;
}

DropdownGeometry::Placement DropdownGeometry::portalPlacement(qsizetype rows, const QRectF& trigger,
                                                              const QSizeF& container) {
    const double natural = naturalHeight(rows);
    const double below = container.height() - trigger.bottom() - 12;
    const double above = trigger.top() - 12;
    Placement p;
    p.upward = std::min(natural, 220.0) > below && above > below;
    p.height = std::max(120.0, std::min({natural, 300.0, p.upward ? above : below}));
    p.width = std::min(std::max(220.0, container.width() - 16), std::max(220.0, trigger.width()));
    // The left margin of 8 is applied before the right-hand limit. In a host 400 wide, a 220 wide
    // card under a trigger ending at 100 gets max(8, -120) = 8.
    p.x = std::min(std::max(8.0, container.width() - p.width - 8), std::max(8.0, trigger.right() - p.width));
    p.y = p.upward ? trigger.top() - 6 - p.height : trigger.bottom() + 6;
    return p;
}

namespace {
QVariantMap placementMap(const DropdownGeometry::Placement& p) {
    return {{QStringLiteral("upward"), p.upward},
            {QStringLiteral("x"), p.x},
            {QStringLiteral("y"), p.y},
            {QStringLiteral("width"), p.width},
            {QStringLiteral("height"), p.height}};
}
}  // namespace

QVariantMap DropdownGeometry::inlineList(int rows, const QRectF& triggerFrame, double windowHeight) {
    // The class name is needed because the parameter hides the function of the same name.
    return placementMap(inlinePlacement(rows, triggerFrame, DropdownGeometry::windowHeight(windowHeight)));
}

QVariantMap DropdownGeometry::portalList(int rows, const QRectF& trigger, const QSizeF& container) {
    return placementMap(portalPlacement(rows, trigger, container));
}
