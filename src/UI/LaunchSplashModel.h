#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The launch splash's timing: `finished` fires `duration` seconds after each begin().
class LaunchSplashModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
public:
    explicit LaunchSplashModel(QObject* parent = nullptr) : QObject(parent) {}

    double duration() const { return m_duration; }
    void setDuration(double seconds);

    Q_INVOKABLE void begin();

signals:
    void durationChanged();
    void finished();

private:
    double m_duration = 1.3;
};
