#pragma once

// What the capture tests share: a session model on the scripted DSLR that
// hands out generated shots of one colour each, a recorder of the cues it
// plays, templates with photo slotCount, and a way to run the countdown without
// waiting for it.

#include "BoothModelFixture.h"

#include "Media/ToneGenerator.h"
#include "Model/DeviceSettings.h"
#include "Model/SoundCue.h"

#include <QPainter>

namespace SessionCapture {

// Shot i: a solid colour with a thin black grid, so that its placement in a
// slot can be told by sampling the slot's centre.
inline QColor shotColour(int i) {
    static const QList<QColor> colours{QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 220),
                                       QColor(240, 220, 20), QColor(200, 40, 200)};
    return colours.at(i % colours.size());
}

inline QImage gridShot(int i, QSize size = QSize(640, 480)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(shotColour(i));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Lines between the eighths' centres, none through the middle of the shot.
    for (int x = size.width() / 16; x < size.width(); x += size.width() / 8) painter.drawLine(x, 0, x, size.height());
    for (int y = size.height() / 16; y < size.height(); y += size.height() / 8) painter.drawLine(0, y, size.width(), y);
    return image;
}

// Near enough for colours that went through scaling and JPEG.
inline bool sameColour(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline RemoteTemplateElement slotElement(double x, double y, double w, double h, qint64 index) {
    return RemoteTemplateElement::newPhotoSlot(x, y, w, h, index);
}

// A 600 x 1800 strip of `slotCount` slotCount stacked, optionally printed two up
// (the same strip twice side by side on a 1200 x 1800 page).
inline RemoteTemplate stripTemplate(int slotCount, bool twoUp) {
    RemoteTemplate t;
    t.id = QStringLiteral("strip-%1").arg(slotCount);
    t.name = QStringLiteral("Strip");
    t.width = twoUp ? 1200 : 600;
    t.height = 1800;
    const double h = 1700.0 / slotCount;
    for (int i = 0; i < slotCount; ++i) {
        t.elements.append(slotElement(50, 50 + h * i, 500, h - 50, i));
        if (twoUp) t.elements.append(slotElement(650, 50 + h * i, 500, h - 50, i));
    }
    return t;
}

// The centre of slot `i` of a strip template, in pixels of a drawing at `scale`.
inline QPoint stripSlotCentre(int slotCount, int i, double scale) {
    const double h = 1700.0 / slotCount;
    return QPoint(int((50 + 250) * scale), int((50 + h * i + (h - 50) / 2) * scale));
}

}  // namespace SessionCapture

// Over the plain this->model fixture, or over the one with the stand-in service.
template <typename Base>
class SessionCaptureBase : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped()) return;
        this->settings->setBoothType(QStringLiteral("DSLR"));
        this->settings->setCountdownSeconds(1);
        this->settings->setCountdownSecondsOtherPhotos(1);
        this->settings->setDisplayEachPhotoSeconds(0);
        this->settings->setGifPhotoReviewSeconds(0);
        this->settings->setGlamFilterEnabled(false);
        this->dslr.ready = true;
    }

    BoothViewModel& makeCaptureModel(UploadQueue* uploads = nullptr, APIClient* client = nullptr) {
        this->model.reset();
        this->model = std::make_unique<BoothViewModel>(
            this->settings.get(), this->camera.get(),
            BoothViewModel::Options{.dslr = &this->dslr,
                                    .clock = [this] { return this->clockNow; },
                                    .client = client,
                                    .uploadQueue = uploads,
                                    .playCue = [this](SoundCue cue) { cues << rawValue(cue); },
                                    .recordingTone = [this](bool on) { toneChanges << on; },
                                    .recordingGrace = recordingGrace,
                                    .postProcessingLimit = postProcessingLimit});
        return *this->model;
    }

    // Hands out shots 0..n-1 (colours of `SessionCapture::shotColour`).
    void deliverShots(int n, int firstColour = 0, QSize size = QSize(640, 480)) {
        for (int i = 0; i < n; ++i) this->dslr.photosToDeliver << SessionCapture::gridShot(firstColour + i, size);
    }

    // Ticks the running countdown until a shot is asked for, then waits for
    // the session to leave the shot: the next countdown, a shown shot, or a
    // later stage.
    void tickUntilShot(BoothViewModel& m) {
        const qsizetype before = this->dslr.calls.count(QStringLiteral("capturePhoto"));
        const auto shotAsked = [&] { return this->dslr.calls.count(QStringLiteral("capturePhoto")) > before; };
        const bool asked = waitUntil([&] {
            if (shotAsked()) return true;
            // Without a running countdown (a GIF frame's pause) the shot comes by itself.
            QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
            if (timer && timer->isActive()) fireTimer(timer);
            return false;
        }, 10000);
        ASSERT_TRUE(asked);
    }

    // Starts a session in `mode` and takes every shot, firing each countdown
    // at once, and ends wherever the session goes after the last one.
    void runShots(BoothViewModel& m, CaptureMode mode, int shots) {
        m.start(mode, true);
        ASSERT_EQ(m.stage(), BoothStage::readyToStart);
        m.confirmReadyToStart();
        const bool done = waitUntil([&] {
            if (m.capturedShotsPreview().size() >= shots || m.stage() != BoothStage::countdown) return true;
            QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
            if (timer && timer->isActive()) fireTimer(timer);
            return false;
        }, 20000);
        ASSERT_TRUE(done);
    }

    // Starts a session in `mode` and runs its countdown at once, up to the
    // start of the recording.
    void startRecordingSession(BoothViewModel& m, CaptureMode mode) {
        m.start(mode, true);
        ASSERT_EQ(m.stage(), BoothStage::readyToStart);
        m.confirmReadyToStart();
        const bool recording = waitUntil([&] {
            if (m.stage() != BoothStage::countdown) return true;
            QTimer* timer = BoothViewModelTestAccess::countdownTimer(m);
            if (timer && timer->isActive()) fireTimer(timer);
            return false;
        }, 10000);
        ASSERT_TRUE(recording);
    }

    // On the scripted DSLR: waits for the start sequence, runs the
    // recording timer out at once and waits for the session to settle.
    void runDSLRRecording(BoothViewModel& m) {
        ASSERT_TRUE(waitUntil([&] { return !m.isPreparingToRecord() || m.stage() == BoothStage::welcome; }));
        const bool stopped = waitUntil([&] {
            if (m.isFinalizingRecording() || m.stage() != BoothStage::recordingVideo) return true;
            QTimer* timer = BoothViewModelTestAccess::recordingTimer(m);
            if (timer && timer->isActive()) fireTimer(timer);
            return false;
        }, 10000);
        ASSERT_TRUE(stopped);
        waitForSettledSession(m);
    }

    // Waits until the recording and its processing are over.
    static void waitForSettledSession(BoothViewModel& m) {
        ASSERT_TRUE(waitUntil([&] {
            return m.stage() != BoothStage::recordingVideo && m.stage() != BoothStage::composing;
        }, 120000));
    }

    QStringList cues;
    // Each start (true) and stop (false) of the recording tone.
    QList<bool> toneChanges;
    std::chrono::milliseconds recordingGrace{60000};
    std::chrono::milliseconds postProcessingLimit{180000};
};

using SessionCaptureTest = SessionCaptureBase<BoothModelTest>;
