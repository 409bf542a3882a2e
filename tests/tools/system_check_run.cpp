// Runs the system check of one event headless, against a booth service, and
// prints every change of an item as one JSON line ({title, state, text}),
// then whether the start is blocked ({"startBlocked": …}):
//   system-check-run --origin URL --event ID [--ca FILE] [--watch S]
//
// The items are those of the event's booth type, checked on this computer:
// its printer settings, battery, camera, the event's offline copy, the
// service's origin and the disk. After the first pass the printer, camera
// and storage are watched for S more seconds (default 0).
//
// The password is read from SYSTEM_CHECK_RUN_PASSWORD (or
// BOOTH_DEMO_PASSWORD); without one, or when the service cannot be reached,
// the device token already in the keyring is used. The token is kept in the
// keyring as the app keeps it, so run the tool inside a private D-Bus session
// with an unlocked keyring, as scripts/test does. Its files go to the folder
// ".vorquillane-system-check-run" in the caller's home and are kept between
// runs, so a run with the service stopped reads the copies an earlier run
// saved.

#include "AwaitTask.h"
#include "WaitUntil.h"

#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"
#include "Media/BoothSettingsWorkers.h"
#include "Model/BoothEvent.h"
#include "Model/RemoteEventsResponse.h"
#include "Operator/SystemCheckModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/ServiceTrust.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void printLine(const QJsonObject& line) {
    std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "system-check-run: %s\n", qPrintable(message));
    std::exit(1);
}

// HOME and the XDG folders in one folder of the caller's home, kept.
void useKeptHome() {
    const QString root = QDir::homePath() + QStringLiteral("/.vorquillane-system-check-run");
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/runtime"},
    };
    for (const auto& f : folders) {
        const QString path = root + QLatin1String(f.folder);
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
    for (const QString& path : {root, root + QStringLiteral("/runtime")})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    useKeptHome();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    installBoothSettingsWorkers();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The system check of one event, headless, against a booth service."));
    parser.addHelpOption();
    const QCommandLineOption origin(QStringLiteral("origin"), QStringLiteral("The service's web origin."), QStringLiteral("url"));
    const QCommandLineOption event(QStringLiteral("event"), QStringLiteral("The event's id on the service."), QStringLiteral("id"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("The account to sign in with."),
                                   QStringLiteral("address"), QStringLiteral("demo@vorquillane.test"));
    const QCommandLineOption ca(QStringLiteral("ca"), QStringLiteral("A PEM certificate authority to trust (HTTPS)."),
                                QStringLiteral("file"));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Seconds to keep watching after the first pass (default 0)."),
                                   QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOptions({origin, event, email, ca, watch});
    parser.process(app);
    if (!parser.isSet(origin) || !parser.isSet(event)) parser.showHelp(2);
    bool secondsValid = false;
    const double seconds = parser.value(watch).toDouble(&secondsValid);
    if (!secondsValid || seconds < 0 || seconds > 24 * 3600) fail(QStringLiteral("--watch takes 0 to 86400 seconds"));

    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), parser.value(origin));
    if (parser.isSet(ca)) {
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), QFileInfo(parser.value(ca)).absoluteFilePath());
    }
    ServiceTrust::install();

    // Sign in, or keep the device's token (also when the service is away).
    QString password = qEnvironmentVariable("SYSTEM_CHECK_RUN_PASSWORD");
    if (password.isEmpty()) password = qEnvironmentVariable("BOOTH_DEMO_PASSWORD");
    if (!password.isEmpty()) {
        try {
            awaitTask(AuthService::shared().login(parser.value(email), password));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "system-check-run: sign-in failed (%s); using the kept token\n", error.what());
        }
    }
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token) std::fprintf(stderr, "system-check-run: no device token in the keyring\n");

    // The event as the booth reads it (a saved copy when the service is away).
    std::optional<RemoteEvent> remote;
    try {
        const DeviceEventPollResponse answer = awaitTask(APIClient::shared().request<DeviceEventPollResponse>(
            QStringLiteral("device/events/") + PathSegment::encode(parser.value(event)), QStringLiteral("GET"),
            std::nullopt, std::nullopt, token));
        remote = answer.event;
    } catch (const std::exception& error) {
        fail(QStringLiteral("the event could not be read: ") + QString::fromUtf8(error.what()));
    }
    if (!remote) fail(QStringLiteral("the service sent no event"));

    SystemCheckModel model;
    model.setEvent(BoothEvent::fromRemote(*remote));
    QObject::connect(&model, &SystemCheckModel::itemChanged, &model, [&model](int row) {
        const SystemCheckItem& item = model.items().at(row);
        printLine({{QStringLiteral("title"), item.title},
                   {QStringLiteral("state"), item.status.stateName()},
                   {QStringLiteral("text"), item.status.text()}});
    });
    model.start();
    const auto firstPassDone = [&model] {
        for (const SystemCheckItem& item : model.items())
            if (item.status.state() == SystemCheckStatus::State::checking) return false;
        return true;
    };
    if (!waitUntil(firstPassDone, 180000)) fail(QStringLiteral("the first pass did not end within 3 minutes"));
    if (seconds > 0) runEventLoopFor(int(seconds * 1000));
    model.stop();
    printLine({{QStringLiteral("startBlocked"), model.startBlocked()}});
    return 0;
}
