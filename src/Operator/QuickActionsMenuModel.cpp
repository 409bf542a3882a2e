/*
 * A small state machine over m_route. Each action checks the route it belongs to and does nothing
 * on another, so a late or doubled press cannot skip a screen. Moves go through setRoute(), while
 * leaving the menu or the event is only requested by signal and the route stays put.
 */
#include "Operator/QuickActionsMenuModel.h"

QuickActionsMenuModel::QuickActionsMenuModel(QObject* parent) : QObject(parent) {}

void QuickActionsMenuModel::openQuickGallery() {
    if (m_route == Route::menu) setRoute(Route::quickGallery);
}

void QuickActionsMenuModel::chooseExit() {
    if (m_route == Route::menu) setRoute(Route::passcodeForExit);
}

void QuickActionsMenuModel::passcodeUnlocked() {
    // The only way to exitChoice: an unlock that arrives after Cancel finds the route back on menu
    // and is ignored.
    if (m_route == Route::passcodeForExit) setRoute(Route::exitChoice);
}

void QuickActionsMenuModel::cancel() {
    switch (m_route) {
    case Route::menu:
        Q_EMIT dismissRequested();
        return;
    case Route::quickGallery:
        Q_EMIT dismissRequested();
        return;
    case Route::passcodeForExit:
    case Route::exitChoice:
        // Both exit screens go back to menu, so a new exit has to pass the passcode again.
        setRoute(Route::menu);
        return;
    }
}

void QuickActionsMenuModel::closeGallery() {
    if (m_route == Route::quickGallery) Q_EMIT dismissRequested();
}

void QuickActionsMenuModel::chooseExitEvent(bool ending) {
    // Only the exit choice, reached through the passcode, leaves the event.
    if (m_route == Route::exitChoice) Q_EMIT exitEventRequested(ending);
}

void QuickActionsMenuModel::reset() { setRoute(Route::menu); }

QString QuickActionsMenuModel::standbySubtitle(bool isBoothOpen) {
    return isBoothOpen ? QStringLiteral("Booth is open - turn on to pause new captures")
                       : QStringLiteral("Booth is closed - guests see the standby screen");
}

QString QuickActionsMenuModel::routeName(Route route) {
    switch (route) {
    case Route::menu: return QStringLiteral("menu");
    case Route::quickGallery: return QStringLiteral("quickGallery");
    case Route::passcodeForExit: return QStringLiteral("passcodeForExit");
    case Route::exitChoice: return QStringLiteral("exitChoice");
    }
    // Reached only by a value outside the enum, for example one cast from an integer.
    return {};
}

void QuickActionsMenuModel::setRoute(Route route) {
    // Setting the same route is silent, so reset() on a menu already at its start emits nothing.
    if (m_route == route) return;
    m_route = route;
    Q_EMIT routeChanged();
}
