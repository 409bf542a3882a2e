/*
 * Hands QML the SVG path strings of one of two icon drawings, chosen by a flag. Each drawing is a
 * list built on the first call and kept for the life of the process, so the getters return
 * references, while paths() returns a list by value for QML.
 */
#include "TimelineSpeedIconModel.h"

#include "UI/KitSingleton.h"

TimelineSpeedIconModel& TimelineSpeedIconModel::shared() { return kitSingletonInstance<TimelineSpeedIconModel>(); }
TimelineSpeedIconModel* TimelineSpeedIconModel::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<TimelineSpeedIconModel>();
}

QStringList TimelineSpeedIconModel::paths(bool isSlow) { return isSlow ? turtlePaths() : rabbitPaths(); }

const QStringList& TimelineSpeedIconModel::turtlePaths() {
    // A function-local static, so the returned reference stays valid after the call and the
    // strings are assembled once.
    static const QStringList drawing = {
        QStringLiteral("m12 10l2 4v3a1 1 0 0 0 1 1h2a1 1 0 0 0 1-1v-3a8 8 0 1 0-16 0v3a1 1 0 0 0 1 1h2a1 1 0 0 0 "
                       "1-1v-3l2-4zM4.82 7.9L8 10m7.18-2.1L12 10"),
        QStringLiteral("M16.93 10H20a2 2 0 0 1 0 4H2"),
    };
    return drawing;
}

const QStringList& TimelineSpeedIconModel::rabbitPaths() {
    static const QStringList drawing = {
        QStringLiteral("M13 16a3 3 0 0 1 2.24 5M18 12h.01"),
        QStringLiteral("M18 21h-8a4 4 0 0 1-4-4a7 7 0 0 1 7-7h.2L9.6 6.4a1 1 0 1 1 2.8-2.8L15.8 7h.2c3.3 0 6 2.7 "
                       "6 6v1a2 2 0 0 1-2 2h-1a3 3 0 0 0-3 3"),
        QStringLiteral("M20 8.54V4a2 2 0 1 0-4 0v3m-8.388 5.524a3 3 0 1 0-1.6 4.3"),
    };
    return drawing;
}
