#pragma once

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The launch splash's timing. Each begin() starts one wait of `duration`
// seconds (1.3) on the main thread; at its end `finishAction` (a callable
// handed to begin(), e.g. the application's own method) is called, and
// `finished` is emitted if this model still exists.
//
// The wait is not tied to the view or to this model: it runs to its end and
// calls the action even when the splash has already been removed, as the
// application root relies on. A splash shown twice calls it twice.
class LaunchSplashModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
public:
    explicit LaunchSplashModel(QObject* parent = nullptr) : QObject(parent) {}

    double duration() const { return m_duration; }
    void setDuration(double seconds);

    Q_INVOKABLE void begin(const QJSValue& finishAction = QJSValue());

Q_SIGNALS:
    void durationChanged();
    void finished();

private:
    double m_duration = 1.3;
};
