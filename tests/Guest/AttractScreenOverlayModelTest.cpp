// What the attract screen overlay makes of the design the stage hands it:
// the background under its elements, and designs that are not there.

#include "Guest/AttractScreenOverlayModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

RemoteAttractScreen attractOverlayDesign(bool liveView, const QString& colour, std::optional<QString> video) {
    RemoteAttractScreen design;
    design.id = QStringLiteral("attract-1");
    design.name = QStringLiteral("Summer loop");
    design.width = 1920;
    design.height = 1080;
    design.liveView = liveView;
    design.backgroundColor = colour;
    design.backgroundVideoUrl = std::move(video);
    return design;
}

}  // namespace

TEST(AttractScreenOverlayModel, ChoosesTheBackgroundOfTheDesign) {
    const struct {
        bool liveView;
        QString colour;
        std::optional<QString> video;
        QString playedVideo;   // empty: none
        QColor shownColour;    // transparent: none
    } cases[] = {
        {false, "#1A2B3C", std::nullopt, "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "https://cdn.example.test/loop.mp4", "https://cdn.example.test/loop.mp4", Qt::transparent},
        // Addresses that are not http(s) are never played: the colour shows.
        {false, "#1A2B3C", "file:///etc/passwd", "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "not a url", "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "", "", QColor(0x1A, 0x2B, 0x3C)},
        // A colour text that is not one: black.
        {false, "blue-ish", std::nullopt, "", Qt::black},
        {false, "", std::nullopt, "", Qt::black},
        // With live view there is no background at all.
        {true, "#1A2B3C", "https://cdn.example.test/loop.mp4", "", Qt::transparent},
    };
    for (const auto& c : cases) {
        AttractScreenOverlayModel model;
        model.setScreen(QVariant::fromValue(attractOverlayDesign(c.liveView, c.colour, c.video)));
        const std::string what = (c.colour + QLatin1Char(' ') + c.video.value_or(QStringLiteral("-"))).toStdString();
        ASSERT_TRUE(model.hasScreen()) << what;
        EXPECT_EQ(model.screenName(), QStringLiteral("Summer loop"));
        EXPECT_EQ(model.designSize(), QSizeF(1920, 1080));
        EXPECT_EQ(model.backgroundVideoURL(), QUrl(c.playedVideo)) << what;
        EXPECT_EQ(model.showsBackgroundVideo(), !c.playedVideo.isEmpty()) << what;
        EXPECT_EQ(model.showsBackgroundColor(), c.shownColour != QColor(Qt::transparent)) << what;
        EXPECT_EQ(model.backgroundColor(), c.shownColour) << what;
    }
}

TEST(AttractScreenOverlayModel, AnythingButADesignIsNoDesign) {
    AttractScreenOverlayModel model;
    QSignalSpy changes(&model, &AttractScreenOverlayModel::screenChanged);
    model.setScreen(QVariant::fromValue(attractOverlayDesign(false, "#FFFFFF", std::nullopt)));
    ASSERT_TRUE(model.hasScreen());
    EXPECT_EQ(model.screen().value<RemoteAttractScreen>().id, QStringLiteral("attract-1"));

    RemoteAttractScreen unsized = attractOverlayDesign(false, "#FFFFFF", std::nullopt);
    unsized.height = 0;
    model.setAttractScreen(unsized);
    EXPECT_EQ(model.designSize(), QSizeF());  // no division by a zero side later

    for (const QVariant& other : {QVariant(), QVariant(QStringLiteral("attract-1")), QVariant(42)}) {
        model.setScreen(other);
        EXPECT_FALSE(model.hasScreen());
        EXPECT_FALSE(model.showsBackgroundColor());
        EXPECT_FALSE(model.showsBackgroundVideo());
        EXPECT_TRUE(model.screenName().isEmpty());
        EXPECT_FALSE(model.screen().isValid());
    }
    EXPECT_EQ(changes.count(), 5);
}
