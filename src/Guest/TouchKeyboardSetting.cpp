/*
 * Keeps the keyboard's shared state in static members and announces changes through one lazily
 * made instance. Setters store the new value before they emit, so a slot that reads it back sees
 * the new one, and an unchanged value emits nothing. Popup margins are not stored: they are worked
 * out from docked height and content shift on each read.
 */
#include "TouchKeyboardSetting.h"

#include "Core/KeyboardClearance.h"
#include "Core/UserDefaults.h"

#include <QCoreApplication>
#include <QQmlEngine>

TouchKeyboardSetting::TouchKeyboardSetting(QObject* parent) : QObject(parent) {
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("touchKeyboard")) emit enabledChanged();
    });
}

TouchKeyboardSetting& TouchKeyboardSetting::shared() {
    // Parented to the application object, so the first call has to come after that object exists
    // for the parent to be set.
    static TouchKeyboardSetting* instance = new TouchKeyboardSetting(QCoreApplication::instance());
    return *instance;
}

TouchKeyboardSetting* TouchKeyboardSetting::create(QQmlEngine*, QJSEngine*) {
    TouchKeyboardSetting& instance = shared();
    // Without this the QML engine would own the singleton and delete it with itself, leaving
    // shared() with a dangling pointer.
    QQmlEngine::setObjectOwnership(&instance, QQmlEngine::CppOwnership);
    return &instance;
}

bool TouchKeyboardSetting::enabled() { return UserDefaults::standard().boolean(QStringLiteral("touchKeyboard"), true); }

void TouchKeyboardSetting::setHint(int hint) {
    if (s_hint == hint) return;
    s_hint = hint;
    emit shared().hintChanged();
}

void TouchKeyboardSetting::setDockedHeight(double height) {
    if (s_dockedHeight == height) return;
    s_dockedHeight = height;
    emit shared().dockedHeightChanged();
    // The margins depend on both height and shift, so either setter has to announce them.
    emit shared().popupMarginsChanged();
}

void TouchKeyboardSetting::setContentShift(double shift) {
    if (s_contentShift == shift) return;
    s_contentShift = shift;
    emit shared().popupMarginsChanged();
}

double TouchKeyboardSetting::popupTopMargin() {
    return KeyboardClearance::popupMargins(s_dockedHeight, s_contentShift).top;
}

double TouchKeyboardSetting::popupBottomMargin() {
    return KeyboardClearance::popupMargins(s_dockedHeight, s_contentShift).bottom;
}

void TouchKeyboardSetting::raiseNumericOnly() {
    ++s_numericOnly;
    emit shared().numericOnlyChanged();
}

void TouchKeyboardSetting::lowerNumericOnly() {
    if (s_numericOnly <= 0) return;
    --s_numericOnly;
    emit shared().numericOnlyChanged();
}

void NumericOnlyRequest::setActive(bool active) {
    if (m_active == active) return;
    // Stored before the count changes, so a slot that sets the same value again returns early and
    // is not counted twice.
    m_active = active;
    if (active)
        TouchKeyboardSetting::raiseNumericOnly();
    else
        TouchKeyboardSetting::lowerNumericOnly();
    emit activeChanged();
}
