#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// What a settings tab attaches to its body to hand its save state to the
// SettingsSaveCenter (the save row is drawn outside the tabs):
//
//   Item {
//       PhoneSaveBar.saving: tabModel.saving
//       PhoneSaveBar.saved: tabModel.saved
//       PhoneSaveBar.onSave: tabModel.save()
//   }
//
// When the tab comes on screen (it is in a window and visible) it registers
// its current flags and its save action (the `save` signal) with the shared
// store; every later change of a flag is written to the store; before that,
// changes are only kept. Coming on screen again registers again. Nothing is
// shown; nothing is removed when the tab goes.
//
// Main thread only.
class PhoneSaveBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PhoneSaveBar is an attached property")
    QML_ATTACHED(PhoneSaveBar)
    Q_PROPERTY(bool saving READ saving WRITE setSaving NOTIFY savingChanged)
    Q_PROPERTY(bool saved READ saved WRITE setSaved NOTIFY savedChanged)
public:
    explicit PhoneSaveBar(QObject* attachee = nullptr);
    static PhoneSaveBar* qmlAttachedProperties(QObject* attachee);

    bool saving() const { return m_saving; }
    void setSaving(bool saving);
    bool saved() const { return m_saved; }
    void setSaved(bool saved);
    bool isOnScreen() const { return m_onScreen; }

Q_SIGNALS:
    void savingChanged();
    void savedChanged();
    // The save action the store calls (the save button).
    void save();

private:
    void checkOnScreen();

    QPointer<QQuickItem> m_item;
    bool m_saving = false;
    bool m_saved = false;
    bool m_onScreen = false;
};
