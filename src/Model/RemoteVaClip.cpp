#include "RemoteVaClip.h"

#include "Core/Json.h"

#include <QRandomGenerator>

RemoteVaClip RemoteVaClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteVaClip c;
    c.id = r.string(QStringLiteral("id"));
    c.videoUrl = r.optString(QStringLiteral("videoUrl"));
    c.audioUrl = r.optString(QStringLiteral("audioUrl"));
    return c;
}

QJsonObject RemoteVaClip::toJson() const {
    // In key order, so each member goes at the object's end.
    return Json::Writer()
        .set(QStringLiteral("audioUrl"), audioUrl)
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("videoUrl"), videoUrl)
        .object();
}

std::optional<RemoteVaClip> selectVaClip(const QList<RemoteVaClip>& clips, bool randomize,
                                         const QSet<QString>& excludingIds, QRandomGenerator* random) {
    if (clips.isEmpty()) return std::nullopt;
    if (!randomize || clips.size() == 1) return clips.first();
    QList<RemoteVaClip> candidates;
    for (const RemoteVaClip& clip : clips) {
        if (!excludingIds.contains(clip.id)) candidates.append(clip);
    }
    if (candidates.isEmpty()) candidates = clips;
    QRandomGenerator* generator = random ? random : QRandomGenerator::global();
    return candidates.at(qsizetype(generator->bounded(quint64(candidates.size()))));
}
