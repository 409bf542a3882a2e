#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One sticker picture of a sticker set. Both keys required.
struct RemoteSticker {
    QString id;
    QString url;

    static RemoteSticker fromJson(const QJsonObject& object);
};

// The event's sticker set. Every key is required and one sticker that cannot
// be read fails the set. Sets are the same set when their ids are equal.
struct RemoteStickerSetData {
    QString id;
    QString name;
    QList<RemoteSticker> stickers;

    static RemoteStickerSetData fromJson(const QJsonObject& object);
    bool operator==(const RemoteStickerSetData& other) const { return id == other.id; }
};
