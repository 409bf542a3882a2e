#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QTimer;

// Whether a print was just started anywhere in the booth: the printing toast
// shows while `isVisible`. `show()` makes it visible and hides it again
// after `visibleDuration` unless `cancelHide()` stops that wait (a new
// `show()` starts the wait again). One process-wide instance reaches QML as
// the singleton `PrintProgress`; tests make their own. GUI thread only.
class PrintProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)

public:
    static constexpr int visibleDuration = 5000;  // ms

    explicit PrintProgress(QObject* parent = nullptr);
    static PrintProgress& shared();
    static PrintProgress* create(QQmlEngine*, QJSEngine*);

    bool isVisible() const { return m_isVisible; }
    Q_INVOKABLE void show();
    Q_INVOKABLE void cancelHide();
    const QTimer* hideTimer() const { return m_hideTimer; }

Q_SIGNALS:
    void isVisibleChanged();

private:
    void setVisible(bool visible);

    bool m_isVisible = false;
    QTimer* m_hideTimer;
};
