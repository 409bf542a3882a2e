// The demo events' stickers, print templates and survey as a guest meets
// them: fetched from the stand-in over loopback HTTP and read with the
// booth's own decoders, compositor and survey rows.

#include "DemoServiceTest.h"

#include "Guest/SurveyViewModel.h"
#include "Media/TemplateCompositor.h"
#include "Model/RemoteStickerSetData.h"
#include "Model/RemoteSurveyField.h"
#include "Model/RemoteTemplate.h"
#include "Settings/PrintSetupRules.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QPainter>
#include <QSet>

namespace demo_event_dressing_test {

// Distinct colours among the pixels of `image` inside `area`, counted up to `enough`.
int colourCount(const QImage& image, const QRect& area, int enough = 64) {
    QSet<QRgb> colours;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            colours.insert(image.pixel(x, y));
            if (colours.size() >= enough) return enough;
        }
    }
    return int(colours.size());
}

QByteArray pixelsHash(const QImage& image) {
    const QImage flat = image.convertToFormat(QImage::Format_ARGB32);
    return QCryptographicHash::hash(QByteArrayView(flat.constBits(), flat.sizeInBytes()), QCryptographicHash::Sha1);
}

// The picture addresses of a template: its ground, its image elements and
// those of its per-mode layouts, each under a name saying where it sits.
QMap<QString, QString> templatePictures(const RemoteTemplate& design) {
    QMap<QString, QString> pictures;
    const auto add = [&](const QString& where, const std::optional<QString>& ground,
                         const QList<RemoteTemplateElement>& elements) {
        if (ground) pictures.insert(where + QStringLiteral(".backgroundImageUrl"), *ground);
        for (const RemoteTemplateElement& element : elements)
            if (element.kind == QLatin1String("image") && element.src)
                pictures.insert(where + QStringLiteral(".") + element.id, *element.src);
    };
    add(design.id, design.backgroundImageUrl, design.elements);
    const std::pair<const char*, const std::optional<RemoteAiTemplateLayout>*> layouts[] = {
        {"aiPortraitLayout", &design.aiPortraitLayout},
        {"aiLandscapeLayout", &design.aiLandscapeLayout},
        {"gifPortraitLayout", &design.gifPortraitLayout},
        {"gifLandscapeLayout", &design.gifLandscapeLayout},
        {"boomerangPortraitLayout", &design.boomerangPortraitLayout},
        {"boomerangLandscapeLayout", &design.boomerangLandscapeLayout},
        {"videoPortraitLayout", &design.videoPortraitLayout},
        {"videoLandscapeLayout", &design.videoLandscapeLayout},
    };
    for (const auto& [name, layout] : layouts)
        if (*layout)
            add(design.id + QLatin1Char('.') + QLatin1String(name), (*layout)->backgroundImageUrl, (*layout)->elements);
    return pictures;
}

class DemoEventDressingTest : public DemoServiceTest {
protected:
    static QList<QJsonObject> events(const BoothServiceProcess& from, const QString& token) {
        QList<QJsonObject> documents;
        for (const QJsonValue& value :
             from.send("GET", QStringLiteral("device/events"), {}, token).json().value("events").toArray())
            documents.append(value.toObject());
        return documents;
    }
    QList<QJsonObject> events() const { return events(*service, token); }

    // A picture the service hosts, as its bytes (empty with a test failure when it is not one).
    static QByteArray pictureBytes(const BoothServiceProcess& from, const QString& address) {
        EXPECT_TRUE(address.startsWith(from.origin() + QStringLiteral("/media/"))) << address.toStdString();
        const BoothServiceProcess::Response file = from.send("GET", QUrl(address).path());
        EXPECT_EQ(file.status, 200) << address.toStdString();
        EXPECT_EQ(file.header("Content-Type"), "image/png") << address.toStdString();
        return file.body;
    }
    QImage picture(const QString& address) const { return QImage::fromData(pictureBytes(*service, address)); }

    // Every sticker and template picture of the demo events, by where it sits.
    static QMap<QString, QByteArray> allPictures(const BoothServiceProcess& from, const QString& token) {
        QMap<QString, QByteArray> bytes;
        for (const QJsonObject& document : events(from, token)) {
            const QString event = document.value("id").toString();
            for (const RemoteSticker& sticker :
                 RemoteStickerSetData::fromJson(document.value("stickerSet").toObject()).stickers)
                bytes.insert(event + QStringLiteral(" sticker ") + sticker.id, pictureBytes(from, sticker.url));
            for (const QJsonValue& value : document.value("templates").toArray()) {
                const QMap<QString, QString> pictures = templatePictures(RemoteTemplate::fromJson(value.toObject()));
                for (auto it = pictures.begin(); it != pictures.end(); ++it)
                    bytes.insert(event + QLatin1Char(' ') + it.key(), pictureBytes(from, it.value()));
            }
        }
        return bytes;
    }
};

TEST_F(DemoEventDressingTest, EveryStickerIsAPictureOfItsOwnOnASeeThroughGround) {
    for (const QJsonObject& document : events()) {
        SCOPED_TRACE(document.value("id").toString().toStdString());
        const RemoteStickerSetData set = RemoteStickerSetData::fromJson(document.value("stickerSet").toObject());
        QStringList ids;
        QHash<QByteArray, QString> drawnFor;
        for (const RemoteSticker& sticker : set.stickers) {
            SCOPED_TRACE(sticker.id.toStdString());
            ids << sticker.id;
            const QImage image = picture(sticker.url);
            ASSERT_FALSE(image.isNull());
            ASSERT_TRUE(image.hasAlphaChannel());
            int clear = 0;
            int solid = 0;
            for (int y = 0; y < image.height(); y += 4) {
                for (int x = 0; x < image.width(); x += 4) {
                    const int alpha = qAlpha(image.pixel(x, y));
                    clear += alpha == 0;
                    solid += alpha == 255;
                }
            }
            const int samples = ((image.width() + 3) / 4) * ((image.height() + 3) / 4);
            EXPECT_GT(clear, samples / 10);  // the ground shows through around the shape
            EXPECT_GT(solid, samples / 10);  // and the shape covers what it sits on
            EXPECT_GE(colourCount(image, image.rect()), 16);  // colours and shading, not a flat mark
            const QByteArray drawing = pixelsHash(image);
            EXPECT_FALSE(drawnFor.contains(drawing)) << "the same picture as " << drawnFor.value(drawing).toStdString();
            drawnFor.insert(drawing, sticker.id);
        }
        for (const char* kept : {"st_rings", "st_heart", "st_just_married"})
            EXPECT_TRUE(ids.contains(QLatin1String(kept))) << kept;
        EXPECT_GE(ids.size(), 6);
    }
}

// How much of `image` stands out from a plain ground of `ground` once laid
// over it: the share of sampled pixels whose colour differs clearly.
double shareStandingOut(const QImage& image, const QColor& ground) {
    QImage laid(image.size(), QImage::Format_ARGB32);
    laid.fill(ground);
    QPainter painter(&laid);
    painter.drawImage(0, 0, image);
    painter.end();
    int out = 0, samples = 0;
    for (int y = 0; y < laid.height(); y += 3)
        for (int x = 0; x < laid.width(); x += 3) {
            const QColor c = laid.pixelColor(x, y);
            out += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                       std::abs(c.blue() - ground.blue()) > 120;
            ++samples;
        }
    return samples ? double(out) / samples : 0;
}

// The logos, the virtual start button, the capture button picture and the
// covers are pictures of their own, large enough for where they show, that
// read on a light ground and on a dark one; a button picture is round.
TEST_F(DemoEventDressingTest, LogosButtonsAndCoversArePicturesThatReadWhereTheyShow) {
    const QString frame = [&] {
        for (const QJsonObject& document : events())
            if (document.value("id") == QLatin1String("demo-mirror"))
                return document.value("gifOverlayUrl").toString();
        return QString();
    }();
    ASSERT_FALSE(frame.isEmpty()) << "the frame stand-in the overlays keep";
    QSet<QString> covers;
    for (const QJsonObject& document : events()) {
        const QString event = document.value("id").toString();
        SCOPED_TRACE(event.toStdString());
        const struct {
            const char* what;
            QString address;
            QSize atLeast;
        } pictures[] = {
            {"station logo", document.value("sharingStationLogoUrl").toString(), {192, 192}},
            {"gallery logo", document.value("galleryLogoUrl").toString(), {192, 192}},
            {"virtual header logo", document.value("virtualHeaderLogoUrl").toString(), {96, 96}},
            {"virtual start button", document.value("virtualStartButtonImageUrl").toString(), {480, 240}},
            {"photo button", document.value("captureButtonCustomizations").toObject().value("photo").toObject()
                                 .value("imageUrl").toString(), {260, 260}},
            {"cover", document.value("coverImageUrl").toString(), {1000, 750}},
        };
        for (const auto& p : pictures) {
            SCOPED_TRACE(p.what);
            ASSERT_FALSE(p.address.isEmpty());
            EXPECT_NE(p.address, frame) << "not the frame stand-in";
            const QImage image = picture(p.address);
            ASSERT_FALSE(image.isNull());
            EXPECT_GE(image.width(), p.atLeast.width());
            EXPECT_GE(image.height(), p.atLeast.height());
            EXPECT_GT(shareStandingOut(image, Qt::white), 0.25) << "reads on white";
            EXPECT_GT(shareStandingOut(image, QColor(0x10, 0x10, 0x10)), 0.25) << "reads on black";
        }
        covers.insert(document.value("coverImageUrl").toString());
        const QImage button = picture(pictures[4].address);
        for (const QPoint corner : {QPoint(2, 2), QPoint(button.width() - 3, 2), QPoint(2, button.height() - 3),
                                    QPoint(button.width() - 3, button.height() - 3)})
            EXPECT_EQ(qAlpha(button.pixel(corner)), 0) << "the button picture is round";
        EXPECT_EQ(qAlpha(button.pixel(button.width() / 2, button.height() / 5)), 255);
    }
    EXPECT_GE(covers.size(), 4) << "the events take the demo photographs in turn";
}

// What the template chooser offers are print templates that show the guest
// and pictures of their own, never a frame picture standing in for them.
// Each demo event offers both kinds of strip template beside the 4x6: the
// single strip and "Gala double", the strip twice on a 4x6 sheet.
TEST_F(DemoEventDressingTest, EveryEventHasTheSingleStripTheDoubleStripAndThe4x6) {
    const QList<QJsonObject> documents = events();
    ASSERT_FALSE(documents.isEmpty());
    for (const QJsonObject& document : documents) {
        SCOPED_TRACE(document.value("id").toString().toStdString());
        QList<RemoteTemplate> designs;
        QStringList names;
        for (const QJsonValue& value : document.value("templates").toArray()) {
            designs.append(RemoteTemplate::fromJson(value.toObject()));
            names.append(designs.last().name);
        }
        EXPECT_TRUE(names.contains(QStringLiteral("Classic 4x6")));
        QStringList strips;
        for (const RemoteTemplate& design : PrintSetupRules::stripTemplates(designs)) strips.append(design.name);
        EXPECT_EQ(strips, (QStringList{"Garden Party Strip", "Gala double"}));
        const auto gala = std::find_if(designs.cbegin(), designs.cend(),
                                       [](const RemoteTemplate& d) { return d.name == QLatin1String("Gala double"); });
        ASSERT_NE(gala, designs.cend());
        EXPECT_EQ(QSize(int(gala->width), int(gala->height)), QSize(1200, 1800));
        // Four slots, two shots: each shot twice, once on each strip.
        EXPECT_EQ(std::count_if(gala->elements.cbegin(), gala->elements.cend(),
                                [](const RemoteTemplateElement& e) { return e.kind == QLatin1String("photoSlot"); }),
                  4);
        EXPECT_EQ(gala->photoSlotElements().size(), 2);
    }
}

TEST_F(DemoEventDressingTest, EveryOfferedTemplateHoldsAPhotoAndItsOwnDrawnPictures) {
    QList<QImage> photos;
    for (int i = 1; i <= 4; ++i)
        photos << QImage::fromData(service->send("GET", QStringLiteral("/demo-photos/%1.jpg").arg(i)).body);
    QHash<QByteArray, QString> pictureAt;  // pixels → where they were first seen
    int templates = 0;
    for (const QJsonObject& document : events()) {
        const QJsonArray designs = document.value("templates").toArray();
        for (const QJsonValue& value : designs) {
            const RemoteTemplate design = RemoteTemplate::fromJson(value.toObject());
            SCOPED_TRACE(document.value("id").toString().toStdString() + " " + design.id.toStdString());
            ++templates;
            EXPECT_FALSE(design.overlayType);
            ASSERT_FALSE(design.photoSlotElements().isEmpty());

            QHash<QString, QImage> preloaded;
            const QMap<QString, QString> pictures = templatePictures(design);
            for (auto it = pictures.begin(); it != pictures.end(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                const QImage image = picture(it.value());
                ASSERT_FALSE(image.isNull());
                EXPECT_GE(colourCount(image, image.rect()), 32);
                const QByteArray pixels = pixelsHash(image);
                const QString seenAt = pictureAt.value(pixels, it.key());
                // One picture may serve a design in every event, never two places of one.
                EXPECT_TRUE(seenAt.section(QLatin1Char('.'), 1) == it.key().section(QLatin1Char('.'), 1))
                    << "the same picture as " << seenAt.toStdString();
                pictureAt.insert(pixels, it.key());
                preloaded.insert(it.value(), image);
            }

            // The print as the booth lays it out, on the chooser's white sheet:
            // its ground and pictures show beside the photos.
            const std::optional<QImage> print = TemplateCompositor::compose(design, photos, preloaded, 0.5);
            ASSERT_TRUE(print);
            QImage card(print->size(), QImage::Format_ARGB32_Premultiplied);
            card.fill(Qt::white);
            QPainter(&card).drawImage(0, 0, *print);
            QImage outsideSlots = card;
            QPainter blank(&outsideSlots);
            for (const RemoteTemplateElement& slot : design.photoSlotElements())
                blank.fillRect(QRectF(slot.x * 0.5, slot.y * 0.5, slot.w * 0.5, slot.h * 0.5), Qt::white);
            blank.end();
            EXPECT_GE(colourCount(outsideSlots, outsideSlots.rect()), 8);
        }
        EXPECT_GE(designs.size(), 2);
    }
    EXPECT_GT(templates, 0);
}

TEST_F(DemoEventDressingTest, EverySurveyQuestionCanBeAnsweredWithTheAnswersItsRowOffers) {
    const QStringList yesOrNo{QStringLiteral("Yes"), QStringLiteral("No")};
    int segments = 0;
    for (const QJsonObject& document : events()) {
        for (const QJsonValue& value : document.value("surveyFields").toArray()) {
            const RemoteSurveyField field = RemoteSurveyField::fromJson(value.toObject());
            SCOPED_TRACE(document.value("id").toString().toStdString() + " " + field.label.toStdString());
            const SurveyRowKind kind = SurveyViewModel::rowKind(field.type);
            if (SurveyViewModel::isDisplayOnly(kind)) {
                EXPECT_FALSE(field.label.contains(QLatin1Char('?')));  // nothing to answer it with
                continue;
            }
            if (kind != SurveyRowKind::segment) continue;
            ++segments;
            ASSERT_EQ(SurveyViewModel::segmentOptions(), yesOrNo);
            // A yes-or-no question, not a choice between two sides.
            EXPECT_TRUE(field.label.endsWith(QLatin1Char('?')));
            EXPECT_FALSE(field.label.contains(QStringLiteral(" or "), Qt::CaseInsensitive));
        }
    }
    EXPECT_GT(segments, 0);
}

// Two services on fresh data folders host the same bytes for every picture.
TEST_F(DemoEventDressingTest, EveryStartDrawsTheSameBytes) {
    const QMap<QString, QByteArray> first = allPictures(*service, token);
    BoothServiceProcess other(BoothServiceProcess::Options{.demo = true, .seedAfresh = true});
    ASSERT_TRUE(other.isRunning());
    const QMap<QString, QByteArray> second = allPictures(other, other.signInDemoDevice());
    EXPECT_GT(first.size(), 30);
    ASSERT_EQ(first.keys(), second.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_TRUE(it.value() == second.value(it.key())) << it.key().toStdString();
}

}  // namespace demo_event_dressing_test
