/*
 * Keeps the wish (m_wanted) apart from what was done (m_hidden) and calls the cursor functions
 * only when the two differ. update() sets the wish, and the application's state changes lift the
 * hide or apply the wish again. The pairing matters because Qt stacks override cursors: two hides
 * followed by one show would leave the pointer blank.
 */
#include "PointerHider.h"

#include <QCursor>
#include <QGuiApplication>

PointerHider::PointerHider(CursorCall hide, CursorCall show, QObject* parent)
    : QObject(parent), m_hide(std::move(hide)), m_show(std::move(show)) {
    if (!m_hide) m_hide = [] { QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor)); };
    if (!m_show) m_show = [] { QGuiApplication::restoreOverrideCursor(); };
}

PointerHider& PointerHider::shared() {
    static PointerHider* instance = new PointerHider({}, {}, QCoreApplication::instance());
    return *instance;
}

void PointerHider::update(bool eventOpen, bool optionOn) {
    m_wanted = eventOpen && optionOn;
    if (!m_observing) {
        m_observing = true;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    applicationBecameActive();
                else
                    applicationWillResignActive();
            });
        }
    }
    applyWish();
}

void PointerHider::applicationBecameActive() { applyWish(); }

void PointerHider::applicationWillResignActive() {
    if (!m_hidden) return;
    m_show();
    // m_wanted stays as it is, so applicationBecameActive() hides the pointer again if the wish
    // still holds.
    m_hidden = false;
}

void PointerHider::applyWish() {
    if (m_wanted && !m_hidden) {
        m_hide();
        m_hidden = true;
    } else if (!m_wanted && m_hidden) {
        m_show();
        m_hidden = false;
    }
}
