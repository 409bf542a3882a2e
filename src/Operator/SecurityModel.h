#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class AccountStore;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct SecurityModelOptions {
    AccountStore* store = nullptr;  // nullptr: AccountStore::shared()
    std::chrono::milliseconds linkSentDuration{4000};
};

// The "Security" screen: the three password texts with their show flags,
// the password change and the reset-link request.
//
// The change is possible once all three texts hold something (spaces count)
// and none runs; the service judges the texts. A change clears both banners
// first; on success the texts empty and "Password changed." shows. A link
// request clears only the error banner; once sent, its button reads "Link
// sent — check your email" for `linkSentDuration` and stays disabled. Both
// run to their end. GUI thread only.
class SecurityModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY textsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY textsChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY textsChanged)
    Q_PROPERTY(bool showCurrent MEMBER m_showCurrent NOTIFY showChanged)
    Q_PROPERTY(bool showNew MEMBER m_showNew NOTIFY showChanged)
    Q_PROPERTY(bool showConfirm MEMBER m_showConfirm NOTIFY showChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString success READ successText NOTIFY stateChanged)
    Q_PROPERTY(bool sendingLink READ sendingLink NOTIFY stateChanged)
    Q_PROPERTY(bool linkSent READ linkSent NOTIFY stateChanged)
    Q_PROPERTY(bool canChange READ canChange NOTIFY stateChanged)
    Q_PROPERTY(QString changeTitle READ changeTitle NOTIFY stateChanged)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY stateChanged)

public:
    using Options = SecurityModelOptions;

    explicit SecurityModel(QObject* parent = nullptr) : SecurityModel(Options(), parent) {}
    explicit SecurityModel(Options options, QObject* parent = nullptr);

    const QString& currentPassword() const { return m_current; }
    const QString& newPassword() const { return m_new; }
    const QString& confirmPassword() const { return m_confirm; }
    void setCurrentPassword(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmPassword(const QString& text);
    bool showCurrent() const { return m_showCurrent; }
    bool showNew() const { return m_showNew; }
    bool showConfirm() const { return m_showConfirm; }
    bool saving() const { return m_saving; }
    QString errorText() const { return m_error.value_or(QString()); }
    QString successText() const { return m_success.value_or(QString()); }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& success() const { return m_success; }
    bool sendingLink() const { return m_sendingLink; }
    bool linkSent() const { return m_linkSent; }
    bool canChange() const;
    QString changeTitle() const;
    QString linkTitle() const;

    Q_INVOKABLE void changePassword();
    Q_INVOKABLE void sendResetLink();

    QCoro::Task<void> changeTask();
    QCoro::Task<void> linkTask();

Q_SIGNALS:
    void textsChanged();
    void showChanged();
    void stateChanged();

private:
    AccountStore& store() const;
    void setText(QString& field, const QString& text);

    Options m_options;
    QString m_current;
    QString m_new;
    QString m_confirm;
    bool m_showCurrent = false;
    bool m_showNew = false;
    bool m_showConfirm = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;
    bool m_sendingLink = false;
    bool m_linkSent = false;
};
