#include "ModesSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

namespace {

QJsonArray timelineClipsJson(const QList<RemoteSlowMoTimelineClip>& clips) {
    QJsonArray array;
    for (const RemoteSlowMoTimelineClip& clip : clips)
        array.append(Json::Writer()
                         .set(QStringLiteral("durationSeconds"), SettingsFieldValue::finite(clip.durationSeconds))
                         .set(QStringLiteral("speed"), SettingsFieldValue::finite(clip.speed))
                         .object());
    return array;
}

}  // namespace

ModesSettingsUpdate ModesSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    ModesSettingsUpdate b;
    b.captureModes = QSet<QString>(remote.captureModes.begin(), remote.captureModes.end());
    b.boomerangRecordingSeconds = remote.boomerangRecordingSeconds;
    b.slowMoRecordingSeconds = remote.slowMoRecordingSeconds;
    b.slowMoTimelineClips = remote.slowMoTimelineClips;
    b.slowMoSoundtrackUrl = remote.slowMoSoundtrackUrl;
    return b;
}

QJsonObject ModesSettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("captureModes"), SettingsFieldValue::sortedList(captureModes))
        .set(QStringLiteral("boomerangRecordingSeconds"), SettingsFieldValue::finite(boomerangRecordingSeconds))
        .set(QStringLiteral("slowMoRecordingSeconds"), SettingsFieldValue::finite(slowMoRecordingSeconds))
        .set(QStringLiteral("slowMoTimelineClips"), timelineClipsJson(slowMoTimelineClips))
        .set(QStringLiteral("slowMoSoundtrackUrl"), slowMoSoundtrackUrl)
        .object();
}

const SettingsBodyFields<ModesSettingsUpdate>& ModesSettingsUpdate::fields() {
    using B = ModesSettingsUpdate;
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("captureModes"), &B::captureModes)
        .add(QStringLiteral("boomerangRecordingSeconds"), &B::boomerangRecordingSeconds)
        .add(QStringLiteral("slowMoRecordingSeconds"), &B::slowMoRecordingSeconds)
        .add(QStringLiteral("slowMoSoundtrackUrl"), &B::slowMoSoundtrackUrl)
        .add(QStringLiteral("selectedTemplates"), &B::selectedTemplates);
    return table;
}
