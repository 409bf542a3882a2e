#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QRandomGenerator;
namespace Json {
class ByteWriter;
}

// One clip of the digital host. Only `id` is required; a clip without media
// encodes as an object holding `id` alone.
struct RemoteVaClip {
    QString id;
    std::optional<QString> videoUrl;
    std::optional<QString> audioUrl;

    static RemoteVaClip fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The same object as compact JSON text.
    void writeJson(Json::ByteWriter& out) const;
    bool operator==(const RemoteVaClip&) const = default;
};

// The clip of a list a digital-host slot plays next: nothing for an empty
// list; with `randomize` and more than one clip, a clip drawn uniformly from
// those whose id is not in `excludingIds` (from the whole list when every
// clip is excluded); otherwise the first clip. `random` null means the
// system's generator.
std::optional<RemoteVaClip> selectVaClip(const QList<RemoteVaClip>& clips, bool randomize,
                                         const QSet<QString>& excludingIds, QRandomGenerator* random = nullptr);
