#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class QQmlEngine;
class QQuickItem;
class QQuickView;
class QTimer;
class QWindow;
class TouchKeyboardModel;

// The touch keyboard panel: a process-wide service that docks the booth's
// on-screen keyboard (DockedKeyboardRoot) to the bottom edge of the focused
// window while someone edits a text field they tapped into, and types its
// keys into the focused field.
//
// start() installs an application-wide event filter (mouse presses and touch
// begins, classified as on a field / on the keyboard; every event goes on as
// usual) and a 0.2 s refresh timer; both stay for the life of the process.
// The panel window is made on the first show from the engine handed over by
// setEngine(), and reused. It never takes the focus (WindowDoesNotAcceptFocus),
// so the field keeps it while keys are pressed. On the offscreen and minimal
// platforms no panel window is made: there it would take the focus anyway.
//
// While the panel shows, the focused window's content item moves up by
// KeyboardClearance::contentShift so the field, and the companions its screen
// names through KeyboardKeep, stay in sight above it: with the panel's slide,
// again on each refresh (another field, a resize, a companion shown), and
// back to 0 as the panel slides out. One window's content is moved at a time.
// The covered height goes to TouchKeyboardSetting::dockedHeight, from which
// popups keep their bottom margin.
//
// The keyboard goes away as soon as the entry ends: a press outside any text
// field, Escape in the field, Return (or the keyboard's return key) in a
// single-line field once the field has handled it (unless it moved the focus
// on to another field), or the focus leaving text entry (another control, a
// screen closed or hidden). A press on the panel while it slides, or within
// 0.2 s after it came to rest (takesKeyPresses() false), reaches nothing
// (press, moves and release are dropped): its keys were not where the press
// was aimed.
//
// GUI thread only. Nothing is cached: every refresh and key looks up the
// field being edited.
class TouchKeyboardPanel : public QObject {
    Q_OBJECT
public:
    explicit TouchKeyboardPanel(QObject* parent = nullptr);
    ~TouchKeyboardPanel() override;

    static TouchKeyboardPanel& shared();

    // The engine the panel's view is built with (the application's).
    void setEngine(QQmlEngine* engine);

    // Starts the service; does nothing while its timer exists.
    void start();
    bool isStarted() const { return m_timer != nullptr; }

    struct Layout {
        bool numeric = false;
        double panelHeight = 0;
        double keyHeight = 0;
        bool operator==(const Layout&) const = default;
    };
    // The panel's layout for a window `windowHeight` points high: panel height
    // min(600, max(320, 0.46 H)); rows 4 (number pad) or 5; key height
    // max(54, (panel − 44 − 8 (rows − 1)) / rows).
    static Layout layoutFor(double windowHeight, bool numeric);
    // Where the shown panel stands under a window of that frame (global,
    // y counted from the top): the window's x and width, its bottom edge.
    static QRect targetFrame(const QRect& windowFrame, double panelHeight);

    // Records a tap: on a panel it is ignored; elsewhere off a field it forgets
    // the tapped field and ends the entry; on a field it checks, once the
    // click has been delivered, that a field is being edited. Without one yet
    // the tap is checked again on each focus change until the next press:
    // the click that activates a window arrives before the focus does, and a
    // field in a popup may take the focus after the popup.
    void clicked(bool onField, bool onKeyboard, QWindow* window = nullptr);
    // The focused object when it is an editable text field of a window other
    // than the panel, else null.
    QObject* editingField() const;
    // Shows, resizes or hides the keyboard.
    void refresh();
    // Slides the keyboard out.
    void hide();

public Q_SLOTS:
    // Key actions: each types into editingField() and does nothing without one.
    void insert(const QString& text);
    void backspace();
    void clear();
    void returnKey();

public:
    TouchKeyboardModel* model() const { return m_model; }
    QWindow* panelWindow() const;
    bool tappedField() const { return m_tappedField; }
    bool animating() const { return m_animating; }
    // The panel stands still and has done so long enough for a press on it to be aimed at its keys.
    bool takesKeyPresses() const;
    // How many times the panel's frame was set outside an animation.
    int frameSets() const { return m_frameSets; }
    // The shift the focused window's content is moving (or has moved) up by.
    double contentShift() const { return m_contentShift; }

    // True when the press lands on a text input or text edit, or inside one:
    // the topmost item there that takes presses is, or lies inside, a field.
    static bool isOnField(QWindow* window, const QPointF& scenePosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickView* makePanel();
    void slide(int toY, int durationMs, bool in);
    // Moves the field's window content so the field clears a keyboard that high.
    void keepInSight(QObject* field, double keyboardHeight, int durationMs);
    // Moves `content` up by `shift`; any other content moved before goes back at once.
    void moveContent(QQuickItem* content, double shift, int durationMs);
    // The check of a tap on a field (see clicked()).
    void checkTappedField();
    void focusChanged();
    // Escape or Return reached `target`; `delivered` is false for the shortcut check before it.
    void keyPressed(QObject* target, int key, bool delivered);
    // The entry is over: forget the tap and slide out.
    void endEntry();
    // Whether an event for the panel window is dropped (a press begun while it slides, and its rest).
    bool dropsPanelEvent(QEvent::Type type);
    static bool canMakePanelWindow();

    QQuickView* m_panel = nullptr;
    QTimer* m_timer = nullptr;
    bool m_animating = false;
    TouchKeyboardModel* m_model;
    bool m_tappedField = false;
    bool m_droppingPress = false;
    // Since the panel last came to rest (a slide's end, a new frame).
    QElapsedTimer m_rested;
    // A tap on a field of this window, waiting for the window's focus.
    QPointer<QWindow> m_pendingTapWindow;
    bool m_filterInstalled = false;
    int m_frameSets = 0;
    QPointer<QQmlEngine> m_engine;
    QPointer<QWindow> m_keyWindow;
    QPropertyAnimation* m_animation = nullptr;
    QPointer<QQuickItem> m_movedContent;
    double m_contentShift = 0;
    QPropertyAnimation* m_contentAnimation = nullptr;
};
