#pragma once

#include <QPoint>
#include <QRectF>
#include <QString>

class QPointingDevice;
class QQuickItem;
class QQuickWindow;

// Drives a window as an operator would: finds what can be seen by its object
// name and presses it with the mouse or a finger, or triggers a menu bar
// entry. Items are searched through the items drawn (a list's rows have no
// object parent); a hidden or fully transparent item (the fading-out copy
// of a screen) is not one.
class WindowHand {
public:
    explicit WindowHand(QQuickWindow* window, bool touch = false);

    QQuickItem* visible(const QString& name) const;
    static QQuickItem* visibleIn(QQuickItem* under, const QString& name);
    bool waitFor(const QString& name, int timeoutMs = 10000) const;
    bool waitGone(const QString& name, int timeoutMs = 5000) const;
    // Where `item` lies in the window.
    static QRectF windowRect(const QQuickItem* item);

    void tap(QPoint at);
    // One notch of a mouse wheel at `at`, away from the operator (content
    // below comes up) for a positive count.
    void wheel(QPoint at, int notches = 1);
    void doubleTap(QPoint at);
    // Taps `item` in its middle, after laying out what was just shown.
    void click(QQuickItem* item);
    // Presses the visible item of that name in its middle; false if none shows.
    bool press(const QString& name);
    // Calls the `clicked` signal of the visible item of that name, as the
    // keyboard or an accessibility tool would; false if none shows.
    bool activate(const QString& name) const;
    static bool activateIn(QQuickItem* under, const QString& name);
    // The menu bar entry of that object name. A menu makes its entries when
    // it first opens, so the menus not opened yet are opened (and closed
    // again) as the operator would, until one holds it; null if none does.
    QObject* menuEntry(const QString& menuItem) const;
    // Triggers the menu bar entry of that object name if it is enabled.
    bool trigger(const QString& menuItem) const;
    // Scrolls `page` (a flickable) until `name` lies wholly inside it, as the
    // operator's wheel would.
    bool bringIntoView(QQuickItem* page, const QString& name);
    // The part of the events list's card for `eventName` that opens it.
    QQuickItem* eventCard(const QString& eventName) const;

private:
    QQuickWindow* m_window;
    bool m_touch;
    QPointingDevice* m_device = nullptr;
};
