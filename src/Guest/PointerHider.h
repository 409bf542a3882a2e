#pragma once

#include <QObject>

#include <functional>

// Hides the mouse pointer while an event runs in the booth with the option
// "Hide Mouse Pointer in Event" on, and shows it again when either ends or the
// application stops being active. Hides and shows stay paired.
class PointerHider : public QObject {
    Q_OBJECT
public:
    using CursorCall = std::function<void()>;

    // Defaults hide with a blank override cursor and restore it.
    PointerHider(CursorCall hide = {}, CursorCall show = {}, QObject* parent = nullptr);

    static PointerHider& shared();

    void update(bool eventOpen, bool optionOn);

    bool wanted() const { return m_wanted; }
    bool hidden() const { return m_hidden; }
    int observerCount() const { return m_observing ? 2 : 0; }

    // What the application's activity changes do; public for the platform hook and tests.
    void applicationBecameActive();
    void applicationWillResignActive();

private:
    void applyWish();

    CursorCall m_hide;
    CursorCall m_show;
    bool m_wanted = false;
    bool m_hidden = false;
    bool m_observing = false;
};
