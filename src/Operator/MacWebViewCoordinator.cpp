#include "MacWebViewCoordinator.h"

#include "Core/ServiceOrigin.h"
#include "Platform/WebEngineSetup.h"
#include "Service/AuthService.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

MacWebViewCoordinator::MacWebViewCoordinator(QObject* parent)
    : QObject(parent), m_serviceDomain(::serviceOrigin().host().toLower()) {}

void MacWebViewCoordinator::setServiceDomain(const QString& domain) {
    if (domain == m_serviceDomain) return;
    m_serviceDomain = domain.toLower();
    Q_EMIT changed();
}

QUrl MacWebViewCoordinator::serviceOrigin() const { return ::serviceOrigin(); }

void MacWebViewCoordinator::setSignInRetries(int retries) {
    if (retries == m_signInRetries) return;
    m_signInRetries = retries;
    Q_EMIT changed();
}

QString MacWebViewCoordinator::offlineHtml() {
    return QStringLiteral(
        "<html><body style='font-family:-apple-system;text-align:center;padding:120px 40px;color:#6E6E73;"
        "background:#fff'><p style='font-size:17px'>Couldn\u2019t load this page.<br>Check your connection, then try "
        "again.</p></body></html>");
}

bool MacWebViewCoordinator::isServiceHost(const QString& host) const {
    if (m_serviceDomain.isEmpty()) return false;
    const QString lower = host.toLower();
    return lower == m_serviceDomain || lower.endsWith(u'.' + m_serviceDomain);
}

MacWebViewCoordinator::Decision MacWebViewCoordinator::decide(const QUrl& url, bool isMainFrame, bool newWindow) const {
    if (url.isEmpty()) return Allow;
    const QString scheme = url.scheme().toLower();
    static const QStringList systemSchemes{QStringLiteral("tel"), QStringLiteral("sms"), QStringLiteral("mailto"),
                                           QStringLiteral("facetime")};
    if (systemSchemes.contains(scheme)) return External;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Another site stays inside only as an embedded sub-frame.
        if (!isServiceHost(url.host()) && (isMainFrame || newWindow)) return External;
    } else if (newWindow && scheme == QLatin1String("javascript")) {
        // A script address would run in a blank pop-up of the page's making.
        return Refuse;
    }
    return newWindow ? Popup : Allow;
}

void MacWebViewCoordinator::openExternally(const QUrl& url) const {
    if (!url.isEmpty()) QDesktopServices::openUrl(url);
}

void MacWebViewCoordinator::pageFinished(const QUrl& currentUrl) {
    const QString path = currentUrl.path();
    // Only the service's own sign-in page means the web session ended.
    if (path == QLatin1String("/login") && isServiceHost(currentUrl.host())) {
        if (!m_loadedDashboard && m_signInRetries < 1) {
            ++m_signInRetries;
            Q_EMIT changed();
            Q_EMIT signedOut();
            return;
        }
        signOut();
        return;
    }
    if (!path.isEmpty() && !path.startsWith(QLatin1String("/api/")) && !m_loadedDashboard) {
        m_loadedDashboard = true;
        Q_EMIT changed();
    }
}

void MacWebViewCoordinator::signOut() {
    Q_EMIT signOutStarted();
    WebEngineSetup::deleteCookies(m_serviceDomain);
    [](QPointer<MacWebViewCoordinator> self) -> QCoro::Task<void> {
        Q_UNUSED(self);
        co_await AuthService::shared().logout();
    }(this);
}

QString MacWebViewCoordinator::safeFileName(const QString& suggested) {
    QString name = suggested;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0) name = name.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(u'\0')))
        return QStringLiteral("download");
    // File systems take names of up to 255 bytes: a longer one keeps its
    // extension and as much of its start as fits with a counter.
    constexpr qsizetype fittingBytes = 230;
    if (name.toUtf8().size() > fittingBytes) {
        const qsizetype dot = name.lastIndexOf(u'.');
        QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        QString base = extension.isEmpty() ? name : name.left(dot);
        while (!base.isEmpty() && (base + extension).toUtf8().size() > fittingBytes) base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
        name = base + extension;
    }
    return name;
}

QString MacWebViewCoordinator::uniqueDestination(const QString& folder, const QString& suggested,
                                                 const QSet<QString>& taken) {
    const QString name = safeFileName(suggested);
    const QDir dir(folder);
    // The extension is what follows the last dot, unless the dot leads the name.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    QString candidate = dir.filePath(name);
    const auto used = [&taken](const QString& path) { return QFileInfo::exists(path) || taken.contains(path); };
    for (int n = 1; used(candidate); ++n)
        candidate = dir.filePath(base + QStringLiteral(" (%1)").arg(n) + (extension.isEmpty() ? QString() : u'.' + extension));
    return candidate;
}

QString MacWebViewCoordinator::downloadsFolder() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads)) return downloads;
    return QDir::tempPath();
}
