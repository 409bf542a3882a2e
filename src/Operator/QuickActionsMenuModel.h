#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// The pages of the in-event quick actions menu, in its least form: the main
// page with the booth-open switch ("Standby Screen") and "Exit Event", the
// settings passcode prompt that guards the exit, and the choice between
// pausing and ending the event. The menu opens on its main page.
//
// The exit is reached only through the event's settings passcode prompt,
// even for an event without a passcode (an empty entry then matches). GUI
// thread only.
class QuickActionsMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString passcodeError READ passcodeError NOTIFY passcodeErrorChanged)

public:
    enum class Page { Main, Passcode, ExitChoice };
    Q_ENUM(Page)

    explicit QuickActionsMenuModel(QObject* parent = nullptr);

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    Page page() const { return m_page; }
    QString passcodeError() const { return m_passcodeError; }

    // "Exit Event": always the passcode prompt.
    Q_INVOKABLE void chooseExit();
    // The passcode as typed: the choice when it matches, a sentence otherwise.
    Q_INVOKABLE bool submitPasscode(const QString& passcode);
    // Back to the main page.
    Q_INVOKABLE void showMain();

    static inline const QString wrongPasscodeSentence = QStringLiteral("Incorrect passcode");

Q_SIGNALS:
    void settingsChanged();
    void pageChanged();
    void passcodeErrorChanged();

private:
    void setPage(Page page);
    void setPasscodeError(const QString& error);

    QPointer<BoothSettings> m_settings;
    Page m_page = Page::Main;
    QString m_passcodeError;
};
