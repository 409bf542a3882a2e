// The demo events' stickers, print templates and survey as a real event has
// them. The shared event document names pictures on hosts that do not
// exist, which the demo points at its one frame picture by extension (every
// PNG became that white frame); here each gets a picture of its own:
// - stickers: each sticker of the set its own drawing (DemoStickers), and
//   the set gains the demo's other stickers;
// - print templates: a picture that is still the frame stand-in becomes a
//   drawn one (a template's or layout's ground the garden background at its
//   size, an image element the couple's monogram). Overlay frames leave the
//   list of print templates: the capture modes name them from the account's
//   templates, and a guest who chose one on the template chooser would get
//   a print without a photo. The list also gains "Gala double", a 4 × 6
//   sheet holding the same 2 × 6 strip twice (two pairs of photo slots side
//   by side), so the printing tab has both kinds of strip template to show.
// - logos and buttons: the station's, the gallery's and the virtual
//   header's logo the demo brand's mark (DemoPictures), the virtual booth's
//   start button a capsule of its own, and a capture button's custom image
//   a button picture. These are looked at on every start, so data folders
//   dressed before they were drawn get them too; a picture the operator
//   changed is no longer the stand-in and stays.
// - survey: a question still worded as an older document had it, in a way
//   its row cannot answer (an either-or question on a segment row, whose
//   answers are "Yes" and "No"), takes the document's present wording.
// The pictures are hosted once per data folder (again when one has gone);
// each demo event is dressed once, so an operator's later edits stay.
// Addresses follow the service's origin like every hosted file's.

#include "Demo.h"
#include "DemoMedia.h"
#include "DemoPictures.h"
#include "DemoStickers.h"
#include "DemoTemplatePictures.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <functional>
#include <stdexcept>

namespace demo_event_dressing {

const QString picturesKey = QStringLiteral("demo-dressing-media");
const QString dressedEventsKey = QStringLiteral("demo-dressing-events");

// The per-mode layouts a template may carry, each with its own ground and elements.
const char* const layoutKeys[] = {
    "aiPortraitLayout",        "aiLandscapeLayout",        "gifPortraitLayout",   "gifLandscapeLayout",
    "boomerangPortraitLayout", "boomerangLandscapeLayout", "videoPortraitLayout", "videoLandscapeLayout",
};

// Question wordings of earlier shared documents that their rows cannot
// answer, by question id; events seeded with them take today's wording.
const QHash<QString, QString> retiredWordings = {
    {QStringLiteral("sq_side"), QStringLiteral("Bride's side or groom's side?")},
     {QStringLiteral("sq_wish"), QStringLiteral("Leave a wish for the couple")},
};

QByteArray pngOf(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image)) throw std::runtime_error("demo picture encoding failed");
    return buffer.data();
}

// The drawn pictures by name, each hosted the first time it is asked for.
class HostedPictures {
public:
    HostedPictures(ServiceContext& context, const QString& accountId)
        : m_context(context),
          m_accountId(accountId),
          m_ids(QJsonDocument::fromJson(context.store.setting(picturesKey).value_or(QString()).toUtf8()).object()) {}

    QString address(const QString& name, const std::function<QImage()>& draw) {
        QString id = m_ids.value(name).toString();
        if (id.isEmpty() || !m_context.store.mediaFile(id)) {
            id = MediaFiles::add(m_context, pngOf(draw()),
                                 QStringLiteral("png"), QStringLiteral("image/png"), m_accountId);
            m_ids.insert(name, id);
            m_context.store.setSetting(picturesKey,
                                       QString::fromUtf8(QJsonDocument(m_ids).toJson(QJsonDocument::Compact)));
        }
        return m_context.mediaUrl(id);
    }

private:
    ServiceContext& m_context;
    QString m_accountId;
    QJsonObject m_ids;
};

QJsonObject withStickerPictures(QJsonObject document, const QString& frame, HostedPictures& pictures) {
    if (!document.value(QStringLiteral("stickerSet")).isObject()) return document;
    QJsonObject set = document.value(QStringLiteral("stickerSet")).toObject();
    QJsonArray stickers = set.value(QStringLiteral("stickers")).toArray();
    QSet<QString> held;
    for (qsizetype i = 0; i < stickers.size(); ++i) {
        QJsonObject sticker = stickers.at(i).toObject();
        const QString id = sticker.value(QStringLiteral("id")).toString();
        held.insert(id);
        if (sticker.value(QStringLiteral("url")).toString() != frame) continue;
        for (const DemoStickers::Sticker& drawing : DemoStickers::all()) {
            if (drawing.id != id) continue;
            sticker.insert(QStringLiteral("url"), pictures.address(QStringLiteral("sticker-") + id, drawing.draw));
            stickers.replace(i, sticker);
        }
    }
    for (const DemoStickers::Sticker& drawing : DemoStickers::all()) {
        if (held.contains(drawing.id)) continue;
        stickers.append(QJsonObject{
            {QStringLiteral("id"), drawing.id},
             {QStringLiteral("url"), pictures.address(QStringLiteral("sticker-") + drawing.id, drawing.draw)}});
    }
    set.insert(QStringLiteral("stickers"), stickers);
    document.insert(QStringLiteral("stickerSet"), set);
    return document;
}

// A template or one of its layouts with its frame stand-ins drawn.
QJsonObject withDrawnPictures(QJsonObject design, const QString& frame, HostedPictures& pictures) {
    const QSize size(design.value(QStringLiteral("width")).toInt(), design.value(QStringLiteral("height")).toInt());
    if (design.value(QStringLiteral("backgroundImageUrl")).toString() == frame && !size.isEmpty()) {
        const QString name = QStringLiteral("garden-background-%1x%2").arg(size.width()).arg(size.height());
        design.insert(QStringLiteral("backgroundImageUrl"), pictures.address(name, [size] {
            return DemoTemplatePictures::gardenBackground(size);
        }));
    }
    QJsonArray elements = design.value(QStringLiteral("elements")).toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QJsonObject element = elements.at(i).toObject();
        if (element.value(QStringLiteral("kind")).toString() != QLatin1String("image") ||
                          element.value(QStringLiteral("src")).toString() != frame)
            continue;
        element.insert(QStringLiteral("src"), pictures.address(QStringLiteral("couple-monogram"),
                                                                              DemoTemplatePictures::coupleMonogram));
        elements.replace(i, element);
    }
    design.insert(QStringLiteral("elements"), elements);
    return design;
}

QJsonObject galaDoubleSlot(double x, double y, qint64 slotIndex) {
    return {{QStringLiteral("id"), QStringLiteral("gala-slot-%1-%2").arg(slotIndex).arg(x < 600 ? "left" : "right")},
            {QStringLiteral("kind"), QStringLiteral("photoSlot")},
            {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("w"), 500}, {QStringLiteral("h"), 700},
            {QStringLiteral("slotIndex"), slotIndex}, {QStringLiteral("radius"), 16}};
}

QJsonObject galaDoubleText(double x) {
    return {{QStringLiteral("id"), QStringLiteral("gala-title-%1").arg(x < 600 ? "left" : "right")},
            {QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("x"), x}, {QStringLiteral("y"), 1560}, {QStringLiteral("w"), 500}, {QStringLiteral("h"), 160},
            {QStringLiteral("text"), QStringLiteral("Gala Night")}, {QStringLiteral("fontSize"), 72},
            {QStringLiteral("color"), QStringLiteral("#F5E6C8")}, {QStringLiteral("align"), QStringLiteral("center")}};
}

// 1200 × 1800, the strip twice: slots 0 and 1 on the left and the right.
QJsonObject galaDouble() {
    return {{QStringLiteral("id"), QStringLiteral("tpl-gala-double")},
            {QStringLiteral("name"), QStringLiteral("Gala double")},
            {QStringLiteral("width"), 1200},
            {QStringLiteral("height"), 1800},
            {QStringLiteral("backgroundColor"), QStringLiteral("#1B1B2F")},
            {QStringLiteral("elements"),
             QJsonArray{galaDoubleSlot(50, 60, 0), galaDoubleSlot(650, 60, 0), galaDoubleSlot(50, 820, 1),
                        galaDoubleSlot(650, 820, 1), galaDoubleText(50), galaDoubleText(650)}}};
}

QJsonArray printTemplates(const QJsonArray& templates, const QString& frame, HostedPictures& pictures) {
    QJsonArray kept;
    for (const QJsonValue& value : templates) {
        QJsonObject design = value.toObject();
        const QJsonValue overlayType = design.value(QStringLiteral("overlayType"));
        if (!overlayType.isUndefined() && !overlayType.isNull()) continue;
        design = withDrawnPictures(design, frame, pictures);
        for (const char* key : layoutKeys) {
            const QString layoutKey = QString::fromLatin1(key);
            if (design.value(layoutKey).isObject())
                design.insert(layoutKey, withDrawnPictures(design.value(layoutKey).toObject(), frame, pictures));
        }
        kept.append(design);
    }
    bool hasGala = false;
    for (const QJsonValue& value : std::as_const(kept))
        hasGala = hasGala || value.toObject().value(QStringLiteral("id")).toString() == QLatin1String("tpl-gala-double");
    if (!hasGala) kept.append(galaDouble());
    return kept;
}

// Logos and buttons that are still the frame stand-in take their own pictures.
QJsonObject withDrawnLogosAndButtons(QJsonObject document, const QString& frame, HostedPictures& pictures) {
    for (const char* key : {"sharingStationLogoUrl", "galleryLogoUrl", "virtualHeaderLogoUrl"})
        if (document.value(QLatin1String(key)).toString() == frame)
            document.insert(QLatin1String(key), pictures.address(QStringLiteral("demo-logo"), DemoPictures::logo));
    if (document.value(QStringLiteral("virtualStartButtonImageUrl")).toString() == frame)
        document.insert(QStringLiteral("virtualStartButtonImageUrl"),
                        pictures.address(QStringLiteral("virtual-start-button"), DemoPictures::startButton));
    QJsonObject buttons = document.value(QStringLiteral("captureButtonCustomizations")).toObject();
    for (auto it = buttons.begin(); it != buttons.end(); ++it) {
        QJsonObject button = it.value().toObject();
        if (button.value(QStringLiteral("imageUrl")).toString() != frame) continue;
        button.insert(QStringLiteral("imageUrl"),
                      pictures.address(QStringLiteral("capture-button"), DemoPictures::captureButton));
        it.value() = button;
    }
    if (!buttons.isEmpty()) document.insert(QStringLiteral("captureButtonCustomizations"), buttons);
    return document;
}

QJsonArray withAnswerableWordings(QJsonArray fields, const QHash<QString, QString>& wordingNow) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QJsonObject field = fields.at(i).toObject();
        const QString id = field.value(QStringLiteral("id")).toString();
        const auto retired = retiredWordings.constFind(id);
        if (retired == retiredWordings.constEnd() || field.value(QStringLiteral("label")).toString() != *retired ||
                                                                 !wordingNow.contains(id))
            continue;
        field.insert(QStringLiteral("label"), wordingNow.value(id));
        fields.replace(i, field);
    }
    return fields;
}

// Today's wording of each question of the shared event document.
QHash<QString, QString> documentWordings() {
    QFile file(QStringLiteral(":/demo/event-document.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource :/demo/event-document.json");
    QHash<QString, QString> wordings;
    const QJsonArray fields =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("surveyFields")).toArray();
    for (const QJsonValue& value : fields) {
        const QJsonObject field = value.toObject();
        wordings.insert(field.value(QStringLiteral("id")).toString(), field.value(QStringLiteral("label")).toString());
    }
    return wordings;
}

const RouteFamily demoEventDressing([](Router&, ServiceContext& context) {
    const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email);
    if (!demo) return;
    QJsonArray dressed =
        QJsonDocument::fromJson(context.store.setting(dressedEventsKey).value_or(QString()).toUtf8()).array();
    const QString frame = DemoMedia::addresses(context, demo->id).value(QStringLiteral("png"));
    std::optional<QHash<QString, QString>> wordingNow;
    HostedPictures pictures(context, demo->id);
    bool dressedMore = false;
    for (const QJsonObject& stored : context.store.events(demo->id)) {
        QJsonObject document = withDrawnLogosAndButtons(stored, frame, pictures);
        if (!dressed.contains(document.value(QStringLiteral("id")))) {
            if (!wordingNow) wordingNow = documentWordings();
            document = withStickerPictures(document, frame, pictures);
            if (document.value(QStringLiteral("templates")).isArray())
                document.insert(QStringLiteral("templates"), printTemplates(document.value(QStringLiteral("templates")).toArray(), frame, pictures));
            if (document.value(QStringLiteral("surveyFields")).isArray())
                document.insert(QStringLiteral("surveyFields"), withAnswerableWordings(document.value(
                                                                    QStringLiteral("surveyFields")).toArray(), *wordingNow));
            dressed.append(document.value(QStringLiteral("id")));
            dressedMore = true;
        }
        if (document != stored) context.store.replaceEvent(demo->id, document);
    }
    if (dressedMore)
        context.store.setSetting(dressedEventsKey,
                                 QString::fromUtf8(QJsonDocument(dressed).toJson(QJsonDocument::Compact)));
});

}  // namespace demo_event_dressing
