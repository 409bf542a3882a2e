#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The two-palette colours of the effect cards and tabs, light value first:
// "title" text "#1D1D1F" / "#F5F5F6", "grey" text and symbols "#6E6E73" /
// "#8F8F97", "tile" fill "#ECECF0" / "#2A2A2E", the pills' and buttons'
// "outline" "#CFCFCF" in both.
class EffectCardColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QColor color(const QString& role, bool light);
};
