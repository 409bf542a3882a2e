#include "PasscodePromptViewModel.h"

#include "Model/BoothEvent.h"
#include "Model/BoothSettings.h"

void PasscodePromptViewModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void PasscodePromptViewModel::setEnteredPasscode(const QString& text) {
    if (m_enteredPasscode == text) return;
    m_enteredPasscode = text;
    Q_EMIT enteredPasscodeChanged();
}

void PasscodePromptViewModel::setShowWrongPasscode(bool shown) {
    if (m_showWrongPasscode == shown) return;
    m_showWrongPasscode = shown;
    Q_EMIT showWrongPasscodeChanged();
}

void PasscodePromptViewModel::attemptUnlock() {
    // Without live settings the event's passcode is the default one.
    const QString passcode = m_settings ? m_settings->settingsPasscode() : BoothEvent::defaultSettingsPasscode();
    if (m_enteredPasscode != passcode) {
        setShowWrongPasscode(true);
        return;
    }
    setShowWrongPasscode(false);
    Q_EMIT unlock();
}
