/*
 * Finds items by walking the drawn tree from the window's content item, then sends them synthetic
 * input through Qt Test or calls their signals directly. The tap, click and press calls build on
 * each other: a name becomes an item, the item a point, and the point a mouse or touch event. Menu
 * entries and event cards have searches of their own.
 */
#include "WindowHand.h"

#include "WaitUntil.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

WindowHand::WindowHand(QQuickWindow* window, bool touch) : m_window(window), m_touch(touch) {
    if (touch) m_device = QTest::createTouchDevice();
}

QQuickItem* WindowHand::visible(const QString& name) const { return visibleIn(m_window->contentItem(), name); }

// Searches depth first and returns the first match. A hidden or transparent item cuts off its
// whole subtree, while `under` itself is not checked.
QQuickItem* WindowHand::visibleIn(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = visibleIn(child, name)) return found;
    }
    return nullptr;
}

bool WindowHand::waitFor(const QString& name, int timeoutMs) const {
    return waitUntil([&] { return visible(name) != nullptr; }, timeoutMs);
}

bool WindowHand::waitGone(const QString& name, int timeoutMs) const {
    return waitUntil([&] { return visible(name) == nullptr; }, timeoutMs);
}

QRectF WindowHand::windowRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void WindowHand::wheel(QPoint at, int notches) {
    const QPoint global = m_window->mapToGlobal(at);
    // Qt counts 120 units of angle to a wheel notch, so two notches send -240.
    QWheelEvent event(QPointF(at), QPointF(global), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window, &event);
}

void WindowHand::tap(QPoint at) {
    if (m_touch) {
        // The temporary sequence is sent at the end of its statement, so press and release arrive
        // as two separate events.
        QTest::touchEvent(m_window, m_device).press(0, at, m_window);
        QTest::touchEvent(m_window, m_device).release(0, at, m_window);
    } else {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
    }
}

void WindowHand::doubleTap(QPoint at) {
    if (m_touch) {
        tap(at);
        tap(at);
    } else {
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, at);
    }
}

void WindowHand::click(QQuickItem* item) {
    (void)m_window->grabWindow();
    // An item at (100, 50) sized 40x20 is tapped at (120, 60).
    tap(windowRect(item).center().toPoint());
}

bool WindowHand::press(const QString& name) {
    QQuickItem* item = visible(name);
    if (!item) return false;
    click(item);
    return true;
}

bool WindowHand::activate(const QString& name) const { return activateIn(m_window->contentItem(), name); }

bool WindowHand::activateIn(QQuickItem* under, const QString& name) {
    QQuickItem* item = under ? visibleIn(under, name) : nullptr;
    // Needs no position, so it also reaches an item that is covered or scrolled away; false too
    // when the item has no `clicked` to call.
    return item && QMetaObject::invokeMethod(item, "clicked");
}

QObject* WindowHand::menuEntry(const QString& menuItem) const {
    // Entries that already exist are found here without opening any menu.
    if (QObject* entry = m_window->findChild<QObject*>(menuItem)) return entry;
    for (QObject* menu : m_window->findChildren<QObject*>()) {
        if (!menu->inherits("QQuickMenu")) continue;
        QMetaObject::invokeMethod(menu, "open");
        QMetaObject::invokeMethod(menu, "close");
        if (QObject* entry = m_window->findChild<QObject*>(menuItem)) return entry;
    }
    return nullptr;
}

bool WindowHand::trigger(const QString& menuItem) const {
    QObject* item = menuEntry(menuItem);
    // An entry without an `enabled` property counts as disabled, because an invalid variant
    // converts to false.
    if (!item || !item->property("enabled").toBool()) return false;
    return QMetaObject::invokeMethod(item, "triggered");
}

bool WindowHand::bringIntoView(QQuickItem* page, const QString& name) {
    // Only scrolls forward from the present position; the step limit ends the loop if the page
    // never reaches its end.
    for (int step = 0; step < 200; ++step) {
        QQuickItem* item = visible(name);
        if (item) {
            const QRectF inPage = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
            if (inPage.top() >= 0 && inPage.bottom() <= page->height()) return true;
        }
        // The largest contentY. With originY 0, content 1000 and page 600 it is 400, so the steps
        // from 0 are 120, 240, 360 and 400.
        const double end =
            page->property("originY").toDouble() + page->property("contentHeight").toDouble() - page->height();
        const double y = page->property("contentY").toDouble();
        // Nothing is left to scroll, so an item that is merely visible is accepted, for example
        // one taller than the page.
        if (y >= end) return item != nullptr;
        page->setProperty("contentY", std::min(end, y + 120));
        (void)m_window->grabWindow();
    }
    return false;
}

QQuickItem* WindowHand::eventCard(const QString& eventName) const {
    QQuickItem* list = visible(QStringLiteral("eventsListView"));
    if (!list) return nullptr;
    QList<QQuickItem*> items = list->childItems();
    // Walks breadth first, using the list as a queue, and goes on past cards that carry another
    // event's name.
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        items.append(item->childItems());
        if (item->objectName() != QStringLiteral("eventCard") || !item->isVisible() ||
            item->property("eventName").toString() != eventName)
            continue;
        return visibleIn(item, QStringLiteral("eventCardOpen"));
    }
    return nullptr;
}
