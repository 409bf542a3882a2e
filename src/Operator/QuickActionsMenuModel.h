#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The routes of the in-event quick actions menu and what its screens show.
//
//   menu ── "Quick Gallery" ──> quickGallery ── gallery's close ──> dismissed
//     │ ─── "Exit Event" ────> passcodeForExit ── unlocked ──> exitChoice
//     └ ─── Cancel ──────────> dismissed          Cancel ──> menu   Cancel ──> menu
//
// The exit always passes the settings passcode prompt, also for an event
// without a passcode (an empty entry then unlocks). "Pause Event" asks for
// exitEvent(false), "End Event" for exitEvent(true); the owner hides the
// menu. The owner builds the menu afresh (or calls reset()) each time it
// shows it, so it opens on `menu`. GUI thread only.
class QuickActionsMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Route route READ route NOTIFY routeChanged)
    // The pad backdrop lies over the black on every route but the gallery.
    Q_PROPERTY(bool showsBackdrop READ showsBackdrop NOTIFY routeChanged)
    // One flag per route, for the view.
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY routeChanged)
    Q_PROPERTY(bool showsQuickGallery READ showsQuickGallery NOTIFY routeChanged)
    Q_PROPERTY(bool showsPasscode READ showsPasscode NOTIFY routeChanged)
    Q_PROPERTY(bool showsExitChoice READ showsExitChoice NOTIFY routeChanged)
    Q_PROPERTY(int columnWidth READ columnWidth CONSTANT)
    Q_PROPERTY(int rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(int badgeSize READ badgeSize CONSTANT)

public:
    enum class Route { menu, quickGallery, passcodeForExit, exitChoice };
    Q_ENUM(Route)

    explicit QuickActionsMenuModel(QObject* parent = nullptr);

    Route route() const { return m_route; }
    bool showsBackdrop() const { return m_route != Route::quickGallery; }
    bool showsMenu() const { return m_route == Route::menu; }
    bool showsQuickGallery() const { return m_route == Route::quickGallery; }
    bool showsPasscode() const { return m_route == Route::passcodeForExit; }
    bool showsExitChoice() const { return m_route == Route::exitChoice; }
    static constexpr int columnWidth() { return 640; }
    static constexpr int rowHeight() { return 92; }
    static constexpr int badgeSize() { return 52; }

    // The menu's rows.
    Q_INVOKABLE void openQuickGallery();
    Q_INVOKABLE void chooseExit();
    // The passcode prompt accepted the entry.
    Q_INVOKABLE void passcodeUnlocked();
    // Cancel of the current screen: the menu from the prompt and the exit
    // choice, closing from the menu itself.
    Q_INVOKABLE void cancel();
    // The gallery's close button closes the whole menu.
    Q_INVOKABLE void closeGallery();
    // "Pause Event" (false) and "End Event" (true).
    Q_INVOKABLE void chooseExitEvent(bool ending);
    // Back on `menu`, as a newly shown menu.
    Q_INVOKABLE void reset();

    // The standby row's subtitle for the booth's open state.
    Q_INVOKABLE static QString standbySubtitle(bool isBoothOpen);

    static QString routeName(Route route);

Q_SIGNALS:
    void routeChanged();
    void dismissRequested();
    void exitEventRequested(bool ending);

private:
    void setRoute(Route route);

    Route m_route = Route::menu;
};
