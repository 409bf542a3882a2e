#include "AccountMenuModel.h"

#include "Core/HexColor.h"
#include "Core/ServiceOrigin.h"
#include "Operator/AppShellModel.h"
#include "Platform/ReviewPrompt.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QCoro/QCoroTask>

AccountMenuModel::AccountMenuModel(QObject* parent, AuthService* auth, UploadQueue* uploads)
    : QObject(parent), m_auth(auth ? auth : &AuthService::shared()), m_uploads(uploads) {
    connect(m_auth, &AuthService::accountDisplayNameChanged, this, &AccountMenuModel::accountChanged);
    connect(m_auth, &AuthService::accountEmailChanged, this, &AccountMenuModel::accountChanged);
}

AuthService& AccountMenuModel::auth() const { return m_auth ? *m_auth : AuthService::shared(); }

void AccountMenuModel::setLight(bool light) {
    if (light == m_light) return;
    m_light = light;
    Q_EMIT paletteChanged();
}

QColor AccountMenuModel::pageBackground() const { return colorFromHex(m_light ? u"#F5F5F7" : u"#0A0A0B"); }
QColor AccountMenuModel::primaryText() const { return colorFromHex(m_light ? u"#1D1D1F" : u"#F5F5F6"); }
QColor AccountMenuModel::secondaryText() const { return colorFromHex(m_light ? u"#6E6E73" : u"#8F8F97"); }
QColor AccountMenuModel::avatarFill() const { return m_light ? colorFromHex(u"#1D1D1F") : QColor(Qt::white); }
// On the white fill of the dark palette the letters take the dark page colour.
QColor AccountMenuModel::avatarText() const { return m_light ? QColor(Qt::white) : colorFromHex(u"#0A0A0B"); }

QString AccountMenuModel::displayName() const {
    return auth().accountDisplayName().value_or(tr("Signed in"));
}

QString AccountMenuModel::email() const { return auth().accountEmail().value_or(QString()); }

QString AccountMenuModel::initials() const { return initials(auth().accountDisplayName()); }

QString AccountMenuModel::initials(const std::optional<QString>& displayName) {
    if (!displayName) return AppShellModel::initials(std::nullopt);
    QString name = *displayName;
    // Words are split at spaces; other blanks (line breaks, tabs) count as
    // spaces too, so the avatar always holds one line.
    for (QChar& c : name)
        if (c.isSpace()) c = u' ';
    return AppShellModel::initials(name);
}

void AccountMenuModel::setIsShowingDeleteConfirm(bool showing) {
    if (showing == m_isShowingDeleteConfirm) return;
    m_isShowingDeleteConfirm = showing;
    Q_EMIT stateChanged();
}

void AccountMenuModel::cancelAllUploads() {
    (m_uploads ? *m_uploads : UploadQueue::shared()).cancelAll();
    Q_EMIT dismissRequested();
}

void AccountMenuModel::rateUs() { ReviewPrompt::request(); }

void AccountMenuModel::openWebPage(const QString& title, const QString& path) {
    QUrl url = serviceOrigin();
    // The sheet shows web pages only: an origin of another scheme opens nothing.
    if (url.scheme() != u"https" && url.scheme() != u"http") return;
    url.setPath(url.path() + path);
    m_webTarget = WebTarget{QUuid::createUuid(), title, url};
    Q_EMIT webViewChanged();
}

void AccountMenuModel::openPrivacyPolicy() { openWebPage(tr("Privacy Policy"), QStringLiteral("/privacy")); }

void AccountMenuModel::openTerms() { openWebPage(tr("Terms & Conditions"), QStringLiteral("/terms")); }

void AccountMenuModel::closeWebView() {
    if (!m_webTarget) return;
    m_webTarget.reset();
    Q_EMIT webViewChanged();
}

void AccountMenuModel::signOut() {
    [](QPointer<AccountMenuModel> self, QPointer<AuthService> auth) -> QCoro::Task<void> {
        if (auth) co_await auth->logout();
        if (self) Q_EMIT self->signedOut();
    }(this, m_auth);
}

void AccountMenuModel::deleteAccount() {
    if (m_isDeletingAccount) return;
    m_isShowingDeleteConfirm = false;
    m_isDeletingAccount = true;
    Q_EMIT stateChanged();
    [](QPointer<AccountMenuModel> self, QPointer<AuthService> auth) -> QCoro::Task<void> {
        QString failure;
        try {
            if (auth) co_await auth->deleteAccount();
        } catch (const APIError& error) {
            failure = error.errorDescription();
        }
        if (!self) co_return;
        if (failure.isEmpty()) {
            Q_EMIT self->signedOut();
        } else {
            self->m_deleteError = failure;
        }
        self->m_isDeletingAccount = false;
        Q_EMIT self->stateChanged();
    }(this, m_auth);
}

void AccountMenuModel::clearDeleteError() {
    if (m_deleteError.isEmpty()) return;
    m_deleteError.clear();
    Q_EMIT stateChanged();
}
