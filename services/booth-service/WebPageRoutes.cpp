// The web origin's own pages: the sign-in page the app probes for
// reachability, an event's virtual booth page, its live gallery page, its
// showcase and its sharing station, and a template's page.

#include "ContentStore.h"
#include "Router.h"
#include "Store.h"
#include "VirtualBoothPage.h"

#include <QJsonArray>

namespace {

Reply htmlPage(const QString& title, const QString& text, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = ("<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title.toHtmlEscaped() +
                  "</title></head><body><h1>" + title.toHtmlEscaped() + "</h1><p>" + text.toHtmlEscaped() +
                  "</p></body></html>\n")
                     .toUtf8();
    return reply;
}

const RouteFamily webPageRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/login"), Access::Public, [](const Request&) {
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Booth service</title></head>"
                     "<body><h1>Booth service</h1><p>Sign in from the booth app.</p></body></html>\n";
        return reply;
    });

    // The page a virtual booth's guests open (the virtual link), drawn from
    // the stored document; never cached, so an edit shows on the next load.
    Store& store = context.store;
    router.add(QStringLiteral("GET"), QStringLiteral("/virtual/:id"), Access::Public, [&store](const Request& request) {
        const QString id = request.parameter(QStringLiteral("id"));
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
        reply.status = 404;
        reply.body = VirtualBoothPage::notFound();
        for (const auto& [accountId, document] : store.allEvents()) {
            Q_UNUSED(accountId);
            if (!id.isEmpty() && document.value(QStringLiteral("id")).toString() == id) {
                reply.status = 200;
                reply.body = VirtualBoothPage::html(document);
                break;
            }
        }
        return reply;
    });

    // The live gallery the gallery link names: by the event's gallery slug,
    // or by its id when it has none.
    router.add(QStringLiteral("GET"), QStringLiteral("/gallery/:slug"), Access::Public, [&store](const Request& request) {
        const QString slug = request.parameter(QStringLiteral("slug"));
        for (const auto& [accountId, document] : store.allEvents()) {
            Q_UNUSED(accountId);
            const QString own = document.value(QStringLiteral("gallerySlug")).toString();
            const QString key = own.isEmpty() ? document.value(QStringLiteral("id")).toString() : own;
            if (!slug.isEmpty() && key == slug)
                return htmlPage(document.value(QStringLiteral("name")).toString(),
                                QStringLiteral("The live gallery of this event."));
        }
        return htmlPage(QStringLiteral("Gallery not found"), QStringLiteral("This gallery does not exist."), 404);
    });

    // A template's page in the web editor, where its effects are changed:
    // the template's name, as text.
    router.add(QStringLiteral("GET"), QStringLiteral("/templates/:id"), Access::Public, [&context](const Request& request) {
        const QString id = request.parameter(QStringLiteral("id"));
        for (const auto& [accountId, document] : context.store.allEvents()) {
            std::optional<QJsonObject> templ = ContentStore::of(context).document(QStringLiteral("template"), accountId, id);
            for (const QJsonValue& entry : document.value(QStringLiteral("templates")).toArray())
                if (!templ && entry.toObject().value(QStringLiteral("id")).toString() == id) templ = entry.toObject();
            if (templ)
                return htmlPage(templ->value(QStringLiteral("name")).toString(),
                                QStringLiteral("Change this template's effects here."));
        }
        return htmlPage(QStringLiteral("Template not found"), QStringLiteral("This template does not exist."), 404);
    });

    // An event's showcase: the slideshow of its captures for a screen at the
    // venue. The stand-in names the event; the slideshow is the service's.
    router.add(QStringLiteral("GET"), QStringLiteral("/events/:id/showcase"), Access::Public,
               [&store](const Request& request) {
                   const QString id = request.parameter(QStringLiteral("id"));
                   for (const auto& [accountId, document] : store.allEvents()) {
                       Q_UNUSED(accountId);
                       if (!id.isEmpty() && document.value(QStringLiteral("id")).toString() == id)
                           return htmlPage(document.value(QStringLiteral("name")).toString(),
                                           QStringLiteral("Showcase gallery: the event's captures as a slideshow."));
                   }
                   return htmlPage(QStringLiteral("Showcase not found"), QStringLiteral("This showcase does not exist."), 404);
               });

    // The web version of an event's sharing station. The page itself holds
    // nothing of the event: the kiosk signs in with the station code.
    router.add(QStringLiteral("GET"), QStringLiteral("/events/:id/sharing-station"), Access::Public,
               [&store](const Request& request) {
                   const QString id = request.parameter(QStringLiteral("id"));
                   for (const auto& [accountId, document] : store.allEvents()) {
                       Q_UNUSED(accountId);
                       if (!id.isEmpty() && document.value(QStringLiteral("id")).toString() == id)
                           return htmlPage(QStringLiteral("Sharing Station"),
                                           QStringLiteral("Enter the station code to open this event's kiosk."));
                   }
                   return htmlPage(QStringLiteral("Station not found"), QStringLiteral("This sharing station does not exist."),
                                   404);
               });
});

}  // namespace
