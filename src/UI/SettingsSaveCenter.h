#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// The bridge between the settings tab on screen and the save row drawn
// outside the tabs (MacSaveControls). The tab that comes on screen registers
// its saving flag, its saved flag and its save action (PhoneSaveBar does
// that for a tab); later changes of its flags reach the store. The store
// holds the last registered tab only and never clears itself: when a tab
// leaves, its state and action stay until the next tab registers.
//
// registerTab() sets saving, then saved, then the action; each published set
// notifies, also when the value does not change, and `refreshed` follows the
// whole registration, so the status and the button (whose action is not
// published) are drawn anew on every registration.
//
// Main thread only. `shared()` is the one instance of the process.
class SettingsSaveCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VQ_PUBLISHED_CUSTOM(bool, saving, setSaving, false)
    VQ_PUBLISHED_CUSTOM(bool, saved, setSaved, false)
    Q_PROPERTY(QString statusText READ statusText NOTIFY refreshed)
    Q_PROPERTY(QString savedFirstStatusText READ savedFirstStatusText NOTIFY refreshed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY refreshed)
    Q_PROPERTY(bool hasAction READ hasAction NOTIFY refreshed)
public:
    using Action = std::function<void()>;

    // No default argument: QML then takes the shared instance from create()
    // instead of making one of its own.
    explicit SettingsSaveCenter(QObject* parent) : QObject(parent) {}
    static SettingsSaveCenter& shared();
    static SettingsSaveCenter* create(QQmlEngine*, QJSEngine*);

    // The store's `register`: the tab's state and its save action.
    void registerTab(bool saving, bool saved, Action action);

    bool hasAction() const { return bool(m_action); }
    // "Saving…" while saving, "Saved" while saved, "Changes save
    // automatically" otherwise.
    static QString statusText(bool saving, bool saved);
    QString statusText() const { return statusText(m_saving, m_saved); }
    // The event settings editor's save row reads the same flags with "Saved"
    // first: a tab keeps saving set through its saved interval, and the row
    // says "Saved" then.
    static QString savedFirstStatusText(bool saving, bool saved);
    QString savedFirstStatusText() const { return savedFirstStatusText(m_saving, m_saved); }
    // The save button works while nothing is saving and an action is there.
    bool canSave() const { return !m_saving && hasAction(); }
    // Runs the registered action, if any (the save button).
    Q_INVOKABLE void save();

Q_SIGNALS:
    // After every change of the state or the action.
    void refreshed();

private:
    Action m_action;
};
