/*
 * Supplies a QML screen with four fixed values: title, subtitle, icon name and title size. All are
 * CONSTANT properties, so a binding never hears of a change; a value that is to vary at run time
 * needs a NOTIFY signal.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the gate screen shown once the assigned window has closed.
class AccessWindowExpiredViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(double titleSize READ titleSize CONSTANT)
public:
    using QObject::QObject;

    QString title() const { return QStringLiteral("Your time is up!"); }
    QString subtitle() const { return QStringLiteral("Please power off the iPad and prepare to return it."); }
    QString icon() const { return QStringLiteral("lock"); }
    double titleSize() const { return 58; }
};
