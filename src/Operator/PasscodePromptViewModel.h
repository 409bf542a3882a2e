#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The settings passcode gate in front of an operator action: the entry is
// compared, exactly as typed, with the event's settings passcode. A match
// clears the failure line and emits unlock(); a mismatch shows it and keeps
// the entry. There is no attempt counter. GUI thread only.
class PasscodePromptViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString enteredPasscode READ enteredPasscode WRITE setEnteredPasscode NOTIFY enteredPasscodeChanged)
    Q_PROPERTY(bool showWrongPasscode READ showWrongPasscode NOTIFY showWrongPasscodeChanged)
public:
    using QObject::QObject;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    const QString& enteredPasscode() const { return m_enteredPasscode; }
    void setEnteredPasscode(const QString& text);
    bool showWrongPasscode() const { return m_showWrongPasscode; }

    // The Unlock button and Return in the field.
    Q_INVOKABLE void attemptUnlock();

Q_SIGNALS:
    void settingsChanged();
    void enteredPasscodeChanged();
    void showWrongPasscodeChanged();
    void unlock();

private:
    void setShowWrongPasscode(bool shown);

    QPointer<BoothSettings> m_settings;
    QString m_enteredPasscode;
    bool m_showWrongPasscode = false;
};
