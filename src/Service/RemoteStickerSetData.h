#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One sticker of a sticker set.
struct RemoteSticker {
    QString id;
    QString url;

    static RemoteSticker fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteSticker&) const = default;
};

// A sticker set of the account.
struct RemoteStickerSetData {
    QString id;
    QString name;
    QList<RemoteSticker> stickers;

    static RemoteStickerSetData fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteStickerSetData&) const = default;
};
