// Runs the booth's session model headless, on the demo camera, against a
// booth service, and prints every change of its stage and of whether the
// booth is open as one JSON line:
//   session-run --origin URL --event ID [--email E] [--ca FILE] [--watch S] [--start MODE[,MODE…]]
//               [--sessions N] [--ptpip HOST:PORT] [--screens] [--camera-picture FILE]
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
// (`listed`).
//
// `--sessions N` (1 by default) runs N such sessions one after another in the
// same session model on the same camera, as a booth runs one guest after
// another; several modes (`--start photo,gif,boomerang`) take turns. Once a
// session is back on the start screen and its uploads have ended, one line
// `{"session": k, "stageMs": {...}, "rssKiB": …, "peakRssKiB": …,
// "descriptors": …, "threads": …, "pooledKiB": …, "heapKiB": …}` gives the
// time spent in each stage, the resident memory now and at its peak during the
// session, the process's open descriptors and threads, the free pixel blocks
// the image buffer pool keeps for reuse, and the bytes the C library's heap
// has handed out and not had back (a leak grows this; fragmentation grows
// only the resident memory). The tool ends after the last one (or when
// `--watch` runs out). `--ptpip HOST:PORT` is the tethered camera of a DSLR
// event (the PTP camera simulator's address, say). `--screens` shows the
// booth's own root view in a 1600 x 1000 window (offscreen unless
// QT_QPA_PLATFORM says otherwise) and runs the sessions on the session
// controller it makes, so every guest screen is built and drawn as in the
// application.
//
// The password is read from SESSION_RUN_PASSWORD (or BOOTH_DEMO_PASSWORD);
// without one, the device token already in the keyring is used. The token is
// kept in the keyring as the app keeps it, so run the tool inside a private
// D-Bus session with an unlocked keyring, as scripts/test does. Files go to a
// private home folder, never the user's own.

#include "AwaitTask.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Booth/BoothStage.h"
#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Core/PathSegment.h"
#include "Core/ProcessHeap.h"
#include "Core/TaskCancellation.h"
#include "Core/UserDefaults.h"
#include "Media/BoothSettingsWorkers.h"
#include "Media/ImageBufferPool.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <functional>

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

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; 0 when unreadable.
qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// What the C library's heap has handed out and not had back, in KiB: its
// blocks in use in every heap and those mapped on their own.
qint64 heapInUseKiB() {
    const struct mallinfo2 heap = mallinfo2();
    return qint64((heap.uordblks + heap.hblkhd) / 1024);
}

// The entries of a folder of /proc/self ("fd", "task").
qint64 procEntries(const QString& folder) {
    return QDir(QStringLiteral("/proc/self/") + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

// Sets the peak resident size back to the current one.
void resetPeakResidentSize() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Waits for the session's uploads to end, prints what was queued and what
// the service lists for the session, then taps "Done" and calls `done`.
void sessionRunReportAndFinish(BoothViewModel& model, const std::function<void()>& done) {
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
    QObject::connect(poll, &QTimer::timeout, &model, [&model, poll, waited, sessionItems, settled, sessionID, done] {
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
        done();
    });
    poll->start();
}

}  // namespace

int main(int argc, char* argv[]) {
    ProcessHeap::limitHeaps();   // as the app's main() does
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
    const QCommandLineOption sessions(QStringLiteral("sessions"),
                                      QStringLiteral("Sessions to run one after another (default 1)."),
                                      QStringLiteral("count"), QStringLiteral("1"));
    const QCommandLineOption ptpip(QStringLiteral("ptpip"),
                                   QStringLiteral("The tethered camera on PTP/IP of a DSLR event."),
                                   QStringLiteral("host:port"));
    const QCommandLineOption screens(QStringLiteral("screens"),
                                     QStringLiteral("Show the booth's own screens in a window while the sessions run."));
    parser.addOptions({origin, event, email, ca, watch, start, sessions, ptpip, screens, picture});
    parser.process(app);
    if (!parser.isSet(origin) || !parser.isSet(event)) parser.showHelp(2);

    bool secondsValid = false;
    const double seconds = parser.value(watch).toDouble(&secondsValid);
    if (!secondsValid || seconds <= 0 || seconds > 24 * 3600) fail(QStringLiteral("--watch takes 1 to 86400 seconds"));
    bool countValid = false;
    const int sessionCount = parser.value(sessions).toInt(&countValid);
    if (!countValid || sessionCount < 1 || sessionCount > 100000) fail(QStringLiteral("--sessions takes 1 to 100000"));
    // The modes the sessions take in turn: a capture mode, "video", "ai" or "aicards".
    const QStringList startNames = parser.isSet(start) ? parser.value(start).split(QLatin1Char(','), Qt::SkipEmptyParts)
                                                       : QStringList();
    const auto isAiStart = [](const QString& name) {
        return name == QLatin1String("ai") || name == QLatin1String("aicards");
    };
    const auto captureMode = [](const QString& name) {
        return name == QLatin1String("video") ? std::optional<CaptureMode>(CaptureMode::video) : fromRaw<CaptureMode>(name);
    };
    for (const QString& name : startNames)
        if (!isAiStart(name) && !captureMode(name)) fail(QStringLiteral("unknown capture mode \"%1\"").arg(name));

    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), parser.value(origin));
    if (parser.isSet(ca)) {
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), QFileInfo(parser.value(ca)).absoluteFilePath());
    }
    if (parser.isSet(ptpip)) UserDefaults::standard().setValue(QStringLiteral("dslrPtpIpAddresses"), parser.value(ptpip));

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
    // With --screens the booth's own root view shows every stage and owns
    // the session controller (on the booth's own camera controller), as in
    // the application; otherwise a bare session controller runs.
    std::unique_ptr<BoothViewModel> bareModel;
    std::unique_ptr<QmlViewLoader> screensView;
    BoothViewModel* shown = nullptr;
    if (parser.isSet(screens)) {
        screensView = std::make_unique<QmlViewLoader>();
        QString error;
        if (!screensView->load(QStringLiteral("RootView"),
                               {{QStringLiteral("settings"), QVariant::fromValue<QObject*>(&settings)}}, 1600, 1000,
                               &error))
            fail(QStringLiteral("the booth's screens cannot be shown: ") + error);
        shown = qobject_cast<BoothViewModel*>(screensView->object()->property("viewModel").value<QObject*>());
        if (!shown) fail(QStringLiteral("the booth's screens made no session controller"));
    } else {
        bareModel = std::make_unique<BoothViewModel>(&settings, &camera);
        shown = bareModel.get();
    }
    BoothViewModel& model = *shown;
    model.setMotionAutoStartAllowed(true);

    printJsonLine({{QStringLiteral("event"), remote->id},
                   {QStringLiteral("stage"), BoothStageType::name(model.stage())},
                   {QStringLiteral("isBoothOpen"), model.isBoothOpen()}});

    // The sessions in turn: the time spent in each stage of the one in
    // progress, and what the process holds once it is done.
    int sessionsStarted = 0;
    QJsonObject stageMs;
    QElapsedTimer inStage;
    QString stageName = BoothStageType::name(model.stage());
    inStage.start();
    const auto noteStage = [&] {
        stageMs.insert(stageName, stageMs.value(stageName).toDouble() + double(inStage.nsecsElapsed()) / 1e6);
        stageName = BoothStageType::name(model.stage());
        inStage.restart();
    };
    const auto startSession = [&] {
        const QString name = startNames.value(sessionsStarted % std::max<qsizetype>(startNames.size(), 1));
        ++sessionsStarted;
        stageMs = {};
        inStage.restart();
        resetPeakResidentSize();
        if (!isAiStart(name)) {
            model.start(*captureMode(name), false);
            return;
        }
        if (settings.remoteAiPrompts().isEmpty()) fail(QStringLiteral("the event has no AI styles"));
        const RemoteAiPrompt prompt = settings.remoteAiPrompts().first();
        if (name == QLatin1String("aicards")) model.startAiCardsCapture(prompt);
        else model.startAiCapture(prompt);
    };
    // After "Done": once deferred deletions have run and the booth has given
    // the session's freed memory back (1.5 s on the start screen), the
    // session's line; then the next session, or the end.
    const std::function<void()> sessionDone = [&] {
        QTimer::singleShot(2000, &model, [&] {
            noteStage();
            printJsonLine({{QStringLiteral("session"), sessionsStarted},
                           {QStringLiteral("stageMs"), stageMs},
                           {QStringLiteral("rssKiB"), statusKiB("VmRSS:")},
                           {QStringLiteral("peakRssKiB"), statusKiB("VmHWM:")},
                           {QStringLiteral("descriptors"), procEntries(QStringLiteral("fd"))},
                           {QStringLiteral("threads"), procEntries(QStringLiteral("task"))},
                           {QStringLiteral("pooledKiB"), qint64(ImageBufferPool::keptBytes() / 1024)},
                           {QStringLiteral("heapKiB"), heapInUseKiB()}});
            if (sessionsStarted < sessionCount) startSession();
            else QTimer::singleShot(200, QCoreApplication::instance(), &QCoreApplication::quit);
        });
    };

    // A guest who answers nothing, takes the first background and taps the
    // ready screen; each on the next turn, as a screen would.
    QObject::connect(&model, &BoothViewModel::stageChanged, &model, [&model, &settings, &noteStage, &sessionDone,
                                                                    &stageName] {
        const QString left = stageName;
        noteStage();
        printJsonLine({{QStringLiteral("stage"), BoothStageType::name(model.stage())}});
        // A session the booth gave up on (a capture that failed, say) ends
        // here; the next one starts as after "Done".
        if (model.stage() == BoothStage::welcome && left != BoothStageType::name(BoothStage::share) &&
            left != BoothStageType::name(BoothStage::welcome)) {
            printJsonLine({{QStringLiteral("abandoned"), left}});
            sessionDone();
        }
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
            QTimer::singleShot(0, &model, [&model, &sessionDone] { sessionRunReportAndFinish(model, sessionDone); });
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
    if (!screensView) model.pollForRemoteChanges(liveRefresh);
    if (!startNames.isEmpty()) startSession();

    QTimer::singleShot(int(seconds * 1000), &app, [&] {
        liveRefresh->cancel();
        camera.stop();
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    const int status = app.exec();
    TestEnvironment::tearDown();
    return status;
}
