#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The terms card's texts: the event's title ("Terms of Use" when empty, never
// trimmed) and its text (the booth type's default when unset or empty).
// Follows the live settings. GUI thread only.
class DisclaimerOverlayCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
public:
    using QObject::QObject;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);

    QString title() const;
    QString body() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<BoothSettings> m_settings;
};
