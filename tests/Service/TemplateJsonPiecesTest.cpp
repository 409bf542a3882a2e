// The template PATCH body written in pieces on worker threads must be the
// bytes the whole body written at once gives.

#include "Service/TemplateJsonPieces.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Holds the piecewise writer and reader of a template to the plain whole-document path. The first
// test compares the bytes of encodedTemplateUpdateBody with a compact QJsonDocument of
// templateUpdateBody; the second compares decodedTemplate with RemoteTemplate::fromJson and checks
// which key a failure names. Both take their element lists from canvas, which makes count text
// elements with fractional numbers (i = 1 gives 1.5 and 0.333...) and ends with one photo slot, so
// canvas(30, ...) holds 31 elements.
QList<RemoteTemplateElement> canvas(int count, const QString& text) {
    QList<RemoteTemplateElement> elements;
    for (int i = 0; i < count; ++i) {
        RemoteTemplateElement e = RemoteTemplateElement::newText(i * 1.5, i / 3.0, 40, 24);
        e.text = text.arg(i);
        elements.append(e);
    }
    elements.append(RemoteTemplateElement::newPhotoSlot(1, 2, 300, 200, 0));
    return elements;
}

TEST(TemplateJsonPieces, ThePiecesWriteTheWholeBodysBytes) {
    RemoteTemplate plain;
    plain.id = QStringLiteral("t1");
    plain.name = QStringLiteral("Bench \"quoted\" \u00e9t\u00e9 \\ /");

    RemoteTemplate designed = plain;
    designed.elements = canvas(30, QStringLiteral("Line %1 \u2014 \n\t"));
    designed.backgroundImageUrl = QStringLiteral("https://s.example/bg.png");
    designed.gifPortraitLayout = RemoteAiTemplateLayout{};
    designed.gifPortraitLayout->width = 720;
    designed.gifPortraitLayout->height = 1280;
    designed.gifPortraitLayout->elements = canvas(12, QStringLiteral("Gif %1"));
    // A layout with a background and no elements; together with the filled GIF layout and the
    // unset ones, one body covers full, empty and absent variants.
    designed.videoLandscapeLayout = RemoteAiTemplateLayout{};
    designed.videoLandscapeLayout->backgroundImageUrl = QStringLiteral("https://s.example/v.png");

    for (const RemoteTemplate& templ : {plain, designed}) {
        const QByteArray whole = QJsonDocument(templateUpdateBody(templ)).toJson(QJsonDocument::Compact);
        EXPECT_EQ(encodedTemplateUpdateBody(templ), whole);
    }
    // The absent variants and background go as null: the service removes them.
    const QJsonObject sent = QJsonDocument::fromJson(encodedTemplateUpdateBody(plain)).object();
    EXPECT_TRUE(sent.value(QStringLiteral("aiPortraitLayout")).isNull());
    EXPECT_TRUE(sent.value(QStringLiteral("backgroundImageUrl")).isNull());
}

}  // namespace

namespace {

TEST(TemplateJsonPieces, ThePiecesDecodeAsTheWholeAndFailTheSameWay) {
    RemoteTemplate designed;
    designed.id = QStringLiteral("t1");
    designed.elements = canvas(30, QStringLiteral("Line %1"));
    designed.aiLandscapeLayout = RemoteAiTemplateLayout{};
    designed.aiLandscapeLayout->elements = canvas(5, QStringLiteral("Ai %1"));
    const QJsonObject document = designed.toJson();
    EXPECT_EQ(decodedTemplate(document).toJson(), RemoteTemplate::fromJson(document).toJson());
    // With nothing but an id, every other key takes its default, and both readers must choose the
    // same ones.
    QJsonObject bare{{"id", "t2"}};
    EXPECT_EQ(decodedTemplate(bare).toJson(), RemoteTemplate::fromJson(bare).toJson());

    // Returns the key path of the first failure reported, or a marker no real path equals when
    // decoding succeeds.
    const auto failure = [](const QJsonObject& object) {
        try {
            decodedTemplate(object);
        } catch (const DecodingError& e) {
            return e.keyPath();
        }
        return QStringLiteral("<decoded>");
    };
    QJsonObject badLayout = document;
    QJsonObject layout = badLayout.value("aiLandscapeLayout").toObject();
    layout.insert("width", "wide");
    // value() gave a copy, so the changed layout has to be put back.
    badLayout.insert("aiLandscapeLayout", layout);
    badLayout.insert("glamEnabled", 3);  // read after the layouts: the layout's failure is named
    EXPECT_EQ(failure(badLayout), "aiLandscapeLayout.width");
    // Two bad keys at once: the id must be named even when the elements fail as well.
    QJsonObject badId = document;
    badId.insert("id", 7);
    badId.insert("elements", 7);
    EXPECT_EQ(failure(badId), "id");
}

}  // namespace
