#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The process's default notification center: a screen posts a named
// notification with an object, and whoever listens to `posted` while it is
// interested picks out the names it handles. Posting is synchronous: the
// listeners run before post() returns. GUI thread only.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariant& object = {}) { Q_EMIT posted(name, object); }

Q_SIGNALS:
    void posted(const QString& name, const QVariant& object);
};
