#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The line icons of the UI kit, drawn on a 24 x 24 grid. Only the icons the
// booth's gate screens use so far ("clock", "lock"); the UI kit completes the
// catalogue.
class EventIcon : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit EventIcon(QObject* parent = nullptr) : QObject(parent) {}

    // The icon's sub-paths in drawing order; empty for an unknown name.
    static QStringList paths(const QString& name);
    // Them joined into one path text for a QML PathSvg.
    Q_INVOKABLE static QString pathData(const QString& name);

    static QString circle(double cx, double cy, double r);
    static QString roundedRect(double x, double y, double w, double h, double r);
};
