#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The two drawings of TimelineSpeedIcon on a 24-unit grid, read by
// SVGPathParser: a turtle for a slow timeline segment, a rabbit otherwise.
class TimelineSpeedIconModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TimelineSpeedIconModel(QObject* parent) : QObject(parent) {}
    static TimelineSpeedIconModel& shared();
    static TimelineSpeedIconModel* create(QQmlEngine*, QJSEngine*);

    // turtlePaths when `isSlow`, else rabbitPaths.
    Q_INVOKABLE static QStringList paths(bool isSlow);
    static const QStringList& turtlePaths();
    static const QStringList& rabbitPaths();
};
