#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sign-in form: e-mail and password, one sign-in at a time, the
// service's refusal shown as its text.
class LoginViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY changed)
    Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY changed)
public:
    explicit LoginViewModel(QObject* parent = nullptr) : QObject(parent) {}

    QString errorMessage() const { return m_errorMessage; }
    bool isSigningIn() const { return m_isSigningIn; }
    bool canSignIn() const;

    Q_INVOKABLE void signIn();

signals:
    void changed();
    void signedIn();

private:
    QString m_email;
    QString m_password;
    QString m_errorMessage;
    bool m_isSigningIn = false;
};
