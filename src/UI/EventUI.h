#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The fixed light look of the settings tabs, dashboards and sheets; it does
// not follow the light palette switch. ink "#0A0A0A", mute "#6B6B6B", line
// "#E6E6E6", soft "#F3F3F3", page white. (The typefaces are in `Fonts`.)
class EventUI : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor mute READ mute CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor soft READ soft CONSTANT)
    Q_PROPERTY(QColor page READ page CONSTANT)
public:
    explicit EventUI(QObject* parent) : QObject(parent) {}
    static EventUI& shared();
    static EventUI* create(QQmlEngine*, QJSEngine*);

    static QColor ink();
    static QColor mute();
    static QColor line();
    static QColor soft();
    static QColor page();
};
