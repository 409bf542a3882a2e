#include "Operator/QuickActionsMenuModel.h"

#include "Model/BoothSettings.h"

QuickActionsMenuModel::QuickActionsMenuModel(QObject* parent) : QObject(parent) {}

void QuickActionsMenuModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void QuickActionsMenuModel::chooseExit() {
    setPasscodeError(QString());
    setPage(Page::Passcode);
}

bool QuickActionsMenuModel::submitPasscode(const QString& passcode) {
    // Without the live settings there is no passcode to compare with: no exit.
    if (!m_settings || passcode != m_settings->settingsPasscode()) {
        setPasscodeError(wrongPasscodeSentence);
        return false;
    }
    setPasscodeError(QString());
    setPage(Page::ExitChoice);
    return true;
}

void QuickActionsMenuModel::showMain() {
    setPasscodeError(QString());
    setPage(Page::Main);
}

void QuickActionsMenuModel::setPage(Page page) {
    if (m_page == page) return;
    m_page = page;
    Q_EMIT pageChanged();
}

void QuickActionsMenuModel::setPasscodeError(const QString& error) {
    if (m_passcodeError == error) return;
    m_passcodeError = error;
    Q_EMIT passcodeErrorChanged();
}
