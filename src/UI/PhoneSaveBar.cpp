/*
 * Tracks whether the attached item is in a window and visible, and on each change from off to on
 * screen registers its tab with the shared save centre. Flag changes are passed to that centre
 * only while the item is on screen; otherwise the stored flags wait for the next registration.
 */
#include "PhoneSaveBar.h"

#include "UI/SettingsSaveCenter.h"

#include <QQuickItem>
#include <QQuickWindow>

PhoneSaveBar::PhoneSaveBar(QObject* attachee) : QObject(attachee), m_item(qobject_cast<QQuickItem*>(attachee)) {
    if (!m_item) return;
    connect(m_item, &QQuickItem::windowChanged, this, &PhoneSaveBar::checkOnScreen);
    connect(m_item, &QQuickItem::visibleChanged, this, &PhoneSaveBar::checkOnScreen);
    // The attached values are set right after the attachee is made: look
    // once they are in.
    QMetaObject::invokeMethod(this, &PhoneSaveBar::checkOnScreen, Qt::QueuedConnection);
}

PhoneSaveBar* PhoneSaveBar::qmlAttachedProperties(QObject* attachee) { return new PhoneSaveBar(attachee); }

void PhoneSaveBar::checkOnScreen() {
    const bool onScreen = m_item && m_item->window() && m_item->isVisible();
    if (onScreen == m_onScreen) return;
    m_onScreen = onScreen;
    if (!onScreen) return;
    // The callback can be called after the tab is destroyed, so it captures a guarded pointer and
    // does nothing once that is null.
    QPointer<PhoneSaveBar> self(this);
    SettingsSaveCenter::shared().registerTab(m_saving, m_saved, [self] {
        if (self) Q_EMIT self->save();
    });
}

void PhoneSaveBar::setSaving(bool saving) {
    if (saving == m_saving) return;
    m_saving = saving;
    Q_EMIT savingChanged();
    if (m_onScreen) SettingsSaveCenter::shared().setSaving(saving);
}

void PhoneSaveBar::setSaved(bool saved) {
    if (saved == m_saved) return;
    m_saved = saved;
    Q_EMIT savedChanged();
    if (m_onScreen) SettingsSaveCenter::shared().setSaved(saved);
}
