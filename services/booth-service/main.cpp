// The stand-in booth web service: the peer the app talks to during
// development, demos and tests.
//
//   booth-service --port P --data DIR [--demo] [--tls-cert F --tls-key F]
//
// Prints "listening on <origin>" once it accepts connections.

#include "BoothServer.h"
#include "Branding.h"
#include "Demo.h"
#include "EventDocument.h"
#include "Router.h"
#include "Secrets.h"
#include "Store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <cstdio>

namespace {

// Ends the process with exit code 2 after one line on stderr. std::exit does not unwind main's
// stack, so the store, router and server locals are not destroyed on this path; code after a call
// may rely on the checked condition holding.
[[noreturn]] void quit(const QString& message) {
    std::fprintf(stderr, "booth-service: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(2);
}

// Flushes after each line because stdout is usually block-buffered when it goes to a pipe, and a
// program waiting there for the "listening on" line would otherwise not see it while the service
// runs.
void printLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Media URLs are stored with the origin they were handed out under; when the
// service comes back on another origin, they move with it.
void adoptOrigin(ServiceContext& context) {
    static const QString key = QStringLiteral("origin");
    const std::optional<QString> previous = context.store.setting(key);
    // On a fresh database there is no stored origin, so nothing is rewritten and the current one
    // is just recorded. The same happens when the origin has not changed.
    if (previous && *previous != context.origin) {
        // Including "/media/" ends the match after the full port: without it, an old origin on
        // port 80 would also be a prefix of one on port 8080. Going from port 8080 to 9090, the
        // start ":8080/media/" of a URL becomes ":9090/media/" and the rest of the path is kept.
        const QString from = *previous + QStringLiteral("/media/");
        const QString to = context.origin + QStringLiteral("/media/");
        for (const auto& [accountId, document] : context.store.allEvents())
            context.store.replaceEvent(accountId, EventDocument::withPrefixReplaced(document, from, to).toObject());
        // Branding is kept apart from the events, so the loop above does not reach it and it needs
        // its own pass.
        Branding::set(context.store,
                      EventDocument::withPrefixReplaced(Branding::current(context.store), from, to).toObject());
    }
    // Recorded last on purpose: if a rewrite above throws, the old origin stays stored and the
    // next start tries the move again.
    context.store.setSetting(key, context.origin);
}

}  // namespace

// Start-up runs in a fixed order: check options, open the store, set up TLS, bind the port, build
// the origin from it, move stored URLs, seed, add routes, then announce. Each step uses results of
// earlier ones, and a failure that is checked or caught along the way ends in quit.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("booth-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in booth web service"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder for the database and media."),
                                        QStringLiteral("folder"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Seed the demo account and events (password from BOOTH_DEMO_PASSWORD)."));
    const QCommandLineOption certOption(QStringLiteral("tls-cert"), QStringLiteral("PEM server certificate (serves HTTPS)."),
                                        QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("tls-key"), QStringLiteral("PEM private key of the certificate."),
                                       QStringLiteral("file"));
    const QCommandLineOption accessLogOption(QStringLiteral("access-log"),
                                             QStringLiteral("Append one line per request to this file."),
                                             QStringLiteral("file"));
    const QCommandLineOption testControlsOption(
        QStringLiteral("test-controls"),
        QStringLiteral("Offer POST /test/next-patch, which delays or fails the next PATCH (tests only)."));
    parser.addOptions({portOption, dataOption, demoOption, certOption, keyOption, accessLogOption, testControlsOption});
    // Exits by itself on --help or an unknown option, so the code below sees a command line that
    // parsed.
    parser.process(application);

    if (!parser.isSet(portOption) || !parser.isSet(dataOption)) quit(QStringLiteral("--port and --data are required"));
    bool portValid = false;
    // Text such as "abc" or "-1" fails the conversion, while 65536 converts but fails the range
    // check. Past this point the value fits the quint16 cast at listen, and 0 stays valid as a
    // request for a free port.
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port > 65535) quit(QStringLiteral("--port must be a number from 0 to 65535"));
    // Comparing the two flags rejects exactly the cases where one is given without the other; both
    // or neither pass.
    if (parser.isSet(certOption) != parser.isSet(keyOption)) quit(QStringLiteral("--tls-cert and --tls-key go together"));

    // Made absolute once, since the same path is used for the database and handed on in the
    // context.
    const QString dataDirectory = QDir(parser.value(dataOption)).absolutePath();
    if (!QDir().mkpath(dataDirectory)) quit(QStringLiteral("cannot make the data folder ") + dataDirectory);

    Store store;
    try {
        store.open(QDir(dataDirectory).filePath(QStringLiteral("booth-service.sqlite")));
    } catch (const std::exception& error) {
        quit(QString::fromUtf8(error.what()));
    }

    Router router(store);
    BoothServer server(router);
    if (parser.isSet(accessLogOption) && !server.setAccessLog(parser.value(accessLogOption)))
        quit(QStringLiteral("cannot write the access log ") + parser.value(accessLogOption));
    const bool tls = parser.isSet(certOption);
    if (tls) {
        QFile certFile(parser.value(certOption));
        QFile keyFile(parser.value(keyOption));
        if (!certFile.open(QIODevice::ReadOnly)) quit(QStringLiteral("cannot read ") + certFile.fileName());
        if (!keyFile.open(QIODevice::ReadOnly)) quit(QStringLiteral("cannot read ") + keyFile.fileName());
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        // QSslKey has to be told the algorithm, so the file is tried as RSA first and as elliptic
        // curve next. A key that fits neither stays null and is refused below.
        QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
        if (key.isNull()) {
            // The first readAll left the position at the end of the file; without the rewind the
            // second attempt would parse empty data.
            keyFile.seek(0);
            key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        }
        if (chain.isEmpty() || key.isNull()) quit(QStringLiteral("unreadable TLS certificate or key"));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The whole list from the file is passed on, so a PEM file can hold the server's own
        // certificate first and the intermediates after it.
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
        server.sslSetup(configuration);
    }

    // Binds to the loopback interface, so only programs on this machine can connect. The returned
    // port is the one in use, which matters for --port 0; a return of 0 is treated as failure.
    const quint16 boundPort = server.listen(QHostAddress::LocalHost, quint16(port));
    if (boundPort == 0) quit(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));

    // Built only now because the origin needs the bound port: with --port 0, TLS on and 49731
    // assigned, it starts with https and ends in ":49731". Route handlers keep references to this
    // context and to the store, so both must live until exec returns.
    ServiceContext context{store, dataDirectory,
                           QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(boundPort)};
    try {
        // Comes before seeding, so the rewrite deals with what earlier runs stored under the old
        // origin.
        adoptOrigin(context);
        if (parser.isSet(demoOption)) {
            QString password = qEnvironmentVariable("BOOTH_DEMO_PASSWORD");
            // An unset variable and an empty one count the same: a code is generated and printed,
            // as nobody could know it otherwise. A password chosen through the variable is not
            // printed here.
            if (password.isEmpty()) {
                password = Secrets::randomReadableCode(12);
                // The two-argument arg fills both places in one pass, so a "%1" inside a value
                // would not be taken for a placeholder. This line comes out before "listening on",
                // so a reader of stdout must not expect that one first.
                printLine(QStringLiteral("demo account %1, password %2 (set BOOTH_DEMO_PASSWORD to choose it)")
                              .arg(Demo::email, password));
            }
            QString pairingCode = qEnvironmentVariable("BOOTH_DEMO_PAIRING_CODE");
            if (pairingCode.isEmpty()) {
                pairingCode = Secrets::randomReadableCode(8);
                printLine(QStringLiteral("demo pairing code %1 (single use; set BOOTH_DEMO_PAIRING_CODE to choose it)")
                              .arg(pairingCode));
            }
            Demo::seed(context, password, pairingCode);
        }
    } catch (const std::exception& error) {
        quit(QString::fromUtf8(error.what()));
    }
    // Runs the registration of the route families, such as webPageRoutes, whose handlers capture
    // the context or its store by reference.
    RouteFamily::registerAll(router, context);
    // The route is added only with the option; a normal run does not register it.
    if (parser.isSet(testControlsOption)) {
        // {"delayMs": n, "status": s, "body": text, "contentType": type}, every key optional.
        router.add(QStringLiteral("POST"), QStringLiteral("/test/next-patch"), Access::Public,
                   [&router](const Request& request) {
                       const QJsonObject body = request.jsonObject();
                       // A missing "delayMs" or "status" becomes 0 and a missing "body" becomes
                       // empty, while a missing "contentType" leaves the default of PatchFault in
                       // place.
                       Router::PatchFault fault;
                       fault.delayMs = int(Body::optionalNumber(body, QStringLiteral("delayMs")).value_or(0));
                       fault.status = int(Body::optionalNumber(body, QStringLiteral("status")).value_or(0));
                       fault.body = Body::optionalString(body, QStringLiteral("body")).value_or(QString()).toUtf8();
                       if (auto type = Body::optionalString(body, QStringLiteral("contentType")))
                           fault.contentType = type->toUtf8();
                       router.armNextPatchFault(fault);
                       return Reply::ok();
                   });
    }

    // Printed after the routes are in place, so a client that waits for this line finds them
    // registered.
    printLine(QStringLiteral("listening on ") + context.origin);
    return application.exec();
}
