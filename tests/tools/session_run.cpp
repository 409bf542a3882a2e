// Runs the booth's session model headless, on the demo camera, against a
// booth service, and prints every change of its stage and of whether the
// booth is open as one JSON line:
//   session-run --origin URL --event ID [--email E] [--ca FILE] [--watch S] [--start MODE]
//
// The live refresh runs as in the booth (a full fetch, then every 5 s), so a
// change made on the service (say a PATCH of "standbyScreenEnabled") shows up
// here. `--start MODE` starts a session ("photo", "gif", "slowmo", …) and goes
// on to the countdown as a guest would: no survey answers, the first
// background, a tap on the ready screen.
//
// The password is read from SESSION_RUN_PASSWORD (or BOOTH_DEMO_PASSWORD);
// without one, the device token already in the keyring is used. The token is
// kept in the keyring as the app keeps it, so run the tool inside a private
// D-Bus session with an unlocked keyring, as scripts/test does. Files go to a
// private home folder, never the user's own.

#include "AwaitTask.h"
#include "TestEnvironment.h"

#include "Booth/BoothStage.h"
#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/PathSegment.h"
#include "Core/TaskCancellation.h"
#include "Core/UserDefaults.h"
#include "Media/BoothSettingsWorkers.h"
#include "Model/BoothEvent.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Model/RemoteEventsResponse.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

void printJsonLine(QJsonObject line) {
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "session-run: %s\n", qPrintable(message));
    TestEnvironment::tearDown();
    std::exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vorquillane"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vorquillane"));
    installBoothSettingsWorkers();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A headless booth session against a booth service."));
    parser.addHelpOption();
    const QCommandLineOption origin(QStringLiteral("origin"), QStringLiteral("The service's web origin."), QStringLiteral("url"));
    const QCommandLineOption event(QStringLiteral("event"), QStringLiteral("The event's id on the service."), QStringLiteral("id"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("The account to sign in with."),
                                   QStringLiteral("address"), QStringLiteral("demo@vorquillane.test"));
    const QCommandLineOption ca(QStringLiteral("ca"), QStringLiteral("A PEM certificate authority to trust (HTTPS)."),
                                QStringLiteral("file"));
    const QCommandLineOption watch(QStringLiteral("watch"), QStringLiteral("Seconds to run (default 30)."),
                                   QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start a session in this capture mode."),
                                   QStringLiteral("mode"));
    parser.addOptions({origin, event, email, ca, watch, start});
    parser.process(app);
    if (!parser.isSet(origin) || !parser.isSet(event)) parser.showHelp(2);

    bool secondsValid = false;
    const double seconds = parser.value(watch).toDouble(&secondsValid);
    if (!secondsValid || seconds <= 0 || seconds > 24 * 3600) fail(QStringLiteral("--watch takes 1 to 86400 seconds"));
    std::optional<CaptureMode> mode;
    if (parser.isSet(start)) {
        mode = fromRaw<CaptureMode>(parser.value(start));
        if (!mode) fail(QStringLiteral("unknown capture mode \"%1\"").arg(parser.value(start)));
    }

    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), parser.value(origin));
    if (parser.isSet(ca)) {
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), QFileInfo(parser.value(ca)).absoluteFilePath());
    }

    // Sign in, or keep the device's token.
    QString password = qEnvironmentVariable("SESSION_RUN_PASSWORD");
    if (password.isEmpty()) password = qEnvironmentVariable("BOOTH_DEMO_PASSWORD");
    try {
        if (!password.isEmpty()) awaitTask(AuthService::shared().login(parser.value(email), password));
    } catch (const std::exception& error) {
        fail(QStringLiteral("sign-in failed: ") + QString::fromUtf8(error.what()));
    }
    const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
    if (!token) fail(QStringLiteral("no device token in the keyring; set SESSION_RUN_PASSWORD"));

    // The event as the booth launches it.
    std::optional<RemoteEvent> remote;
    try {
        const DeviceEventPollResponse answer = awaitTask(APIClient::shared().request<DeviceEventPollResponse>(
            QStringLiteral("device/events/") + PathSegment::encode(parser.value(event)), QStringLiteral("GET"),
            std::nullopt, std::nullopt, *token));
        remote = answer.event;
    } catch (const std::exception& error) {
        fail(QStringLiteral("the event could not be read: ") + QString::fromUtf8(error.what()));
    }
    if (!remote) fail(QStringLiteral("the service sent no event"));
    BoothSettings settings(BoothEvent::fromRemote(*remote));
    settings.apply(*remote);

    CameraController camera(std::make_shared<FixedCameraDeviceMonitor>(
        QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice()}, CameraDeviceMonitor::demoAudioDevice()));
    BoothViewModel model(&settings, &camera);
    model.setMotionAutoStartAllowed(true);

    printJsonLine({{QStringLiteral("event"), remote->id},
                   {QStringLiteral("stage"), BoothStageType::name(model.stage())},
                   {QStringLiteral("isBoothOpen"), model.isBoothOpen()}});
    // A guest who answers nothing, takes the first background and taps the
    // ready screen; each on the next turn, as a screen would.
    QObject::connect(&model, &BoothViewModel::stageChanged, &model, [&model, &settings] {
        printJsonLine({{QStringLiteral("stage"), BoothStageType::name(model.stage())}});
        switch (model.stage()) {
        case BoothStage::preSessionSurvey:
            QTimer::singleShot(0, &model, [&model] { model.submitPreSessionSurvey({}); });
            break;
        case BoothStage::chooseBackground:
            if (settings.remoteTemplate() && !settings.remoteTemplate()->backgrounds.isEmpty()) {
                const RemoteTemplateBackground first = settings.remoteTemplate()->backgrounds.first();
                QTimer::singleShot(0, &model, [&model, first] { model.chooseBackground(first); });
            }
            break;
        case BoothStage::readyToStart:
            QTimer::singleShot(0, &model, [&model] { model.confirmReadyToStart(); });
            break;
        default:
            break;
        }
    });
    QObject::connect(&model, &BoothViewModel::isBoothOpenChanged, &model,
                     [&model] { printJsonLine({{QStringLiteral("isBoothOpen"), model.isBoothOpen()}}); });

    const std::shared_ptr<TaskCancellation> liveRefresh = TaskCancellation::make();
    model.pollForRemoteChanges(liveRefresh);
    if (mode) model.start(*mode, false);

    QTimer::singleShot(int(seconds * 1000), &app, [&] {
        liveRefresh->cancel();
        camera.stop();
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    const int status = app.exec();
    TestEnvironment::tearDown();
    return status;
}
