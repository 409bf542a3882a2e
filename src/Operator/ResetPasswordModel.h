#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class APIClient;

// The password reset page: asks the service to e-mail a link for a new
// password (POST auth/forgot-password, no device token) and then says that a
// link went out if the address has an account, never whether it has one.
//
// `sent` stays true once a send succeeded, whatever later sends do; the
// failure's text stays until the next send starts. A send that outlives the
// model finishes without touching it. GUI thread only.
class ResetPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    // The last failed send's text; "" for none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)

public:
    // `client` null means APIClient::shared().
    explicit ResetPasswordModel(QObject* parent = nullptr, APIClient* client = nullptr);

    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    bool sending() const { return m_sending; }
    bool sent() const { return m_sent; }
    const QString& errorText() const { return m_errorText; }
    // The line under the title, naming the field's current text once sent.
    QString message() const;
    // "Reset Password", or "Send again" once sent.
    QString sendTitle() const;
    // The field holds anything (spaces too) and no send runs.
    bool canSend() const { return !m_email.isEmpty() && !m_sending; }

    // The address with spaces and tabs (not line breaks) cut from both ends.
    static QString trimmedAddress(const QString& text);

    // Starts a send of the trimmed address; ignored while one runs.
    Q_INVOKABLE void sendResetLink();

Q_SIGNALS:
    void changed();

private:
    QPointer<APIClient> m_client;
    QString m_email;
    QString m_errorText;
    bool m_sending = false;
    bool m_sent = false;
};
