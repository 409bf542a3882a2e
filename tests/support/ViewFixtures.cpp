#include "ViewFixtures.h"

#include "BoothViewModelTestAccess.h"
#include "TestClips.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Guest/WelcomeScreenEditorModel.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"
#include "Platform/CameraDeviceMonitor.h"
#include "Service/EventStore.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

ViewFixture::ViewFixture() = default;

ViewFixture::~ViewFixture() {
    screenModel.reset();
    viewModel.reset();
    camera.reset();
    settings.reset();
}

namespace ViewFixtures {

namespace {

using Builder = std::function<bool(ViewFixture&)>;

struct Entry {
    const char* name;
    const char* view;
    const char* description;
    Builder build;
    bool loadTestDefault = false;
};

// A stand-in shot: a warm gradient with a frame and a disc, 1600 × 1200.
QImage fixtureShot() {
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor(0xE8, 0x9F, 0x71));
    gradient.setColorAt(1, QColor(0x3D, 0x5A, 0x80));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 24));
    painter.drawRect(image.rect().adjusted(60, 60, -60, -60));
    painter.setBrush(QColor(0xF4, 0xD3, 0x5E));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(800, 600), 260, 260);
    return image;
}

// The welcome screen editor on a stored event "Summer Gala" with four capture
// modes, `element` selected; `serverID` makes it an event of the web service.
// The store (in the test's private defaults) holds the editor's model.
void makeWelcomeEditor(ViewFixture& f, const QString& element, std::optional<QString> serverID) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.startTitle = QStringLiteral("Summer Gala 2026");
    event.startSubtitle = QStringLiteral("Tap a mode to start");
    event.captureModes = {CaptureMode::video, CaptureMode::photo, CaptureMode::boomerang, CaptureMode::gif};
    event.backgroundStartColorHex = QStringLiteral("#FF7E5F");
    event.backgroundEndColorHex = QStringLiteral("#3D0C02");
    event.titleFont = BrandFont::serif;
    event.serverID = std::move(serverID);
    store->update(event);
    auto* model = new WelcomeScreenEditorModel(store.get(), event.id, store.get());
    model->select(element);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
}

void makeSession(ViewFixture& f, CaptureMode mode, BoothStage stage) {
    BoothViewModelTestAccess::setActiveCaptureMode(*f.viewModel, mode);
    f.viewModel->setStage(stage);
}

// Serves a clip (and its separate sound when asked) for the digital host.
bool serveClips(ViewFixture& f, const TestClips::VideoSpec& spec, bool separateAudio) {
    f.files = std::make_unique<QTemporaryDir>();
    f.clips = std::make_unique<ClipServer>();
    const QString video = QDir(f.files->path()).filePath(QStringLiteral("host.mp4"));
    if (!TestClips::makeVideo(video, spec) || !f.clips->addFile(video, "video/mp4")) return false;
    if (separateAudio) {
        const QString audio = QDir(f.files->path()).filePath(QStringLiteral("host.m4a"));
        if (!TestClips::makeAudio(audio, spec.seconds) || !f.clips->addFile(audio, "audio/mp4")) return false;
    }
    return true;
}

RemoteVaClip servedClip(const ViewFixture& f, const QString& id, bool separateAudio) {
    RemoteVaClip clip{id, f.clips->url(QStringLiteral("host.mp4")), std::nullopt};
    if (separateAudio) clip.audioUrl = f.clips->url(QStringLiteral("host.m4a"));
    return clip;
}

TestClips::VideoSpec hostClipSpec(double seconds) {
    TestClips::VideoSpec spec;
    spec.seconds = seconds;
    spec.size = QSize(1280, 720);
    spec.pattern = QStringLiteral("pinwheel");
    return spec;
}

const QList<Entry>& entries() {
    static const QList<Entry> table = {
        {"ready-tap", "ReadyToStartOverlay", "the tap gate of a first take", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }, true},
        {"ready-hands-free", "ReadyToStartOverlay", "the hands-free gate", [](ViewFixture& f) {
             f.settings->setHandsFreeModeEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }},
        {"ready-reshoot", "ReadyToStartOverlay", "the tap gate re-taking shot 1 of a four-shot session",
         [](ViewFixture& f) {
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             f.viewModel->setIsReshoot(true);
             f.viewModel->setReshootTargetIndex(0);
             return true;
         }},
        {"composing-photo", "ComposingView", "composing a photo session", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::composing);
             return true;
         }, true},
        {"composing-gif", "ComposingView", "composing a GIF", [](ViewFixture& f) {
             makeSession(f, CaptureMode::gif, BoothStage::composing);
             return true;
         }},
        {"composing-video", "ComposingView", "composing a boomerang (every video mode)", [](ViewFixture& f) {
             makeSession(f, CaptureMode::boomerang, BoothStage::composing);
             return true;
         }},
        {"composing-ai-card", "ComposingView", "composing an AI card", [](ViewFixture& f) {
             makeSession(f, CaptureMode::aiCards, BoothStage::composing);
             return true;
         }},
        {"composing-host", "ComposingView", "composing a photo with the digital host's processing clip (Xvfb)",
         [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(3), false)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaProcessingClips({servedClip(f, QStringLiteral("processing"), false)});
             makeSession(f, CaptureMode::photo, BoothStage::composing);
             return true;
         }},
        {"ai-progress", "AiGeneratingView", "the AI photo being made", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::generatingAiPhoto);
             return true;
         }},
        {"ai-failure", "AiGeneratingView", "the AI photo failed with the service's message", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::generatingAiPhoto);
             BoothViewModelTestAccess::setCapturedShots(*f.viewModel, {fixtureShot()});
             f.viewModel->setAiGenerationError(
                 QStringLiteral("The AI studio is busy right now. Please try again in a minute."));
             return true;
         }, true},
        {"va-start-screen", "VirtualAttendantStartScreenOverlay", "the digital host's start screen (Xvfb)",
         [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(3), false)) return false;
             f.properties.insert(QStringLiteral("videoURL"), QUrl(f.clips->url(QStringLiteral("host.mp4"))));
             makeSession(f, CaptureMode::photo, BoothStage::attractScreen);
             return true;
         }},
        {"share-photo", "ShareView", "the share screen of a photo session (a portrait photo)", [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::photo, BoothStage::share);
             QImage portrait = fixtureShot().transformed(QTransform().rotate(90));
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(portrait), QDateTime::currentDateTimeUtc()));
             return true;
         }, true},
        {"share-gif", "ShareView", "the share screen with the session's GIF variant on show", [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::photo, BoothStage::share);
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             f.viewModel->setGifVariant(CapturedMedia(MediaKind::gif(QByteArray(), fixtureShot().scaled(800, 800)),
                                                      QDateTime::currentDateTimeUtc()));
             f.properties.insert(QStringLiteral("showGif"), true);
             return true;
         }},
        {"share-boomerang", "ShareView", "the share screen of a boomerang (its still; clips play under Xvfb)",
         [](ViewFixture& f) {
             f.settings->setEventServerID(QStringLiteral("demo-ipad"));
             makeSession(f, CaptureMode::boomerang, BoothStage::share);
             f.files = std::make_unique<QTemporaryDir>();
             f.viewModel->setCapturedMedia(CapturedMedia(
                 MediaKind::video(QUrl::fromLocalFile(f.files->filePath("boomerang.mov")),
                                  fixtureShot().scaled(1080, 1920, Qt::IgnoreAspectRatio)),
                 QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"preview-photo", "MediaPreviewOverlay", "the gallery's preview of a photo taken on this device",
         [](ViewFixture& f) {
             f.files = std::make_unique<QTemporaryDir>();
             const QString path = f.files->filePath("capture.jpg");
             if (!fixtureShot().save(path, "JPEG")) return false;
             EventMedia item;
             item.id = QStringLiteral("fixture-photo");
             item.mediaType = QStringLiteral("photo");
             item.url = QUrl::fromLocalFile(path).toString();
             item.localFileURL = QUrl::fromLocalFile(path);
             auto model = std::make_unique<MediaPreviewOverlayModel>(item, f.settings.get(), std::nullopt,
                                                                     MediaPreviewOverlayModel::Dependencies());
             f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
             f.screenModel = std::move(model);
             return true;
         }},
        {"va-before-countdown", "VirtualAttendantBeforeCountdownOverlay",
         "the digital host's clip before the countdown, with its own sound track (Xvfb)", [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(10), true)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaBeforeCountdownClips({servedClip(f, QStringLiteral("before"), true)});
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             return true;
         }},
        {"va-before-countdown-reshoot", "VirtualAttendantBeforeCountdownOverlay",
         "the digital host's clip before a reshoot's countdown, no clip to play", [](ViewFixture& f) {
             f.settings->setVirtualAttendantEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::readyToStart);
             f.viewModel->setIsReshoot(true);
             return true;
         }, true},
        {"va-after-shot", "VirtualAttendantAfterShotOverlay",
         "the shot just taken (2 s), then the digital host's after-shot clip (Xvfb; --wait 3000 for the clip)",
         [](ViewFixture& f) {
             if (!serveClips(f, hostClipSpec(10), false)) return false;
             f.settings->setVirtualAttendantEnabled(true);
             f.settings->setVaAfterCaptureClips({servedClip(f, QStringLiteral("after"), false)});
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             f.viewModel->setJustCapturedPreview(fixtureShot());
             return true;
         }},
        {"va-after-shot-photo", "VirtualAttendantAfterShotOverlay", "the shot just taken, no clip to follow",
         [](ViewFixture& f) {
             f.settings->setVirtualAttendantEnabled(true);
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             f.viewModel->setJustCapturedPreview(fixtureShot());
             return true;
         }, true},
        {"review-portrait", "ReviewView", "a photo session of three shots under review, portrait, strip shown",
         [](ViewFixture& f) {
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::review);
             f.viewModel->setCapturedShotsPreview({fixtureShot(), fixtureShot(), fixtureShot()});
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }, true},
        {"review-landscape-gif", "ReviewView", "a GIF under review, landscape, with its badge", [](ViewFixture& f) {
             f.settings->setScreenOrientation(QStringLiteral("landscape"));
             makeSession(f, CaptureMode::gif, BoothStage::review);
             f.viewModel->setCapturedMedia(
                 CapturedMedia(MediaKind::gif(QByteArray("GIF89a"), fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"review-ai", "ReviewView", "an AI photo under review with another version on offer", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::review);
             RemoteAiPrompt prompt;
             prompt.id = QStringLiteral("prompt-1");
             prompt.guestWaitMode = QStringLiteral("wait");
             f.viewModel->setSelectedAiPrompt(prompt);
             f.viewModel->setIsAiCapture(true);
             f.viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(fixtureShot()), QDateTime::currentDateTimeUtc()));
             return true;
         }},
        {"capture-countdown", "CaptureOverlay", "the countdown of shot 2 of four, one shot taken", [](ViewFixture& f) {
             f.settings->setPhotoLayout(PhotoLayoutID::grid2x2);
             makeSession(f, CaptureMode::photo, BoothStage::countdown);
             f.viewModel->setCountdownValue(3);
             f.viewModel->setCurrentShotNumber(2);
             f.viewModel->setCapturedShotsPreview({fixtureShot()});
             return true;
         }, true},
        {"capture-processing", "CaptureOverlay", "a shot being processed, a GIF of four frames", [](ViewFixture& f) {
             f.settings->setGifFrameCount(4);
             makeSession(f, CaptureMode::gif, BoothStage::countdown);
             f.viewModel->setIsProcessingShot(true);
             return true;
         }},
        {"recording", "RecordingOverlay", "a 10-second recording with 7 seconds left", [](ViewFixture& f) {
             makeSession(f, CaptureMode::video, BoothStage::recordingVideo);
             f.viewModel->setRecordingSecondsRemaining(10);
             return true;
         }, true},
        {"recording-ready", "RecordingOverlay", "a DSLR about to record", [](ViewFixture& f) {
             makeSession(f, CaptureMode::video, BoothStage::recordingVideo);
             f.viewModel->setRecordingSecondsRemaining(8);
             f.viewModel->setIsPreparingToRecord(true);
             return true;
         }},
        {"welcome-editor", "WelcomeScreenEditorView",
         "the welcome screen editor on a device event, title selected, the Sunset preset", [](ViewFixture& f) {
             makeWelcomeEditor(f, QStringLiteral("title"), std::nullopt);
             return true;
         }, true},
        {"welcome-editor-managed", "WelcomeScreenEditorView",
         "the welcome screen editor on an event of the web dashboard (read-only), background selected",
         [](ViewFixture& f) {
             makeWelcomeEditor(f, QStringLiteral("background"), QStringLiteral("evt_demo"));
             return true;
         }},
        {"preparing-camera", "PreparingCameraOverlay", "the webcam starting", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::preparingCamera);
             return true;
         }, true},
        {"preparing-camera-failure", "PreparingCameraOverlay", "the webcam failed to start", [](ViewFixture& f) {
             makeSession(f, CaptureMode::photo, BoothStage::preparingCamera);
             f.camera->setErrorMessage(QStringLiteral("No camera available"));
             return true;
         }},
    };
    return table;
}

}  // namespace

QStringList descriptions() {
    QStringList out;
    for (const Entry& entry : entries())
        out << QStringLiteral("%1 (%2): %3").arg(QLatin1String(entry.name), QLatin1String(entry.view),
                                                 QLatin1String(entry.description));
    return out;
}

std::unique_ptr<ViewFixture> make(const QString& name) {
    for (const Entry& entry : entries()) {
        if (name != QLatin1String(entry.name)) continue;
        auto fixture = std::make_unique<ViewFixture>();
        fixture->view = QString::fromLatin1(entry.view);
        fixture->settings = std::make_unique<BoothSettings>();
        fixture->camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(
            QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice()}, CameraDeviceMonitor::demoAudioDevice()));
        fixture->viewModel = std::make_unique<BoothViewModel>(fixture->settings.get(), fixture->camera.get());
        if (!entry.build(*fixture)) return nullptr;
        // A view built on a model of its own gets that, not the session.
        if (!fixture->screenModel)
            fixture->properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(fixture->viewModel.get()));
        return fixture;
    }
    return nullptr;
}

QString defaultFor(const QString& view) {
    for (const Entry& entry : entries())
        if (entry.loadTestDefault && view == QLatin1String(entry.view)) return QString::fromLatin1(entry.name);
    return {};
}

}  // namespace ViewFixtures
