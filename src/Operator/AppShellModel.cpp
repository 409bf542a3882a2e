#include "AppShellModel.h"

#include "Core/DebugLog.h"
#include "Core/Json.h"
#include "Core/NotificationCenter.h"
#include "Core/ServiceOrigin.h"
#include "Model/BoothEvent.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

AppShellModel::UnreadResponse AppShellModel::UnreadResponse::fromJson(const QJsonObject& object) {
    return UnreadResponse{.unread = Json::Reader(object).integer(QStringLiteral("unread"))};
}

AppShellModel::AppShellModel(APIClient* client, Timing timing, QObject* parent)
    : QObject(parent), m_client(client), m_timing(timing) {}

AppShellModel::~AppShellModel() = default;

void AppShellModel::setApp(QObject* app) {
    if (m_app == app) return;
    m_app = app;
    disconnect(m_accountName);
    if (ShellHost* const shellHost = host(); shellHost && shellHost->authService())
        m_accountName = connect(shellHost->authService(), &AuthService::accountDisplayNameChanged, this,
                                &AppShellModel::accountChanged);
    emit appChanged();
    emit accountChanged();
}

APIClient& AppShellModel::client() const { return m_client ? *m_client : APIClient::shared(); }

std::optional<QString> AppShellModel::token() const {
    return KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
}

// --- state writes ----------------------------------------------------------

void AppShellModel::setSection(AppSection section) {
    if (m_section == section) return;
    m_section = section;
    emit sectionChanged();
    emit sectionPathChanged();
    emit compactHomeShownChanged();
}

void AppShellModel::setMacWebPath(const QString& path) {
    if (m_macWebPath == path) return;
    m_macWebPath = path;
    emit macWebPathChanged();
    if (m_section == AppSection::account) emit sectionPathChanged();
}

void AppShellModel::setTemplatesPath(const QString& path) {
    if (m_templatesPath == path) return;
    m_templatesPath = path;
    emit templatesPathChanged();
    if (m_section == AppSection::templates) emit sectionPathChanged();
}

void AppShellModel::setShowAccountMenu(bool show) {
    if (m_showAccountMenu == show) return;
    m_showAccountMenu = show;
    emit showAccountMenuChanged();
}

void AppShellModel::setShowResourceCenter(bool show) {
    if (m_showResourceCenter == show) return;
    m_showResourceCenter = show;
    emit showResourceCenterChanged();
}

void AppShellModel::setShowNotificationsPanel(bool show) {
    if (m_showNotificationsPanel == show) return;
    m_showNotificationsPanel = show;
    emit showNotificationsPanelChanged();
}

void AppShellModel::setUnreadNotifications(qint64 count) {
    if (m_unreadNotifications == count) return;
    m_unreadNotifications = count;
    emit unreadNotificationsChanged();
}

int AppShellModel::unreadNotifications() const {
    return int(std::clamp<qint64>(m_unreadNotifications, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

void AppShellModel::setAccountDestination(std::optional<AccountDestination> destination) {
    m_accountDestination = destination;
    emit accountDestinationChanged();
    handleAccountDestination();
}

void AppShellModel::openAccountArea(int destination) {
    for (AccountDestination d : allCases<AccountDestination>()) {
        if (int(d) != destination) continue;
        setShowAccountMenu(false);
        if (m_accountDestination == d) return;
        m_accountDestination = d;
        emit accountDestinationChanged();
        return;
    }
}

void AppShellModel::closeAccountArea() {
    if (!m_accountDestination) return;
    m_accountDestination.reset();
    emit accountDestinationChanged();
}

void AppShellModel::handleAccountDestination() {
    if (!m_accountDestination) return;   // back to none: nothing to do
    const AccountDestination destination = *m_accountDestination;
    m_accountDestination.reset();
    emit accountDestinationChanged();
    switch (destination) {
        case AccountDestination::profile: setMacWebPath(QStringLiteral("/settings/account")); break;
        case AccountDestination::devices: setMacWebPath(QStringLiteral("/settings/devices")); break;
        case AccountDestination::security: setMacWebPath(QStringLiteral("/settings/security")); break;
    }
    setSection(AppSection::account);
}

void AppShellModel::selectSection(AppSection section) {
    setAccountDestination(std::nullopt);
    if (section == AppSection::templates) setTemplatesPath(QStringLiteral("/templates"));
    if (section == AppSection::account) setMacWebPath(QStringLiteral("/settings/account"));
    setSection(section);
}

void AppShellModel::selectSectionNamed(const QString& raw) {
    if (const std::optional<AppSection> section = fromRaw<AppSection>(raw)) selectSection(*section);
}

void AppShellModel::chooseAccountPage(const QString& page) {
    if (page == QLatin1String("profile")) chooseAccountDestination(AccountDestination::profile);
    else if (page == QLatin1String("devices")) chooseAccountDestination(AccountDestination::devices);
    else if (page == QLatin1String("security")) chooseAccountDestination(AccountDestination::security);
}

void AppShellModel::chooseAccountDestination(AccountDestination destination) {
    setShowAccountMenu(false);
    setAccountDestination(destination);
}

void AppShellModel::openTemplateEditor(const QVariant& object) {
    if (object.typeId() != QMetaType::QString) return;
    setTemplatesPath(object.toString());
    setAccountDestination(std::nullopt);
    setSection(AppSection::templates);
}

// --- derived texts ---------------------------------------------------------

QString AppShellModel::sectionPath() const {
    switch (m_section) {
        case AppSection::events: return {};
        case AppSection::templates: return m_templatesPath;
        case AppSection::content: return QStringLiteral("/ai-prompts");
        case AppSection::account: return m_macWebPath;
        case AppSection::business: return QStringLiteral("/home");
    }
    return {};
}

QString AppShellModel::accountDisplayName() const {
    const ShellHost* const shellHost = host();
    if (!shellHost || !shellHost->authService()) return {};
    return shellHost->authService()->accountDisplayName().value_or(QString());
}

QString AppShellModel::initials() const {
    const ShellHost* const shellHost = host();
    return initials(shellHost && shellHost->authService() ? shellHost->authService()->accountDisplayName()
                                                          : std::nullopt);
}

QString AppShellModel::initials(const std::optional<QString>& displayName) {
    const QStringList words = displayName.value_or(QStringLiteral("?")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString& word = words.at(i);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        letters += word.left(end > 0 ? end : word.size());
    }
    letters = letters.toUpper();
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

QString AppShellModel::badgeText(qint64 count) {
    if (count < 1) return {};
    if (count <= 9) return QString::number(count);
    return QStringLiteral("9+");
}

QString AppShellModel::versionText() {
    return QStringLiteral("Vorquillane v") + QCoreApplication::applicationVersion();
}

QUrl AppShellModel::resourceCenterURL() {
    QUrl url = serviceOrigin();
    url.setPath(QStringLiteral("/help"));
    return url;
}

std::optional<QString> AppShellModel::dashboardPath(const QUrl& link) {
    if (!link.isValid() || !link.hasQuery()) return std::nullopt;
    const QUrlQuery query(link);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name != QLatin1String("d") || value.isEmpty()) continue;
        // A dashboard path: "/" and then not a second "/" or a "\", which
        // would make it an address on another host.
        if (!value.startsWith(QLatin1Char('/'))) return std::nullopt;
        if (value.size() > 1 && (value.at(1) == QLatin1Char('/') || value.at(1) == QLatin1Char('\\')))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// --- the unread count --------------------------------------------------------

QCoro::Task<void> AppShellModel::refreshUnread() {
    QPointer<AppShellModel> self(this);
    const std::optional<QString> deviceToken = token();
    if (!deviceToken) co_return;
    std::optional<UnreadResponse> answer;
    try {
        answer = co_await client().request<std::optional<UnreadResponse>>(
            QStringLiteral("device/notifications-unread"), QStringLiteral("GET"), std::nullopt, std::nullopt,
            *deviceToken);
    } catch (...) {
        co_return;   // the count stays; nothing is shown or logged
    }
    if (!self || !answer) co_return;
    setUnreadNotifications(answer->unread);
}

QCoro::Task<void> AppShellModel::pollUnread() {
    QPointer<AppShellModel> self(this);
    while (self) {
        co_await self->refreshUnread();
        if (!self) co_return;
        co_await QCoro::sleepFor(self->m_timing.pollInterval);
    }
}

void AppShellModel::closeNotificationsPanel() {
    setShowNotificationsPanel(false);
    [](QPointer<AppShellModel> self) -> QCoro::Task<void> {
        if (!self) co_return;
        const auto wait = self->m_timing.panelCloseSecondRefresh;
        co_await self->refreshUnread();
        co_await QCoro::sleepFor(wait);
        if (!self) co_return;
        co_await self->refreshUnread();
    }(this);
}

void AppShellModel::openNotificationLink(const QUrl& link) {
    setShowNotificationsPanel(false);
    [](QPointer<AppShellModel> self) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await QCoro::sleepFor(self->m_timing.linkDelayedRefresh);
        if (!self) co_return;
        co_await self->refreshUnread();
    }(this);
    if (const std::optional<QString> path = dashboardPath(link)) {
        setAccountDestination(std::nullopt);
        setMacWebPath(*path);
        setSection(AppSection::account);
    }
    refreshUnread();
}

// --- lifetime --------------------------------------------------------------

void AppShellModel::shown() {
    if (!m_notifications)
        m_notifications = connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
                                  [this](const QString& name, const QVariant& object) {
                                      if (name == QLatin1String("openTemplateEditor")) openTemplateEditor(object);
                                  });
    if (!m_polling) {
        m_polling = true;
        pollUnread();
    }
    ShellHost* const app = host();
    if (!app || !app->eventStore()) return;
    [](QPointer<EventStore> store) -> QCoro::Task<void> {
        store->startAutoSync();
        co_await store->syncFromServer();
        if (!store) co_return;
        co_await UploadQueue::shared().processQueue();
    }(app->eventStore());
}

void AppShellModel::hidden() {
    disconnect(m_notifications);
    m_notifications = {};
}

void AppShellModel::logOut() {
    setShowAccountMenu(false);
    ShellHost* const app = host();
    AuthService* const auth = app && app->authService() ? app->authService() : &AuthService::shared();
    [](QPointer<AuthService> auth) -> QCoro::Task<void> {
        if (auth) co_await auth->logout();
    }(auth);
}

// --- launching -------------------------------------------------------------

void AppShellModel::startEvent(const QString& eventId) {
    ShellHost* const app = host();
    if (!app || !app->eventStore()) return;
    const QUuid id = QUuid::fromString(eventId);
    if (id.isNull()) return;
    if (const std::optional<BoothEvent> event = app->eventStore()->event(id)) startLiveSessionThenLaunch(*event);
}

void AppShellModel::setDashboardEventId(const QString& id) {
    if (m_dashboardEventId == id) return;
    m_dashboardEventId = id;
    Q_EMIT dashboardEventIdChanged();
}

void AppShellModel::setCompactHomeShown(bool shown) {
    if (m_compactHomeOnScreen == shown) return;
    m_compactHomeOnScreen = shown;
    Q_EMIT compactHomeShownChanged();
}

QString AppShellModel::eventName(const QString& eventId) const {
    const ShellHost* const app = host();
    const QUuid id = QUuid::fromString(eventId);
    if (!app || !app->eventStore() || id.isNull()) return {};
    const std::optional<BoothEvent> event = app->eventStore()->event(id);
    return event ? event->name : QString();
}

QCoro::Task<void> AppShellModel::startLiveSessionThenLaunch(const BoothEvent& event) {
    return [](QPointer<QObject> appObject, BoothEvent event) -> QCoro::Task<void> {
        ShellHost* app = appObject ? dynamic_cast<ShellHost*>(appObject.data()) : nullptr;
        if (!app) co_return;
        if (event.serverID) {
            try {
                co_await app->eventStore()->startLiveSession(*event.serverID);
            } catch (const APIError& error) {
                // A failed start never stops a launch.
                DebugLog::log(QStringLiteral("DEBUG: start-session failed: ") + error.message());
            }
            if (!appObject) co_return;
            app->authService()->setCurrentLiveEventID(*event.serverID);
        }
        app->onLaunch(event);
    }(m_app, event);
}
