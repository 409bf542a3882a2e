// Pictures of the demo's own for the choices guests see. The shared event
// document names hosts that do not exist, which the demo would otherwise
// point at its one photo; here each choice gets pictures that show it:
// - AI styles: three previews each, the demo photos in the style's look
//   (a warm oil-paint tone, a bold comic print, a blue-and-gold duotone);
// - template backgrounds (background removal): a drawn rose garden and a
//   drawn orangery, for the backgrounds of those ids;
// - the attract screen: the portrait design's monogram and a portrait
//   background clip (made with GStreamer at build time); the same design is
//   also one of the account's attract screens.
// - slow-motion clips: the animated overlay is the demo's see-through
//   overlay movie (by its extension the shared document's ".mov" would be the
//   opaque demo clip, which hides the guest).
// The files are hosted once per data folder (again when one has gone); each
// demo event is dressed once, so an operator's later edits stay. Addresses
// follow the service's origin like every hosted file's.

#include "ContentStore.h"
#include "Demo.h"
#include "DemoMedia.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace guest_choices_demo {

const QString choicesMediaKey = QStringLiteral("guest-choices-demo-media");
const QString choicesEventsKey = QStringLiteral("guest-choices-demo-events");
const QString choicesAttractKey = QStringLiteral("guest-choices-demo-attract");
const QString attractDesignId = QStringLiteral("as_golden_hour");

QByteArray choicesResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) throw std::runtime_error("demo picture encoding failed");
    return buffer.data();
}

// --- the AI styles' looks -------------------------------------------------------------

using PixelLook = std::function<QRgb(QRgb)>;

QImage withLook(QImage image, const PixelLook& look) {
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] = look(row[x]);
    }
    return image;
}

// Warm oil paint: sepia in soft steps, darker towards the corners.
QImage oilPaint(const QImage& photo) {
    QImage image = withLook(photo, [](QRgb pixel) {
        const int grey = qGray(pixel);
        const auto step = [](int v) { return std::min(255, (v * 10 / 256) * 28); };
        return qRgb(step(std::min(255, grey + 50)), step(std::min(255, grey + 18)), step(grey * 3 / 4));
    });
    QPainter painter(&image);
    QRadialGradient vignette(image.rect().center(), std::max(image.width(), image.height()) * 0.75);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(30, 15, 0, 170));
    painter.fillRect(image.rect(), vignette);
    return image;
}

// Comic print: four levels per channel, saturated, with dark outlines where
// the brightness jumps.
QImage comicPrint(const QImage& photo) {
    const QImage source = photo.convertToFormat(QImage::Format_RGB32);
    QImage image = withLook(source, [](QRgb pixel) {
        const auto level = [](int v) { return std::min(255, (v * 4 / 256) * 85 + 20); };
        return qRgb(level(qRed(pixel)), level(qGreen(pixel)), level(qBlue(pixel)));
    });
    for (int y = 1; y < source.height() - 1; ++y) {
        const auto* above = reinterpret_cast<const QRgb*>(source.constScanLine(y - 1));
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(source.constScanLine(y + 1));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 1; x < source.width() - 1; ++x) {
            const int gx = qGray(row[x + 1]) - qGray(row[x - 1]);
            const int gy = qGray(below[x]) - qGray(above[x]);
            if (gx * gx + gy * gy > 60 * 60) out[x] = qRgb(20, 16, 24);
        }
    }
    return image;
}

// Blue-and-gold duotone.
QImage duotone(const QImage& photo) {
    return withLook(photo, [](QRgb pixel) {
        const double t = qGray(pixel) / 255.0;
        const auto mix = [t](int dark, int light) { return int(std::lround(dark + (light - dark) * t)); };
        return qRgb(mix(24, 240), mix(44, 200), mix(92, 110));
    });
}

struct StyleLook {
    const char* name;
    QImage (*look)(const QImage&);
};

const StyleLook styleLooks[] = {{"oil", oilPaint}, {"comic", comicPrint}, {"duotone", duotone}};

// Which look previews a style.
const char* lookOfStyle(const QString& promptId) {
    if (promptId == QLatin1String("ai_renaissance") || promptId == QLatin1String("ai_demo_slow")) return "oil";
    if (promptId == QLatin1String("ai_comic")) return "comic";
    return "duotone";
}

// --- the backgrounds --------------------------------------------------------------------

QImage roseGarden() {
    QImage image(1800, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(252, 226, 232));
    sky.setColorAt(0.45, QColor(246, 206, 214));
    sky.setColorAt(0.55, QColor(120, 164, 108));
    sky.setColorAt(1, QColor(46, 92, 52));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(1801);
    const QColor roses[] = {QColor(214, 40, 80), QColor(238, 120, 150), QColor(250, 190, 200), QColor(180, 20, 60)};
    for (int i = 0; i < 260; ++i) {
        const double x = random.bounded(1800.0);
        const double y = 600 + random.bounded(600.0);
        const double r = 14 + (y - 600) / 600 * 34 + random.bounded(10.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(60, 120, 60));
        painter.drawEllipse(QPointF(x + r * 0.5, y + r * 0.6), r * 0.7, r * 0.4);
        painter.setBrush(roses[random.bounded(4)]);
        painter.drawEllipse(QPointF(x, y), r, r);
        painter.setBrush(QColor(255, 255, 255, 60));
        painter.drawEllipse(QPointF(x - r * 0.3, y - r * 0.3), r * 0.35, r * 0.35);
    }
    return image;
}

QImage orangery() {
    QImage image(1800, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 1200);
    wall.setColorAt(0, QColor(250, 236, 210));
    wall.setColorAt(1, QColor(226, 190, 140));
    painter.fillRect(image.rect(), wall);
    // Arched windows with a garden light behind them.
    for (int i = 0; i < 4; ++i) {
        const QRectF window(140 + i * 420, 160, 260, 620);
        QPainterPath arch;
        arch.moveTo(window.left(), window.bottom());
        arch.lineTo(window.left(), window.top() + 130);
        arch.arcTo(QRectF(window.left(), window.top(), window.width(), 260), 180, -180);
        arch.lineTo(window.right(), window.bottom());
        arch.closeSubpath();
        QLinearGradient light(0, window.top(), 0, window.bottom());
        light.setColorAt(0, QColor(236, 248, 255));
        light.setColorAt(1, QColor(170, 214, 160));
        painter.setPen(QPen(QColor(255, 255, 255), 14));
        painter.setBrush(light);
        painter.drawPath(arch);
    }
    // Orange trees in tubs along the floor.
    QRandomGenerator random(1802);
    for (int i = 0; i < 5; ++i) {
        const double cx = 150 + i * 375;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(110, 70, 40));
        painter.drawRect(QRectF(cx - 60, 1010, 120, 150));
        painter.setBrush(QColor(52, 110, 48));
        painter.drawEllipse(QPointF(cx, 900), 140, 130);
        painter.setBrush(QColor(246, 140, 30));
        for (int k = 0; k < 14; ++k)
            painter.drawEllipse(QPointF(cx - 110 + random.bounded(220.0), 800 + random.bounded(200.0)), 14, 14);
    }
    painter.fillRect(QRectF(0, 1160, 1800, 40), QColor(170, 120, 80));
    return image;
}

// --- the attract screen's monogram -------------------------------------------------------

// A gold ring around a diamond and two interlaced rings, on a see-through ground.
QImage monogram() {
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor gold(226, 186, 104);
    painter.setPen(QPen(gold, 22));
    painter.setBrush(QColor(16, 28, 48, 150));
    painter.drawEllipse(QPointF(300, 300), 260, 260);
    painter.setPen(QPen(gold, 14));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(250, 300), 90, 90);
    painter.drawEllipse(QPointF(350, 300), 90, 90);
    QPolygonF diamond;
    diamond << QPointF(300, 120) << QPointF(345, 170) << QPointF(300, 220) << QPointF(255, 170);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawPolygon(diamond);
    return image;
}

// --- hosting ------------------------------------------------------------------------------

struct ChoicePicture {
    QString name;          // key in the data folder's list
    QString extension;
    QString contentType;
    std::function<QByteArray()> bytes;
};

QList<ChoicePicture> choicePictures() {
    QList<ChoicePicture> pictures;
    for (const StyleLook& style : styleLooks) {
        for (int n = 1; n <= 3; ++n) {
            pictures.append({QStringLiteral("ai-%1-%2").arg(QString::fromLatin1(style.name)).arg(n),
                             QStringLiteral("jpg"), QStringLiteral("image/jpeg"), [style, n] {
                const QImage photo = QImage::fromData(choicesResource(QStringLiteral(":/demo-photos/%1.jpg").arg(n)));
                if (photo.isNull()) throw std::runtime_error("unreadable demo photo");
                return encoded(style.look(photo.scaledToWidth(600, Qt::SmoothTransformation)), "jpeg", 88);
            }});
        }
    }
    pictures.append({QStringLiteral("bg_rose_garden"), QStringLiteral("jpg"), QStringLiteral("image/jpeg"),
                     [] { return encoded(roseGarden(), "jpeg", 88); }});
    pictures.append({QStringLiteral("bg_orangery"), QStringLiteral("jpg"), QStringLiteral("image/jpeg"),
                     [] { return encoded(orangery(), "jpeg", 88); }});
    pictures.append({QStringLiteral("monogram"), QStringLiteral("png"), QStringLiteral("image/png"),
                     [] { return encoded(monogram(), "png"); }});
    pictures.append({QStringLiteral("attract-clip"), QStringLiteral("mp4"), QStringLiteral("video/mp4"),
                     [] { return choicesResource(QStringLiteral(":/demo-media/attract.mp4")); }});
    return pictures;
}

// The hosted address of every picture by name, hosting those the data
// folder does not hold (yet or any more).
QHash<QString, QString> hostedChoices(ServiceContext& context, const QString& accountId) {
    QJsonObject ids =
        QJsonDocument::fromJson(context.store.setting(choicesMediaKey).value_or(QString()).toUtf8()).object();
    bool added = false;
    QHash<QString, QString> addresses;
    for (const ChoicePicture& picture : choicePictures()) {
        QString id = ids.value(picture.name).toString();
        if (id.isEmpty() || !context.store.mediaFile(id)) {
            id = MediaFiles::add(context, picture.bytes(), picture.extension, picture.contentType, accountId);
            ids.insert(picture.name, id);
            added = true;
        }
        addresses.insert(picture.name, context.mediaUrl(id));
    }
    if (added)
        context.store.setSetting(choicesMediaKey, QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
    return addresses;
}

// --- dressing the documents ---------------------------------------------------------------

QJsonArray withStylePreviews(QJsonArray prompts, const QHash<QString, QString>& hosted) {
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        QJsonObject prompt = prompts.at(i).toObject();
        const QString look = QString::fromLatin1(lookOfStyle(prompt.value(QStringLiteral("id")).toString()));
        prompt.insert(QStringLiteral("previewImageUrl"), hosted.value(QStringLiteral("ai-%1-1").arg(look)));
        prompt.insert(QStringLiteral("secondImageUrl"), hosted.value(QStringLiteral("ai-%1-2").arg(look)));
        prompt.insert(QStringLiteral("thirdImageUrl"), hosted.value(QStringLiteral("ai-%1-3").arg(look)));
        prompts.replace(i, prompt);
    }
    return prompts;
}

QJsonArray withBackgroundPictures(QJsonArray templates, const QHash<QString, QString>& hosted) {
    for (qsizetype i = 0; i < templates.size(); ++i) {
        QJsonObject design = templates.at(i).toObject();
        QJsonArray backgrounds = design.value(QStringLiteral("backgrounds")).toArray();
        for (qsizetype k = 0; k < backgrounds.size(); ++k) {
            QJsonObject background = backgrounds.at(k).toObject();
            const QString picture = hosted.value(background.value(QStringLiteral("id")).toString());
            if (picture.isEmpty()) continue;
            background.insert(QStringLiteral("imageUrl"), picture);
            backgrounds.replace(k, background);
        }
        design.insert(QStringLiteral("backgrounds"), backgrounds);
        templates.replace(i, design);
    }
    return templates;
}

QJsonObject withAttractPictures(QJsonObject design, const QHash<QString, QString>& hosted) {
    design.insert(QStringLiteral("backgroundVideoUrl"), hosted.value(QStringLiteral("attract-clip")));
    QJsonArray elements = design.value(QStringLiteral("elements")).toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QJsonObject element = elements.at(i).toObject();
        if (element.value(QStringLiteral("kind")).toString() != QLatin1String("image")) continue;
        element.insert(QStringLiteral("src"), hosted.value(QStringLiteral("monogram")));
        elements.replace(i, element);
    }
    design.insert(QStringLiteral("elements"), elements);
    return design;
}

const RouteFamily guestChoicesDemo([](Router&, ServiceContext& context) {
    const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email);
    if (!demo) return;
    const QHash<QString, QString> hosted = hostedChoices(context, demo->id);

    const QString overlayMovie =
        DemoMedia::addresses(context, demo->id).value(QString::fromLatin1(DemoMedia::overlayMovieKey));

    QJsonArray dressed =
        QJsonDocument::fromJson(context.store.setting(choicesEventsKey).value_or(QString()).toUtf8()).array();
    for (QJsonObject document : context.store.events(demo->id)) {
        const QString id = document.value(QStringLiteral("id")).toString();
        if (dressed.contains(id)) continue;
        document.insert(QStringLiteral("aiPrompts"),
                        withStylePreviews(document.value(QStringLiteral("aiPrompts")).toArray(), hosted));
        document.insert(QStringLiteral("templates"),
                        withBackgroundPictures(document.value(QStringLiteral("templates")).toArray(), hosted));
        const QJsonObject attract = document.value(QStringLiteral("attractScreen")).toObject();
        if (attract.value(QStringLiteral("id")).toString() == attractDesignId)
            document.insert(QStringLiteral("attractScreen"), withAttractPictures(attract, hosted));
        if (document.contains(QStringLiteral("slowMoAnimatedOverlayUrl")) && !overlayMovie.isEmpty())
            document.insert(QStringLiteral("slowMoAnimatedOverlayUrl"), overlayMovie);
        context.store.replaceEvent(demo->id, document);
        dressed.append(id);
    }
    context.store.setSetting(choicesEventsKey, QString::fromUtf8(QJsonDocument(dressed).toJson(QJsonDocument::Compact)));

    // The portrait design among the account's attract screens, once.
    if (!context.store.setting(choicesAttractKey)) {
        const QJsonObject base = QJsonDocument::fromJson(choicesResource(QStringLiteral(":/demo/event-document.json")))
                                     .object()
                                     .value(QStringLiteral("attractScreen"))
                                     .toObject();
        if (base.value(QStringLiteral("id")).toString() == attractDesignId)
            ContentStore::of(context).put(QStringLiteral("attract-screen"), demo->id, withAttractPictures(base, hosted));
        context.store.setSetting(choicesAttractKey, QStringLiteral("yes"));
    }
});

}  // namespace guest_choices_demo
