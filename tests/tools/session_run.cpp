// Runs the booth's session model headless, on the demo camera, against a
// booth service, and prints every change of its stage and of whether the
// booth is open as one JSON line:
//   session-run --origin URL --event ID [--email E] [--ca FILE] [--watch S] [--start MODE]
//               [--camera-picture FILE]
//
// The live refresh runs as in the booth (a full fetch, then every 5 s), so a
// change made on the service (say a PATCH of "standbyScreenEnabled") shows up
// here. `--start MODE` starts a session (a capture mode's raw value such as
// "photo", "gif", "slowmo", "boomerang", or "video" for a video message, "ai"
// or "aicards" for an AI photo or AI card in the event's first AI style) and goes
// on to the countdown as a guest would: no survey answers, the first
// background, a tap on the ready screen and on each shot shown between shots
// when the display waits for one. An AI photo is rerolled as often as its
// style allows (each printed as `reroll`) before it is accepted; a failed AI
// step prints its sentence (`aiGenerationError`) and the tool ends. Every session then runs to
// "Done": the capture accepted, the original kept, no stickers, empty survey
// answers; once its uploads have ended, every record it queued is printed
// (`queued`), then the captures the service lists for the session
// (`listed`), and the tool ends.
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
#include "Model/EventReportBodies.h"
#include "Model/RemoteEventsResponse.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"
#include "Core/UuidText.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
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

// Waits for the session's uploads to end, prints what was queued and what
// the service lists for the session, then taps "Done" and ends the run.
void sessionRunReportAndFinish(BoothViewModel& model) {
    const QString sessionID = model.currentSessionID();
    const auto sessionItems = [sessionID] {
        QList<BoothMedia> items;
        for (const BoothMedia& item : UploadQueue::shared().items())
            if (item.sessionID == sessionID) items << item;
        return items;
    };
    const auto settled = [sessionItems] {
        for (const BoothMedia& item : sessionItems())
            if (item.status == BoothMedia::Status::pending || item.status == BoothMedia::Status::uploading) return false;
        return true;
    };
    auto* poll = new QTimer(&model);
    poll->setInterval(200);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &model, [&model, poll, waited, sessionItems, settled, sessionID] {
        if (!settled() && ++*waited < 300) return;
        poll->deleteLater();
        for (const BoothMedia& item : sessionItems()) {
            printJsonLine({{QStringLiteral("queued"),
                            QJsonObject{{QStringLiteral("id"), uuidText(item.id)},
                                        {QStringLiteral("mediaType"), item.mediaType},
                                        {QStringLiteral("fileExtension"), item.fileExtension},
                                        {QStringLiteral("isOriginal"), item.isOriginal},
                                        {QStringLiteral("isBoomerang"), item.isBoomerang},
                                        {QStringLiteral("sessionId"), item.sessionID},
                                        {QStringLiteral("status"), BoothMedia::rawValue(item.status)}}}});
        }
        const std::optional<QString> token = KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
        const std::optional<QString> eventID = model.settings()->eventServerID();
        if (token && eventID) {
            try {
                const QJsonObject listed = awaitTask(APIClient::shared().request<QJsonObject>(
                    QStringLiteral("device/events/") + PathSegment::encode(*eventID) + QStringLiteral("/media"),
                    QStringLiteral("GET"), std::nullopt, std::nullopt, *token));
                for (const QJsonValue& capture : listed.value(QStringLiteral("media")).toArray()) {
                    const QJsonObject object = capture.toObject();
                    if (object.value(QStringLiteral("sessionId")).toString() != sessionID) continue;
                    printJsonLine({{QStringLiteral("listed"), object}});
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "session-run: the media list could not be read: %s\n", error.what());
            }
        }
        model.finishAndReturnToWelcome();
        QTimer::singleShot(200, QCoreApplication::instance(), &QCoreApplication::quit);
    });
    poll->start();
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
    const QCommandLineOption picture(QStringLiteral("camera-picture"),
                                     QStringLiteral("Show this JPEG or PNG on the demo camera instead of the bars."),
                                     QStringLiteral("file"));
    parser.addOptions({origin, event, email, ca, watch, start, picture});
    parser.process(app);
    if (!parser.isSet(origin) || !parser.isSet(event)) parser.showHelp(2);

    bool secondsValid = false;
    const double seconds = parser.value(watch).toDouble(&secondsValid);
    if (!secondsValid || seconds <= 0 || seconds > 24 * 3600) fail(QStringLiteral("--watch takes 1 to 86400 seconds"));
    std::optional<CaptureMode> mode;
    const QString startName = parser.value(start);
    const bool aiStart = startName == QLatin1String("ai") || startName == QLatin1String("aicards");
    if (parser.isSet(start) && !aiStart) {
        mode = startName == QLatin1String("video") ? std::optional<CaptureMode>(CaptureMode::video)
                                                   : fromRaw<CaptureMode>(startName);
        if (!mode) fail(QStringLiteral("unknown capture mode \"%1\"").arg(startName));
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

    std::optional<CameraDevice> demoCamera = CameraDeviceMonitor::demoVideoDevice();
    if (parser.isSet(picture)) {
        demoCamera = CameraDeviceMonitor::demoPictureDevice(parser.value(picture));
        if (!demoCamera) fail(QStringLiteral("the camera picture cannot be shown: ") + parser.value(picture));
    }
    CameraController camera(std::make_shared<FixedCameraDeviceMonitor>(QList<CameraDevice>{*demoCamera},
                                                                       CameraDeviceMonitor::demoAudioDevice()));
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
        case BoothStage::review:
            QTimer::singleShot(0, &model, [&model] {
                if (model.canRerollAiPhoto()) {
                    printJsonLine({{QStringLiteral("reroll"), model.aiRerollsUsed() + 1}});
                    model.rerollAiPhoto();
                    return;
                }
                model.acceptPhoto();
            });
            break;
        case BoothStage::chooseFilter:
            QTimer::singleShot(0, &model, [&model] { model.keepOriginalPhoto(); });
            break;
        case BoothStage::addStickers:
            QTimer::singleShot(0, &model, [&model] { model.finishStickers(); });
            break;
        case BoothStage::postCaptureSurvey:
            QTimer::singleShot(0, &model, [&model] { model.submitPostCaptureSurvey({}); });
            break;
        case BoothStage::sharingSurvey:
            QTimer::singleShot(0, &model, [&model] { model.continuePastSharingSurvey({}); });
            break;
        case BoothStage::share:
            QTimer::singleShot(0, &model, [&model] { sessionRunReportAndFinish(model); });
            break;
        default:
            break;
        }
    });
    // Between shots the shot just taken stays up until the guest taps it or
    // the digital host's after-shot clip has played; a timed display goes on
    // by itself. Here the guest taps at once.
    QObject::connect(&model, &BoothViewModel::justCapturedPreviewChanged, &model, [&model, &settings] {
        if (!model.justCapturedPreview() || model.stage() != BoothStage::countdown) return;
        const bool waitsForGuest = settings.roamingPhotographerMode() || settings.tapToContinueBetweenPhotos() ||
                                   (settings.virtualAttendantEnabled() && !settings.vaAfterCaptureClips().isEmpty());
        if (!waitsForGuest) return;
        printJsonLine({{QStringLiteral("shotDisplay"), QStringLiteral("tap")}});
        QTimer::singleShot(0, &model, [&model] {
            if (model.justCapturedPreview() && model.stage() == BoothStage::countdown) model.continueAfterShotDisplay();
        });
    });
    QObject::connect(&model, &BoothViewModel::aiGenerationErrorChanged, &model, [&model, &app] {
        if (!model.aiGenerationError()) return;
        printJsonLine({{QStringLiteral("aiGenerationError"), *model.aiGenerationError()}});
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    QObject::connect(&model, &BoothViewModel::isBoothOpenChanged, &model,
                     [&model] { printJsonLine({{QStringLiteral("isBoothOpen"), model.isBoothOpen()}}); });

    const std::shared_ptr<TaskCancellation> liveRefresh = TaskCancellation::make();
    model.pollForRemoteChanges(liveRefresh);
    if (mode) model.start(*mode, false);
    if (aiStart) {
        if (settings.remoteAiPrompts().isEmpty()) fail(QStringLiteral("the event has no AI styles"));
        const RemoteAiPrompt prompt = settings.remoteAiPrompts().first();
        if (startName == QLatin1String("aicards")) model.startAiCardsCapture(prompt);
        else model.startAiCapture(prompt);
    }

    QTimer::singleShot(int(seconds * 1000), &app, [&] {
        liveRefresh->cancel();
        camera.stop();
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    const int status = app.exec();
    TestEnvironment::tearDown();
    return status;
}
