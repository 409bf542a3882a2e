#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
class PasscodeAttemptLimit;
class QTimer;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The one settings passcode gate in front of an operator action (the quick
// actions menu's exit, the in-event settings overlay, the sharing station's
// exit): the entry is compared, exactly as typed, with the event's settings
// passcode. A match clears the failure line and emits unlock(); a mismatch
// shows it and keeps the entry. An event without a passcode is unlocked by
// an empty entry.
//
// Wrong entries in a row are limited per launch (PasscodeAttemptLimit):
// after five, a try made before the wait is over is not compared, and
// `waitLine` says how long is left. The line counts down by itself while
// shown. GUI thread only.
class PasscodePromptViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QString enteredPasscode READ enteredPasscode WRITE setEnteredPasscode NOTIFY enteredPasscodeChanged)
    Q_PROPERTY(bool showWrongPasscode READ showWrongPasscode NOTIFY showWrongPasscodeChanged)
    // Whole seconds until the next try is compared (0: now).
    Q_PROPERTY(int waitSeconds READ waitSeconds NOTIFY waitChanged)
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY waitChanged)
    // "Too many wrong tries. Try again in 10 seconds." while waiting, else empty.
    Q_PROPERTY(QString waitLine READ waitLine NOTIFY waitChanged)
public:
    explicit PasscodePromptViewModel(QObject* parent = nullptr);
    ~PasscodePromptViewModel() override;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    const QString& enteredPasscode() const { return m_enteredPasscode; }
    void setEnteredPasscode(const QString& text);
    bool showWrongPasscode() const { return m_showWrongPasscode; }
    int waitSeconds() const;
    bool isWaiting() const { return waitSeconds() > 0; }
    QString waitLine() const;

    // The limit this prompt counts in: the launch's, or (without live
    // settings) one of its own.
    PasscodeAttemptLimit* limit() const;

    // The Unlock button and Return in the field.
    Q_INVOKABLE void attemptUnlock();

    // "10 seconds", "1 second", "2 minutes 30 seconds".
    static QString durationText(int seconds);
    static QString waitSentence(int seconds);

Q_SIGNALS:
    void settingsChanged();
    void enteredPasscodeChanged();
    void showWrongPasscodeChanged();
    void waitChanged();
    void unlock();

private:
    void setShowWrongPasscode(bool shown);
    void watchLimit();
    void refreshWait();

    QPointer<BoothSettings> m_settings;
    QPointer<PasscodeAttemptLimit> m_limit;
    PasscodeAttemptLimit* m_ownLimit;
    QMetaObject::Connection m_limitConnection;
    QTimer* m_tick;
    int m_shownWait = 0;
    QString m_enteredPasscode;
    bool m_showWrongPasscode = false;
};
