#include "WebEngineSetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/qquickwebengineprofile.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

namespace WebEngineSetup {

namespace {
bool initialized = false;
}  // namespace

bool isInitialized() { return initialized; }

void initialize() {
    // Links of this scheme never load: the views' hooks turn them into
    // actions of the application. The scheme has a host ("open") like the
    // links the service writes.
    QWebEngineUrlScheme scheme(linkScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
    QtWebEngineQuick::initialize();
    initialized = true;
}

namespace {

// The application's links never load: the views' navigation hooks act on
// them first. A profile must still handle the scheme, or the engine treats
// the links as another program's and skips those hooks.
class AppLinkRefusal : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// The cookies each profile holds, as its store reports them (the store has
// no way to list them on demand).
QHash<QQuickWebEngineProfile*, QList<QNetworkCookie>>& knownCookies() {
    static QHash<QQuickWebEngineProfile*, QList<QNetworkCookie>> cookies;
    return cookies;
}

void trackCookies(QQuickWebEngineProfile* profile) {
    QWebEngineCookieStore* store = profile->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, profile, [profile](const QNetworkCookie& cookie) {
        QList<QNetworkCookie>& list = knownCookies()[profile];
        list.removeIf([&cookie](const QNetworkCookie& known) { return known.hasSameIdentifier(cookie); });
        list.append(cookie);
    });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, profile, [profile](const QNetworkCookie& cookie) {
        knownCookies()[profile].removeIf([&cookie](const QNetworkCookie& known) { return known.hasSameIdentifier(cookie); });
    });
    QObject::connect(profile, &QObject::destroyed, [profile] { knownCookies().remove(profile); });
    store->loadAllCookies();
}

}  // namespace

void deleteCookies(const QString& domain) {
    const QString wanted = domain.toLower();
    if (wanted.isEmpty()) return;
    for (ProfileKind kind : {ProfileKind::Dashboard, ProfileKind::InApp}) {
        QQuickWebEngineProfile* owner = profile(kind);
        const QList<QNetworkCookie> cookies = knownCookies().value(owner);
        for (const QNetworkCookie& cookie : cookies) {
            QString host = cookie.domain().toLower();
            if (host.startsWith(u'.')) host.remove(0, 1);
            if (host == wanted || host.endsWith(u'.' + wanted)) owner->cookieStore()->deleteCookie(cookie);
        }
    }
}

QString storageName(ProfileKind kind) {
    return kind == ProfileKind::Dashboard ? QStringLiteral("dashboard") : QStringLiteral("inapp");
}

QQuickWebEngineProfile* profile(ProfileKind kind) {
    static QQuickWebEngineProfile* profiles[2] = {nullptr, nullptr};
    QQuickWebEngineProfile*& made = profiles[kind == ProfileKind::Dashboard ? 0 : 1];
    if (made) return made;
    // Parented to the application: gone with it, before the engine ends.
    made = new QQuickWebEngineProfile(QCoreApplication::instance());
    made->setStorageName(storageName(kind));
    made->setOffTheRecord(false);
    made->setPersistentCookiesPolicy(QQuickWebEngineProfile::AllowPersistentCookies);
    const QString base = QQuickWebEngineProfile::defaultProfile()->httpUserAgent();
    made->setHttpUserAgent(base + QLatin1String(kind == ProfileKind::Dashboard ? dashboardAgentSuffix : inAppAgentSuffix));
    QObject::connect(made, &QObject::destroyed, [&made] { made = nullptr; });
    trackCookies(made);
    made->installUrlSchemeHandler(linkScheme, new AppLinkRefusal(made));
    return made;
}

}  // namespace WebEngineSetup

QObject* WebProfiles::dashboard() const { return WebEngineSetup::profile(WebEngineSetup::ProfileKind::Dashboard); }
QObject* WebProfiles::inapp() const { return WebEngineSetup::profile(WebEngineSetup::ProfileKind::InApp); }
