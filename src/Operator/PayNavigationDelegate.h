#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The navigation rule of the in-app web view (WebViewRepresentable): a link
// of the application's scheme "vorquillane-open" (compared exactly) never
// loads; it becomes a result for the view's owner, with the whole link.
// Every other navigation goes ahead. GUI thread only.
class PayNavigationDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    static bool isAppLink(const QUrl& url);
    // True when the caller must cancel the navigation; `result` has then
    // been sent.
    Q_INVOKABLE bool navigationRequested(const QUrl& url);

Q_SIGNALS:
    void result(const QUrl& link);
};
