#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// WebToggle's track: "#1D1D1F" when on under the light palette, white when
// on otherwise, "#C7C7CC" when off.
class WebToggleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WebToggleModel(QObject* parent = nullptr) : QObject(parent) {}
    static WebToggleModel& shared();
    static WebToggleModel* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static QColor track(bool isOn, bool lightPalette);
};
