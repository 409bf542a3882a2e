// Sticker sets: the list, creation, deletion and filling a set from a ZIP.

#include "ContentStore.h"

#include "Core/Json.h"

namespace {

const QString contentStickerSetsPath = QStringLiteral("device/sticker-sets");

}  // namespace

QCoro::Task<QList<StickerSet>> ContentStore::fetchStickerSets() {
    const QString token = requireToken();
    const StickerSetsEnvelope answer =
        co_await client().request<StickerSetsEnvelope>(contentStickerSetsPath, QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.stickerSets;
}

QCoro::Task<StickerSet> ContentStore::createStickerSet(QString name, std::optional<QList<Sticker>> copyingStickers) {
    const AnyEncodable body(CreateStickerSetRequest{name, copyingStickers});
    const QString token = requireToken();
    const StickerSetEnvelope answer =
        co_await client().request<StickerSetEnvelope>(contentStickerSetsPath, QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.stickerSet;
}

QCoro::Task<void> ContentStore::deleteStickerSet(QString id) {
    const QString token = requireToken();
    co_await client().request<OKFlag>(itemPath(contentStickerSetsPath, id), QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}

QCoro::Task<StickerSet> ContentStore::uploadStickerZip(QString id, QByteArray zipData) {
    const QByteArray answer =
        co_await sendUpload(itemPath(contentStickerSetsPath, id, QStringLiteral("/upload-zip")), {}, UploadBody(std::move(zipData)),
                            "application/zip", QStringLiteral("Couldn't extract that ZIP file."));
    co_return StickerSetEnvelope::fromJson(Json::parseObject(answer)).stickerSet;
}
