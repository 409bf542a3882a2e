// The modes tab's GIF, boomerang and video pages: their row texts and
// options, the boomerang seconds in tenths, the video's audio switch and
// its intro and outro uploads.

#include "EventModesSettingsTabModel.h"

#include "UI/SettingsForm.h"

#include <cmath>
#include <cstdio>

QString EventModesSettingsTabModel::printfText(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

QString EventModesSettingsTabModel::printfText(const char* format, qint64 value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(value));
    return QString::fromUtf8(text);
}

void EventModesSettingsTabModel::makeMediaRows() {
    using B = ModesSettingsUpdate;
    m_videoIntro = makeClipActions(&B::videoIntroUrl, false);
    m_videoOutro = makeClipActions(&B::videoOutroUrl, false);
    m_slowMoIntro = makeClipActions(&B::slowMoIntroVideoUrl, true);
    m_slowMoOutro = makeClipActions(&B::slowMoOutroVideoUrl, true);
    m_slowMoSoundtrack = makeClipActions(&B::slowMoSoundtrackUrl, true);
    m_segments = new SlowMoSegmentListModel(this);
}

// ---- GIF ----

QString EventModesSettingsTabModel::gifFrameCountText() const {
    return printfText("%lld photos", body().gifFrameCount);
}

QString EventModesSettingsTabModel::gifFrameDelayText() const { return printfText("%lld ms", body().gifFrameDelayMs); }

QString EventModesSettingsTabModel::gifCountdownText() const {
    const qint64 seconds = body().gifCountdownSeconds;
    return seconds == 0 ? tr("None") : secondsText(seconds);
}

QVariantList EventModesSettingsTabModel::gifOutputOptions() {
    return {SettingsOption::entry(QStringLiteral("rect720p"), tr("Rectangle 720p 16:9")),
            SettingsOption::entry(QStringLiteral("rect1080p"), tr("Rectangle 1080p 16:9")),
            SettingsOption::entry(QStringLiteral("rect1080x720"), tr("Rectangle 1080x720 3:2")),
            SettingsOption::entry(QStringLiteral("square720p"), tr("Square 720p 1:1")),
            SettingsOption::entry(QStringLiteral("square1080p"), tr("Square 1080p 1:1"))};
}

QVariantList EventModesSettingsTabModel::playbackSpeedOptions() {
    return {SettingsOption::entry(QStringLiteral("slow"), tr("Slow")),
            SettingsOption::entry(QStringLiteral("medium"), tr("Medium")),
            SettingsOption::entry(QStringLiteral("fast"), tr("Fast"))};
}

// ---- boomerang ----

QString EventModesSettingsTabModel::boomerangSecondsText() const {
    return printfText("%.1f sec", body().boomerangRecordingSeconds);
}

void EventModesSettingsTabModel::setBoomerangSeconds(double seconds) {
    // The slider's 2.5 + k × 0.1 carries binary noise (3.9000000000000004);
    // whole tenths divided by ten are the numbers the operator sees.
    if (!std::isfinite(seconds)) return;
    const double tenths = std::round(seconds * 10);
    editBody([&](ModesSettingsUpdate& b) { b.boomerangRecordingSeconds = tenths / 10; });
}

// ---- video ----

QVariantList EventModesSettingsTabModel::videoOutputOptions() {
    return {SettingsOption::entry(QStringLiteral("rect720p"), tr("Rectangle 720p 16:9")),
            SettingsOption::entry(QStringLiteral("rect1080p"), tr("Rectangle 1080p 16:9")),
            SettingsOption::entry(QStringLiteral("square720p"), tr("Square 720p 1:1")),
            SettingsOption::entry(QStringLiteral("square1080p"), tr("Square 1080p 1:1"))};
}

QVariantList EventModesSettingsTabModel::recordAudioOptions() {
    return {SettingsOption::entry(QStringLiteral("on"), tr("On")), SettingsOption::entry(QStringLiteral("off"), tr("Off"))};
}

QString EventModesSettingsTabModel::videoRecordAudio() const {
    return body().videoRecordAudio ? QStringLiteral("on") : QStringLiteral("off");
}

void EventModesSettingsTabModel::setVideoRecordAudio(const QString& value) {
    editBody([&](ModesSettingsUpdate& b) { b.videoRecordAudio = value == QLatin1String("on"); });
}

QString EventModesSettingsTabModel::videoQualityText() const {
    return printfText("%lld mbps", body().videoQualityMbps);
}
