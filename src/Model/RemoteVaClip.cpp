/*
 * Converts a clip from and to JSON and picks the clip to play from a list. Both encoders go
 * through one member-writing template, so the object and the text hold the same keys.
 */
#include "RemoteVaClip.h"

#include "Core/Json.h"
#include "Core/JsonByteWriter.h"

#include <QRandomGenerator>

RemoteVaClip RemoteVaClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteVaClip c;
    c.id = r.string(QStringLiteral("id"));
    c.videoUrl = r.optString(QStringLiteral("videoUrl"));
    c.audioUrl = r.optString(QStringLiteral("audioUrl"));
    return c;
}

namespace {

// The members in key order (the order the text needs; the object then puts
// each one at its end).
template <typename Out>
Out& writeVaClipMembers(const RemoteVaClip& clip, Out& out) {
    // Byte order of the keys: "audioUrl", "id", "videoUrl". A new member must go in at its sorted
    // place.
    return out.set(QStringLiteral("audioUrl"), clip.audioUrl)
        .set(QStringLiteral("id"), clip.id)
        .set(QStringLiteral("videoUrl"), clip.videoUrl);
}

}  // namespace

QJsonObject RemoteVaClip::toJson() const {
    Json::Writer out;
    return writeVaClipMembers(*this, out).object();
}

void RemoteVaClip::writeJson(Json::ByteWriter& out) const {
    out.beginObject();
    writeVaClipMembers(*this, out).endObject();
}

std::optional<RemoteVaClip> selectVaClip(const QList<RemoteVaClip>& clips, bool randomize,
                                         const QSet<QString>& excludingIds, QRandomGenerator* random) {
    if (clips.isEmpty()) return std::nullopt;
    // The exclusions are not looked at here: a lone clip is returned even when its id is excluded.
    if (!randomize || clips.size() == 1) return clips.first();
    QList<RemoteVaClip> candidates;
    for (const RemoteVaClip& clip : clips) {
        if (!excludingIds.contains(clip.id)) candidates.append(clip);
    }
    if (candidates.isEmpty()) candidates = clips;
    QRandomGenerator* generator = random ? random : QRandomGenerator::global();
    // bounded(n) gives 0 to n - 1, so three candidates draw index 0, 1 or 2; the fallback above
    // keeps n above zero.
    return candidates.at(qsizetype(generator->bounded(quint64(candidates.size()))));
}
