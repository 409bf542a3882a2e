#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One sticker image: both keys required.
struct Sticker {
    QString id;
    QString url;

    static Sticker fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const Sticker&) const = default;
};

// A named set of stickers, the account's own or one of the shared library.
// "id", "name" and "isLibrary" are required; a "stickers" value that is
// missing, null, not a list, or holds one sticker that fails gives an empty
// list and the set still decodes.
struct StickerSet {
    QString id;
    QString name;
    QList<Sticker> stickers;
    bool isLibrary = false;

    static StickerSet fromJson(const QJsonObject& object);
    bool operator==(const StickerSet&) const = default;
};

// {"stickerSets": […]}: the list answer; one set that fails fails the list.
struct StickerSetsEnvelope {
    QList<StickerSet> stickerSets;

    static StickerSetsEnvelope fromJson(const QJsonObject& object);
    // The answer's text, its sets parsed and read in slices on worker
    // threads; every outcome, failures included, is fromJson's of the whole
    // parse.
    static StickerSetsEnvelope fromBytes(const QByteArray& bytes);
};

// {"stickerSet": …}: the answer of a creation or a ZIP upload.
struct StickerSetEnvelope {
    StickerSet stickerSet;

    static StickerSetEnvelope fromJson(const QJsonObject& object);
};
