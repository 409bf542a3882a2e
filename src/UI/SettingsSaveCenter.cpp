/*
 * Holds the flags and action of the last registered tab and words them as a status. The setters
 * emit refreshed after the flag's own signal, because the texts and canSave derive from these
 * members and notify through it.
 */
#include "SettingsSaveCenter.h"

#include "UI/KitSingleton.h"

SettingsSaveCenter& SettingsSaveCenter::shared() { return kitSingletonInstance<SettingsSaveCenter>(); }
SettingsSaveCenter* SettingsSaveCenter::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<SettingsSaveCenter>();
}

void SettingsSaveCenter::setSaving(const bool& value) {
    m_saving = value;
    Q_EMIT savingChanged();
    Q_EMIT refreshed();
}

void SettingsSaveCenter::setSaved(const bool& value) {
    m_saved = value;
    Q_EMIT savedChanged();
    Q_EMIT refreshed();
}

void SettingsSaveCenter::registerTab(bool saving, bool saved, Action action) {
    // The first two refreshed signals fire with the previous action still in place; the last one
    // announces the new action.
    setSaving(saving);
    setSaved(saved);
    m_action = std::move(action);
    Q_EMIT refreshed();
}

QString SettingsSaveCenter::statusText(bool saving, bool saved) {
    if (saving) return QStringLiteral("Saving\u2026");
    if (saved) return QStringLiteral("Saved");
    return QStringLiteral("Changes save automatically");
}

QString SettingsSaveCenter::savedFirstStatusText(bool saving, bool saved) {
    // With both flags set this gives "Saved", where statusText() gives "Saving…".
    return saved ? QStringLiteral("Saved") : statusText(saving, false);
}

void SettingsSaveCenter::save() {
    if (m_action) {
        // A copy: the action may register another tab (and so replace itself).
        const Action action = m_action;
        action();
    }
}
