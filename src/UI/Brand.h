#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The dark booth and admin look. Every member is fixed.
//   black, white; surface (white level 0.07); surfaceElevated (white level
//   0.11); border (white at opacity 0.12); textSecondary (white at opacity
//   0.6); textMuted (white level 0.45).
class Brand : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceElevated READ surfaceElevated CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
public:
    explicit Brand(QObject* parent) : QObject(parent) {}
    static Brand& shared();
    static Brand* create(QQmlEngine*, QJSEngine*);

    static QColor black();
    static QColor white();
    static QColor surface();
    static QColor surfaceElevated();
    static QColor border();
    static QColor textSecondary();
    static QColor textMuted();
};
