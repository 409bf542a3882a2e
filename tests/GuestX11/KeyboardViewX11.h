#pragma once

#include "Guest/TouchKeyboardPanel.h"
#include "Guest/TouchKeyboardSetting.h"

#include "Core/UserDefaults.h"
#include "QmlViewLoader.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

// X11 last: its macros (None, KeyPress, Bool…) clash with Qt's names.
#include "XPeer.h"

// The key of the docked keyboard in `panelWindow` showing `label` (or, given
// `symbol`, that symbol), or null.
inline QQuickItem* dockedKeyboardKey(QWindow* panelWindow, const QString& label, const QString& symbol = {}) {
    auto* view = qobject_cast<QQuickWindow*>(panelWindow);
    if (!view) return nullptr;
    QList<QQuickItem*> items{view->contentItem()};   // delegates hang in the item tree only
    for (int i = 0; i < items.size(); ++i) items.append(items[i]->childItems());
    for (QQuickItem* item : items) {
        if (item->objectName() != QLatin1String("keyCap")) continue;
        if (symbol.isEmpty() ? item->property("label").toString() == label
                             : item->property("symbol").toString() == symbol)
            return item;
    }
    return nullptr;
}

// A real view in a window of the app's size on the test's X server, with a
// keyboard panel service of its own built on the view's engine, driven
// through XTest. The touch keyboard setting starts and ends at its default.
class KeyboardViewX11 : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("touchKeyboard"));
        ASSERT_TRUE(peer.isOpen());
    }
    void TearDown() override {
        panel.reset();
        UserDefaults::standard().remove(QStringLiteral("touchKeyboard"));
    }

    // Loads `view` at 1200 × `height`, waits until the server has drawn it and starts the panel.
    void show(const QString& view, const QVariantMap& properties, int height = 800) {
        QString error;
        ASSERT_TRUE(loader.load(view, properties, 1200, height, &error)) << error.toStdString();
        window = loader.window();
        window->requestActivate();
        ASSERT_TRUE(
            waitUntil([this] { return QGuiApplication::focusWindow() == window && window->isExposed(); }, 5000));
        runEventLoopFor(100);
        panel = std::make_unique<TouchKeyboardPanel>();
        panel->setEngine(&loader.engine());
        panel->start();
    }
    // The same for a named view fixture, with `extra` properties over its own.
    void showFixture(const QString& name, const QVariantMap& extra = {}) {
        fixture = ViewFixtures::make(name);
        ASSERT_TRUE(fixture) << name.toStdString();
        QVariantMap properties = fixture->properties;
        properties.insert(extra);
        ASSERT_NO_FATAL_FAILURE(show(fixture->view, properties));
    }

    // Where the docked keyboard stands under the window.
    QRect target() const {
        return TouchKeyboardPanel::targetFrame(
            window->geometry(),
            TouchKeyboardPanel::layoutFor(window->height(), TouchKeyboardSetting::wantsNumberPad()).panelHeight);
    }
    double contentY() const { return window->contentItem()->y(); }
    static QPoint centreOf(const QQuickItem* item) {
        return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    XPeer peer;
    std::unique_ptr<ViewFixture> fixture;   // outlives the view that shows its objects
    QmlViewLoader loader;
    QQuickWindow* window = nullptr;
    std::unique_ptr<TouchKeyboardPanel> panel;
};
