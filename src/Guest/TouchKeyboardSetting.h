#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Process-wide settings of the booth's touch keyboard that other screens
// write and the keyboard panel reads on every refresh. GUI thread only.
//   enabled: the user default "touchKeyboard" when it is a Boolean, else true;
//     read afresh each time.
//   hint: what the field on screen expects; only `phone` changes the layout.
//   numericOnly: how many screens ask for the number pad now. Screens ask
//     through a NumericOnlyRequest, which gives its count back exactly once,
//     so requests and releases stay paired; the count never goes below 0.
//   dockedHeight: how many points of the key window's bottom the docked
//     keyboard covers (from the start of its slide in to the end of its slide
//     out), 0 while it is away; written by the keyboard panel.
//   contentShift: how far the keyboard panel has moved the key window's
//     content up (it follows the content as it moves); written by the panel.
//   popupTopMargin, popupBottomMargin: the margins popups (calendars, time
//     slots, pickers, menus) keep so that they open, or move, above the
//     keyboard, never reach the window's bottom edge and keep their top in
//     the window (KeyboardClearance::popupMargins).
class TouchKeyboardSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(int hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(int numericOnly READ numericOnly NOTIFY numericOnlyChanged)
    Q_PROPERTY(double dockedHeight READ dockedHeight NOTIFY dockedHeightChanged)
    Q_PROPERTY(double popupTopMargin READ popupTopMargin NOTIFY popupMarginsChanged)
    Q_PROPERTY(double popupBottomMargin READ popupBottomMargin NOTIFY popupMarginsChanged)

public:
    enum Hint : int {
        none = 0,
        phone = 1,
        email = 2,
    };
    Q_ENUM(Hint)

    static TouchKeyboardSetting& shared();
    static TouchKeyboardSetting* create(QQmlEngine*, QJSEngine*);

    static bool enabled();
    static int hint() { return s_hint; }
    static void setHint(int hint);
    static int numericOnly() { return s_numericOnly; }
    // The number pad is asked for: by a phone hint or a numeric-only request.
    static bool wantsNumberPad() { return s_hint == phone || s_numericOnly > 0; }
    static double dockedHeight() { return s_dockedHeight; }
    static void setDockedHeight(double height);
    static double contentShift() { return s_contentShift; }
    static void setContentShift(double shift);
    static double popupTopMargin();
    static double popupBottomMargin();

Q_SIGNALS:
    void enabledChanged();
    void hintChanged();
    void numericOnlyChanged();
    void dockedHeightChanged();
    void popupMarginsChanged();

private:
    friend class NumericOnlyRequest;
    explicit TouchKeyboardSetting(QObject* parent);
    static void raiseNumericOnly();
    static void lowerNumericOnly();

    static inline int s_hint = none;
    static inline int s_numericOnly = 0;
    static inline double s_dockedHeight = 0;
    static inline double s_contentShift = 0;
};

// One screen's request for the number pad (the settings passcode prompt):
// counts in numericOnly while it is active and alive. Activating it twice
// counts once; deactivating or destroying it gives back what it holds.
class NumericOnlyRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit NumericOnlyRequest(QObject* parent = nullptr) : QObject(parent) {}
    ~NumericOnlyRequest() override { setActive(false); }

    bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};
