// Help around the account: the password reset e-mails (asked for by address
// or by the signed-in device), and the privacy and
// terms pages the app shows in its web sheet. The stand-in sends no mail; it
// writes each message it would send to a file under <data>/mail/, named by a
// fresh identifier.

#include "Router.h"
#include "Secrets.h"
#include "Store.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {

void writeResetMail(const ServiceContext& context, const Store::Account& account) {
    const QDir mail(QDir(context.dataDirectory).filePath(QStringLiteral("mail")));
    if (!mail.exists() && !QDir().mkpath(mail.path())) return;
    QFile file(mail.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    const QString text = QStringLiteral("To: %1\nSubject: Reset your password\n\n"
                                        "Open this link within 1 hour to set a new password:\n%2/reset-password/%3\n")
                             .arg(account.email, context.origin, Secrets::randomToken());
    file.write(text.toUtf8());
}

Reply plainPage(const char* title, const char* text) {
    Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = QByteArray("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title +
                 "</title></head><body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n";
    return reply;
}

const RouteFamily accountHelpRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), QStringLiteral("/privacy"), Access::Public, [](const Request&) {
        return plainPage("Privacy Policy", "This development service keeps only what the booth sends it.");
    });
    router.add(QStringLiteral("GET"), QStringLiteral("/terms"), Access::Public, [](const Request&) {
        return plainPage("Terms &amp; Conditions", "This development service is for trying the booth out.");
    });

    // The same answer for every address, so that it never tells which ones
    // have an account; a known one also gets its mail.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("auth/forgot-password")), Access::Public,
               [&context](const Request& request) {
                   const QString email = Body::requiredString(request.jsonObject(), QStringLiteral("email"));
                   if (const std::optional<Store::Account> account = context.store.accountByEmail(email))
                       writeResetMail(context, *account);
                   return Reply::ok();
               });

    // The signed-in operator's own reset link, to the account's address.
    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/account/security/send-reset-link")),
               Access::Device, [&context](const Request& request) {
                   const std::optional<Store::Account> account = context.store.account(request.session().accountId);
                   if (!account) throw HttpError(401, QStringLiteral("Unauthorized"), QStringLiteral("unauthorized"));
                   writeResetMail(context, *account);
                   return Reply::ok();
               });
});

}  // namespace
