// The web dashboard's side of the sign-in hand-off and its pages.
//
// A signed-in device asks for a one-time link (POST device/web-handoff with
// the dashboard path it wants); following the link within 60 s signs the
// browser in with a session cookie (HttpOnly, SameSite=Lax) and leads to the
// path. The dashboard pages need that cookie and send a browser without one
// to "/login". Codes and web sessions live in memory only: a restart of the
// service signs every browser out, as a lost session does.

#include "Demo.h"
#include "Router.h"
#include "Secrets.h"
#include "Store.h"

#include <QDateTime>
#include <QHash>
#include <QHttpServerRequest>

#include <memory>

namespace {

constexpr qint64 handoffLifetimeMs = 60 * 1000;
constexpr char sessionCookie[] = "vq_web";

struct Handoff {
    QString accountId;
    QString next;
    qint64 expiresAtMs = 0;
};

struct WebSessions {
    QHash<QString, Handoff> handoffs;   // by digest of the code
    QHash<QString, QString> accounts;   // account id by digest of the session cookie

    // The account of the request's session cookie, if any.
    std::optional<QString> accountOf(const Request& request) const {
        const QList<QByteArray> cookies = request.header("Cookie").split(';');
        for (const QByteArray& raw : cookies) {
            const QByteArray cookie = raw.trimmed();
            const QByteArray prefix = QByteArray(sessionCookie) + '=';
            if (!cookie.startsWith(prefix)) continue;
            const auto found = accounts.constFind(Secrets::digest(QString::fromLatin1(cookie.mid(prefix.size()))));
            if (found != accounts.constEnd()) return *found;
        }
        return std::nullopt;
    }
};

// A dashboard path the browser may be sent on to: one leading slash, so it
// stays on this origin ("//host" and "/\host" name other hosts).
bool isLocalPath(const QString& path) {
    if (!path.startsWith(u'/') || path.size() > 2048) return false;
    if (path.size() > 1 && (path.at(1) == u'/' || path.at(1) == u'\\')) return false;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

Reply redirect(const QString& location) {
    Reply reply;
    reply.status = 302;
    reply.contentType = "text/html; charset=utf-8";
    reply.headers.append({"Location", QUrl(location).toEncoded()});
    return reply;
}

Reply page(const QString& title, const QString& bodyHtml) {
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = ("<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped() +
                  "</title></head><body style=\"font-family:sans-serif;margin:32px\"><h1>" + title.toHtmlEscaped() +
                  "</h1>" + bodyHtml + "</body></html>\n")
                     .toUtf8();
    return reply;
}

// The pages of the dashboard's sections, by path, with their titles.
const QList<QPair<QString, QString>>& sectionPages() {
    static const QList<QPair<QString, QString>> pages{
        {QStringLiteral("/templates"), QStringLiteral("Templates")},
        {QStringLiteral("/ai-prompts"), QStringLiteral("AI Prompts")},
        {QStringLiteral("/attract-screens"), QStringLiteral("Attract Screens")},
        {QStringLiteral("/settings/account"), QStringLiteral("Account")},
        {QStringLiteral("/settings/devices"), QStringLiteral("Devices")},
        {QStringLiteral("/settings/security"), QStringLiteral("Security")},
    };
    return pages;
}

// The home page carries one of each thing the app's web view must handle.
QString homeBody() {
    return QStringLiteral(
        "<p>Welcome to your dashboard.</p>"
        "<ul>"
        "<li><a id=\"report\" href=\"/home/report.csv\">Download the report</a></li>"
        "<li><a id=\"newWindow\" href=\"/templates\" target=\"_blank\">Templates in a new window</a></li>"
        "<li><a id=\"foreign\" href=\"https://example.com/\">Another site</a></li>"
        "<li><a id=\"mail\" href=\"mailto:help@example.com\">Write to us</a></li>"
        "</ul>"
        "<p><button id=\"alert\" onclick=\"alert('Saved')\">Alert</button> "
        "<button id=\"confirm\" onclick=\"document.title = confirm('Delete it?') ? 'confirmed' : 'cancelled'\">"
        "Confirm</button></p>"
        "<p><input id=\"file\" type=\"file\" multiple></p>");
}

const QStringList& demoNotifications() {
    static const QStringList rows{QStringLiteral("A new device joined your account|/settings/devices"),
                                  QStringLiteral("Your templates were updated|/templates"),
                                  QStringLiteral("Check your security settings|/settings/security")};
    return rows;
}

const RouteFamily webDashboardRoutes([](Router& router, ServiceContext& context) {
    auto sessions = std::make_shared<WebSessions>();
    Store& store = context.store;

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/web-handoff")), Access::Device,
               [sessions, &context](const Request& request) {
                   const QString next = Body::requiredString(request.jsonObject(), QStringLiteral("next"));
                   if (!isLocalPath(next))
                       return Reply::error(400, QStringLiteral("next must be a path on this site"),
                                           QStringLiteral("bad_request"));
                   const qint64 now = QDateTime::currentMSecsSinceEpoch();
                   for (auto it = sessions->handoffs.begin(); it != sessions->handoffs.end();)
                       it = it->expiresAtMs <= now ? sessions->handoffs.erase(it) : std::next(it);
                   const QString code = Secrets::randomToken(24);
                   sessions->handoffs.insert(Secrets::digest(code),
                                             Handoff{request.session().accountId, next, now + handoffLifetimeMs});
                   return Reply::json(QJsonObject{{QStringLiteral("url"), context.origin + QStringLiteral("/handoff/") + code}});
               });

    router.add(QStringLiteral("GET"), QStringLiteral("/handoff/:code"), Access::Public,
               [sessions, &context](const Request& request) {
                   const std::optional<Handoff> handoff = sessions->handoffs.take(Secrets::digest(request.parameter(QStringLiteral("code"))));
                   if (!handoff || handoff->expiresAtMs <= QDateTime::currentMSecsSinceEpoch())
                       return redirect(QStringLiteral("/login"));
                   const QString session = Secrets::randomToken(32);
                   sessions->accounts.insert(Secrets::digest(session), handoff->accountId);
                   Reply reply = redirect(handoff->next);
                   QByteArray cookie = QByteArray(sessionCookie) + '=' + session.toLatin1() + "; Path=/; HttpOnly; SameSite=Lax";
                   if (context.origin.startsWith(QLatin1String("https:"))) cookie += "; Secure";
                   reply.headers.append({"Set-Cookie", cookie});
                   return reply;
               });

    // A page that needs the web session: without it, the sign-in page.
    auto guarded = [sessions](std::function<Reply(const Request&, const QString& accountId)> show) {
        return [sessions, show](const Request& request) {
            const std::optional<QString> account = sessions->accountOf(request);
            return account ? show(request, *account) : redirect(QStringLiteral("/login"));
        };
    };

    router.add(QStringLiteral("GET"), QStringLiteral("/home"), Access::Public,
               guarded([](const Request&, const QString&) { return page(QStringLiteral("Dashboard"), homeBody()); }));
    router.add(QStringLiteral("GET"), QStringLiteral("/home/report.csv"), Access::Public,
               guarded([](const Request&, const QString&) {
                   Reply reply;
                   reply.contentType = "text/csv; charset=utf-8";
                   reply.headers.append({QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.csv\"")});
                   reply.body = "event,captures\nDemo,3\n";
                   return reply;
               }));
    for (const auto& [path, title] : sectionPages())
        router.add(QStringLiteral("GET"), path, Access::Public, guarded([title](const Request&, const QString&) {
                       return page(title, QStringLiteral("<p>This page of the dashboard.</p><p><a href=\"/home\">Home</a></p>"));
                   }));

    // The notifications, as links the app opens in its own window; seeing
    // them marks them read.
    router.add(QStringLiteral("GET"), QStringLiteral("/notifications-panel"), Access::Public,
               guarded([&store](const Request&, const QString& accountId) {
                   QString rows;
                   for (const QString& row : demoNotifications()) {
                       const QString text = row.section(u'|', 0, 0);
                       const QString path = row.section(u'|', 1, 1);
                       const QString link = QStringLiteral("vorquillane-open://open?d=") +
                                            QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
                       rows += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(link.toHtmlEscaped(), text.toHtmlEscaped());
                   }
                   store.setSetting(Demo::unreadNotificationsKey(accountId), QStringLiteral("0"));
                   return page(QStringLiteral("Notifications"), QStringLiteral("<ul id=\"notifications\">") + rows + QStringLiteral("</ul>"));
               }));

    router.add(QStringLiteral("GET"), QStringLiteral("/help"), Access::Public, [](const Request&) {
        return page(QStringLiteral("Resource Center"),
                    QStringLiteral("<p>Guides for setting up your booth, running events and sharing photos.</p>"));
    });
});

}  // namespace
