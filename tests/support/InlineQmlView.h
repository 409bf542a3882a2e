#pragma once

#include "QmlViewLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

// Creates an item from QML text (importing the module) in an offscreen window
// of its own, sized width × height, and renders a frame.
struct InlineQmlView {
    QmlViewLoader loader;   // for its engine with the module
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> object;

    // `initial` sets properties of the root object before its bindings run.
    bool create(const QByteArray& qml, int width, int height, const QVariantMap& initial = {}) {
        QQmlComponent component(&loader.engine());
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/Test.qml")));
        object.reset(component.beginCreate(loader.engine().rootContext()));
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        for (auto it = initial.cbegin(); it != initial.cend(); ++it) object->setProperty(it.key().toUtf8(), it.value());
        component.completeCreate();
        window = std::make_unique<QQuickWindow>();
        window->resize(width, height);
        auto* item = qobject_cast<QQuickItem*>(object.get());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        window->show();
        return frames.wait(5000) || !frames.isEmpty();
    }

    template <class T = QQuickItem>
    T* child(const char* name) const {
        return object ? object->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    QImage grab() const { return window ? window->grabWindow() : QImage(); }
};
