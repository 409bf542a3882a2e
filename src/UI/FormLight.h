#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The two text colours of the event sheets' light form style, also used by
// the modal card and the date and time fields: `text` opaque black and
// `textSecondary` black at 60 % opacity. Fixed for the life of the process.
class FormLight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
public:
    explicit FormLight(QObject* parent) : QObject(parent) {}
    static FormLight& shared();
    static FormLight* create(QQmlEngine*, QJSEngine*);

    static QColor text();
    static QColor textSecondary();
};
