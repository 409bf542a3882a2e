#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlComponent;
class QQmlEngine;
Q_MOC_INCLUDE(<QQmlComponent>)

// The process-wide presenter of full-window content: a screen that shows
// something over the whole window (a photo opened large, a sheet that must
// cover everything) hands its view here as a component, and every
// MacFullWindowHost laid over a screen shows it until it is dismissed.
// Holds no content at first.
//
// GUI thread only. The component stays owned by whoever presented it; when it
// is destroyed the presenter holds nothing again.
class MacFullWindowPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQmlComponent* content READ content NOTIFY contentChanged)

public:
    // Not default-constructible, so QML takes the shared instance from create().
    explicit MacFullWindowPresenter(QObject* parent);

    static MacFullWindowPresenter& shared();
    static MacFullWindowPresenter* create(QQmlEngine*, QJSEngine*);

    QQmlComponent* content() const { return m_content; }
    // Shows `content` over the window, in place of what was shown.
    Q_INVOKABLE void present(QQmlComponent* content);
    // Shows nothing again.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void contentChanged();

private:
    QPointer<QQmlComponent> m_content;
};
