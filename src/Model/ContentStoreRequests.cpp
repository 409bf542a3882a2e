#include "ContentStoreRequests.h"

#include "Core/Json.h"

#include <QJsonArray>

QJsonObject ContentStoreCreateTemplateRequest::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .object();
}

QJsonObject ContentStoreTemplateBackgroundRemovalUpdate::toJson() const {
    QJsonArray list;
    for (const RemoteTemplateBackground& background : backgrounds)
        list.append(QJsonObject{{QStringLiteral("id"), background.id}, {QStringLiteral("imageUrl"), background.imageUrl}});
    return Json::Writer()
        .set(QStringLiteral("backgroundRemovalEnabled"), backgroundRemovalEnabled)
        .set(QStringLiteral("backgroundRemovalMode"), backgroundRemovalMode)
        .set(QStringLiteral("backgroundRemovalSmoothness"), backgroundRemovalSmoothness)
        .set(QStringLiteral("backgroundRemovalSensitivity"), backgroundRemovalSensitivity)
        .set(QStringLiteral("backgroundSelectionMode"), backgroundSelectionMode)
        .set(QStringLiteral("backgrounds"), list)
        .object();
}

QJsonObject ContentStoreCopyOverlayRequest::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("copyFromLibraryId"), copyFromLibraryId)
        .set(QStringLiteral("overlayType"), overlayType)
        .object();
}

QJsonObject ContentStoreRenameRequest::toJson() const { return Json::Writer().set(QStringLiteral("name"), name).object(); }

QJsonObject ContentStoreCreateAiPromptRequest::toJson() const {
    return Json::Writer().set(QStringLiteral("name"), name).set(QStringLiteral("promptText"), promptText).object();
}

QJsonObject ContentStoreCreateStickerSetRequest::toJson() const {
    Json::Writer writer;
    writer.set(QStringLiteral("name"), name);
    if (stickers) {
        QJsonArray list;
        for (const Sticker& sticker : *stickers) list.append(sticker.toJson());
        writer.set(QStringLiteral("stickers"), list);
    }
    return writer.object();
}

QJsonObject ContentStoreCreateAttractScreenRequest::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("orientation"), orientation)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .set(QStringLiteral("backgroundColor"), backgroundColor)
        .set(QStringLiteral("backgroundVideoUrl"), backgroundVideoUrl)
        .set(QStringLiteral("liveView"), liveView)
        .object();
}

QJsonObject ContentStoreUpdateAttractScreenVideoRequest::toJson() const {
    return Json::Writer().set(QStringLiteral("backgroundVideoUrl"), backgroundVideoUrl).object();
}

ContentStoreAttractImageElement ContentStoreAttractImageElement::fullCanvasImage(const QString& url, qint64 width,
                                                                                 qint64 height, const QDateTime& now) {
    ContentStoreAttractImageElement element;
    element.id = QStringLiteral("img-") + QString::number(now.toSecsSinceEpoch());
    element.kind = QStringLiteral("image");
    element.w = width;
    element.h = height;
    element.src = url;
    return element;
}

QJsonObject ContentStoreAttractImageElement::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("x"), x)
        .set(QStringLiteral("y"), y)
        .set(QStringLiteral("w"), w)
        .set(QStringLiteral("h"), h)
        .set(QStringLiteral("rotation"), rotation)
        .set(QStringLiteral("opacity"), opacity)
        .set(QStringLiteral("locked"), locked)
        .set(QStringLiteral("src"), src)
        .object();
}

QJsonObject ContentStoreUpdateAttractScreenElementsRequest::toJson() const {
    return Json::Writer().set(QStringLiteral("elements"), elements).object();
}

QJsonObject ContentStoreUseAttractVariantRequest::toJson() const {
    return Json::Writer().set(QStringLiteral("variantId"), variantId).object();
}
