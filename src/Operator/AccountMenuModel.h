#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AuthService;
class UploadQueue;

// The account menu: who is signed in, the menu's two palettes, its six
// actions, the web sheet's page and the account deletion with its
// confirmation, spinner and failure text.
//
// The name and e-mail come from `auth` (the process-wide sign-in service
// when null) and follow it. Deletion and sign-out outlive the model safely.
// GUI thread only.
class AccountMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The light column of the palette (DeviceIdiom.macLightPalette).
    Q_PROPERTY(bool light READ light WRITE setLight NOTIFY paletteChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY paletteChanged)
    // The avatar circle, the device badge and the deletion spinner.
    Q_PROPERTY(QColor avatarFill READ avatarFill NOTIFY paletteChanged)
    // The initials and the badge's "1" over that fill.
    Q_PROPERTY(QColor avatarText READ avatarText NOTIFY paletteChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY accountChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY stateChanged)
    Q_PROPERTY(bool isShowingDeleteConfirm READ isShowingDeleteConfirm WRITE setIsShowingDeleteConfirm NOTIFY stateChanged)
    // The last failed deletion's text while its alert shows; "" for none.
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY stateChanged)
    Q_PROPERTY(bool showsWebView READ showsWebView NOTIFY webViewChanged)
    Q_PROPERTY(QString webViewTitle READ webViewTitle NOTIFY webViewChanged)
    Q_PROPERTY(QUrl webViewURL READ webViewURL NOTIFY webViewChanged)
    // New for every press of a web row, so the same page opens afresh.
    Q_PROPERTY(QString webViewID READ webViewID NOTIFY webViewChanged)

public:
    explicit AccountMenuModel(QObject* parent = nullptr, AuthService* auth = nullptr, UploadQueue* uploads = nullptr);

    bool light() const { return m_light; }
    void setLight(bool light);
    QColor pageBackground() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor avatarFill() const;
    QColor avatarText() const;

    // The account's name, or "Signed in" without one.
    QString displayName() const;
    // "" without an address.
    QString email() const;
    QString initials() const;
    // Up to two words' first letters (whole graphemes) in upper case; "?"
    // for no name or one of spaces only. Line breaks never reach the avatar.
    static QString initials(const std::optional<QString>& displayName);

    bool isDeletingAccount() const { return m_isDeletingAccount; }
    bool isShowingDeleteConfirm() const { return m_isShowingDeleteConfirm; }
    void setIsShowingDeleteConfirm(bool showing);
    const QString& deleteError() const { return m_deleteError; }
    bool showsWebView() const { return m_webTarget.has_value(); }
    QString webViewTitle() const { return m_webTarget ? m_webTarget->title : QString(); }
    QUrl webViewURL() const { return m_webTarget ? m_webTarget->url : QUrl(); }
    QString webViewID() const { return m_webTarget ? m_webTarget->id.toString(QUuid::WithoutBraces) : QString(); }

    // "Cancel All Uploads": empties the queue of what is not yet uploaded
    // and asks the host to close the menu.
    Q_INVOKABLE void cancelAllUploads();
    // "Rate Us": asks for the system's rating prompt; the menu stays open.
    Q_INVOKABLE void rateUs();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void closeWebView();
    // Ends the session (never fails), then signedOut().
    Q_INVOKABLE void signOut();
    // "Delete Account" in the confirmation.
    Q_INVOKABLE void deleteAccount();
    // The failure alert was closed.
    Q_INVOKABLE void clearDeleteError();

Q_SIGNALS:
    void paletteChanged();
    void accountChanged();
    void stateChanged();
    void webViewChanged();
    void dismissRequested();
    void signedOut();

private:
    struct WebTarget {
        QUuid id;
        QString title;
        QUrl url;
    };
    AuthService& auth() const;
    void openWebPage(const QString& title, const QString& path);

    QPointer<AuthService> m_auth;
    QPointer<UploadQueue> m_uploads;
    bool m_light = false;
    bool m_isDeletingAccount = false;
    bool m_isShowingDeleteConfirm = false;
    QString m_deleteError;
    std::optional<WebTarget> m_webTarget;
};
