#pragma once

// The change signals of a class's own properties (those of QObject left
// out). Several properties may share one signal: it is listed once, in the
// order of the first property it notifies.

#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

inline QList<QMetaMethod> ownNotifySignals(const QMetaObject& meta) {
    QList<QMetaMethod> notifySignals;
    QList<int> seen;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (!property.hasNotifySignal() || seen.contains(property.notifySignalIndex())) continue;
        seen.append(property.notifySignalIndex());
        notifySignals.append(property.notifySignal());
    }
    return notifySignals;
}
