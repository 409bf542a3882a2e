// The web dashboard's side of the sign-in hand-off and its pages.
//
// A signed-in device asks for a one-time link (POST device/web-handoff with
// the dashboard path it wants); following the link within 60 s signs the
// browser in with a session cookie (HttpOnly, SameSite=Lax) and leads to the
// path. The dashboard pages need that cookie and send a browser without one
// to "/login"; they read the cookie alone, never a token or code in their
// address, and their links carry none. Codes and web sessions live in memory
// only: a restart of the service signs every browser out, as a lost session
// does. The section pages themselves are made by WebDashboardPages.

#include "Demo.h"
#include "Router.h"
#include "Secrets.h"
#include "Store.h"
#include "WebDashboardPages.h"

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

Reply page(const QString& title, const QString& bodyHtml, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = ("<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped() +
                  "</title></head><body style=\"font-family:sans-serif;margin:32px\"><h1>" + title.toHtmlEscaped() +
                  "</h1>" + bodyHtml + "</body></html>\n")
                     .toUtf8();
    return reply;
}

// The pages of the dashboard's sections, by path.
using SectionPage = WebDashboardPages::Page (*)(ServiceContext&, const QString&);
const QList<QPair<QString, SectionPage>>& sectionPages() {
    static const QList<QPair<QString, SectionPage>> pages{
        {QStringLiteral("/home"), &WebDashboardPages::business},
        {QStringLiteral("/templates"), &WebDashboardPages::templates},
        {QStringLiteral("/ai-prompts"), &WebDashboardPages::content},
        {QStringLiteral("/attract-screens"), &WebDashboardPages::content},
        {QStringLiteral("/settings/account"), &WebDashboardPages::account},
        {QStringLiteral("/settings/devices"), &WebDashboardPages::devices},
        {QStringLiteral("/settings/security"), &WebDashboardPages::security},
    };
    return pages;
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

    router.add(QStringLiteral("GET"), QStringLiteral("/home/report.csv"), Access::Public,
               guarded([](const Request&, const QString&) {
                   Reply reply;
                   reply.contentType = "text/csv; charset=utf-8";
                   reply.headers.append({QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"report.csv\"")});
                   reply.body = "event,captures\nDemo,3\n";
                   return reply;
               }));
    for (const auto& [path, show] : sectionPages())
        router.add(QStringLiteral("GET"), path, Access::Public,
                   guarded([show, &context](const Request&, const QString& accountId) {
                       Reply reply;
                       reply.contentType = "text/html; charset=utf-8";
                       reply.body = WebDashboardPages::html(show(context, accountId));
                       return reply;
                   }));
    router.add(QStringLiteral("GET"), QStringLiteral("/templates/:id/thumbnail.png"), Access::Public,
               guarded([&context](const Request& request, const QString& accountId) {
                   const std::optional<QByteArray> png =
                       WebDashboardPages::templateThumbnail(context, accountId, request.parameter(QStringLiteral("id")));
                   if (!png) return page(QStringLiteral("Template not found"), QStringLiteral("<p>No such template.</p>"), 404);
                   Reply reply;
                   reply.contentType = "image/png";
                   reply.body = *png;
                   return reply;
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
                    QStringLiteral("<p>Guides for setting up your booth, running events and sharing photos.</p>"
                                   "<p><a href=\"/help/page-dialogs\">Try a page's alert and confirmation</a></p>"));
    });

    // The one page with a script: a page's own alert and confirmation, which
    // the app's web views answer with their panel.
    router.add(QStringLiteral("GET"), QStringLiteral("/help/page-dialogs"), Access::Public, [](const Request&) {
        return page(QStringLiteral("Page dialogs"),
                    QStringLiteral("<p><button id=\"alert\" onclick=\"alert('Saved')\">Alert</button> "
                                   "<button id=\"confirm\" onclick=\"document.title = confirm('Delete it?') ? "
                                   "'confirmed' : 'cancelled'\">Confirm</button></p>"));
    });
});

}  // namespace
