// The overlay of boomerangs and video messages: the mode's layout of the
// event's template, the mode's overlay template fetched from the stand-in
// service, or its overlay picture, laid over a GStreamer-made clip, with an
// overlay movie where one is named, and read back from the finished file.

#include "BoothServiceModelFixture.h"

#include "Fixtures.h"
#include "MovieProbe.h"
#include "TestClips.h"
#include "TestMovies.h"

#include "Core/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QPainter>
#include <QThread>
#include <QUuid>

namespace booth_video_overlay_test {

// The clip, the stills, the layouts and the expected result share this size, so overlay
// coordinates are also frame coordinates. The two halves meet at x = 160, well between the sampled
// columns 40 and 280.
constexpr QSize clipSize(320, 240);

// Opaque over one half of the picture, see-through over the other.
QByteArray halfPng(QColor colour, bool leftHalf) {
    QImage image(clipSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the see-through half depends on this fill.
    image.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is saved. The left half covers x from 0 to 159, the right half from 160 to
    // 319.
    QPainter(&image).fillRect(leftHalf ? 0 : clipSize.width() / 2, 0, clipSize.width() / 2, clipSize.height(), colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a sampled pixel of the result shows.
enum class Shows { clip, still, movie, picture };

// Gives EXPECT_STREQ words to print, so a failing row says what was seen and what was expected
// instead of showing enum numbers.
const char* name(Shows shows) {
    switch (shows) {
    case Shows::clip: return "the clip";
    case Shows::still: return "the template's still";
    case Shows::movie: return "the overlay movie";
    case Shows::picture: return "the overlay picture";
    }
    return "?";
}

// The still is magenta on the left, the picture green on the right, the
// overlay movie all blue; the clip is dark grey there.
Shows classify(QColor c) {
    // The three tests exclude one another, so their order does not matter: the still needs red
    // above 180, the other two need red below 90 and differ in green. The limits keep some
    // distance from the drawn colours, such as (230, 30, 230) for the still, to leave room for
    // shifts from video encoding. A colour that matches none of them counts as the clip.
    if (c.red() > 180 && c.green() < 90 && c.blue() > 180) return Shows::still;
    if (c.red() < 90 && c.green() > 170 && c.blue() < 90) return Shows::picture;
    if (c.red() < 90 && c.green() < 90 && c.blue() > 170) return Shows::movie;
    return Shows::clip;
}

// Covers the frame by width and height alone; the position stays at the element's defaults.
RemoteTemplateElement fullImage(const QString& src) {
    RemoteTemplateElement e;
    e.id = QStringLiteral("overlay");
    e.kind = QStringLiteral("image");
    e.w = clipSize.width();
    e.h = clipSize.height();
    e.src = src;
    return e;
}

// The background address may name a movie, which is how the rows below ask for an overlay movie in
// a layout. Without one the layout holds just the image.
RemoteAiTemplateLayout imageLayout(const QString& src, std::optional<QString> background = std::nullopt) {
    RemoteAiTemplateLayout l;
    l.backgroundColor = QStringLiteral("transparent");
    l.backgroundImageUrl = std::move(background);
    l.width = clipSize.width();
    l.height = clipSize.height();
    l.elements = {fullImage(src)};
    return l;
}

// Makes the media in a temporary directory and offers it by URL through `pictures`. The still and
// the picture fill opposite halves, so two samples of a result are enough to tell which source was
// laid over the clip.
class VideoOverlayTest : public BoothServiceTest {
protected:
    void SetUp() override {
        BoothServiceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before more is set up.
        if (IsSkipped()) return;
        ASSERT_TRUE(movies.isValid());
        // The overlay templates are fetched through the app's own client.
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        pictures.add("still.png", halfPng(QColor(230, 30, 230), true), "image/png");
        pictures.add("picture.png", halfPng(QColor(30, 220, 40), false), "image/png");
        const QString movie = movies.filePath("sparkle.mp4");
        // The movie is smaller than the clip. Left unscaled in the top left corner it would end at
        // x = 159, so blue at the right sample (280, 200) also shows that it was fitted to the
        // frame.
        ASSERT_TRUE(TestClips::makeVideo(movie, {.seconds = 1, .size = {160, 120}, .pattern = "blue"}));
        ASSERT_TRUE(pictures.addFile(movie, "video/mp4"));
        clip = QUrl::fromLocalFile(movies.filePath("clip.mp4"));
        ASSERT_TRUE(TestMovies::make(clip.toLocalFile(), {.frames = 8, .size = clipSize}));
    }
    void TearDown() override {
        // The setting outlives the fixture, so it is removed to keep later tests from using this
        // test's service address. GoogleTest runs TearDown after a skipped SetUp too, and removing
        // an absent key does no harm.
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        BoothServiceTest::TearDown();
    }

    // A new overlay template of the demo account showing `src` over the whole
    // frame, with a movie background when given; its id.
    QString createFrame(const QString& src, std::optional<QString> movieBackground = std::nullopt) {
        QJsonObject image{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                          {"kind", "image"}, {"x", 0}, {"y", 0}, {"w", clipSize.width()},
                          {"h", clipSize.height()}, {"src", src}};
        QJsonObject body{{"name", "Overlay"},
                         {"overlayType", "boomerang"},
                         {"width", clipSize.width()},
                         {"height", clipSize.height()},
                         {"backgroundColor", "transparent"},
                         {"elements", QJsonArray{image}}};
        // The key is left out altogether when there is no movie, instead of being sent empty.
        if (movieBackground) body.insert("backgroundImageUrl", *movieBackground);
        const BoothServiceProcess::Response answer =
            service->send("POST", "device/templates", QJsonDocument(body).toJson(), token);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        // Missing JSON members read as empty values, so a refused request ends in an empty id. The
        // calling test asserts that its ids are not empty.
        return answer.json().value("template").toObject().value("id").toString();
    }

    // Runs the overlay step and checks that it called back once, on the GUI
    // thread; the file it called back with.
    QUrl runOverlay(BoothViewModel& m, const QString& kind, std::optional<QString> frameId,
                    std::optional<QString> png, const QUrl& input) {
        int calls = 0;
        QUrl result;
        BoothViewModelTestAccess::applyVideoOverlay(m, kind, std::move(frameId), std::move(png), input,
                                                    [&](QUrl file) {
            ++calls;
            result = std::move(file);
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        });
        EXPECT_TRUE(waitUntil([&] { return calls > 0; }, 120000));
        // The first callback ends the wait above. These extra 100 ms give a second one time to
        // arrive before the count is checked.
        runEventLoopFor(100);
        EXPECT_EQ(calls, 1);
        return result;
    }

    QTemporaryDir movies;
    ClipServer pictures;
    QUrl clip;
};

TEST_F(VideoOverlayTest, TheTemplateWinsThenTheFrameThenThePictureAndTheClipComesBackWhenNothingApplies) {
    const QString still = pictures.url("still.png");
    const QString picture = pictures.url("picture.png");
    const QString movie = pictures.url("sparkle.mp4");
    const QString plainFrame = createFrame(still);
    const QString animatedFrame = createFrame(still, movie);
    ASSERT_FALSE(plainFrame.isEmpty());
    ASSERT_FALSE(animatedFrame.isEmpty());

    RemoteTemplate event;
    event.id = QStringLiteral("tpl_event");
    RemoteTemplate withStill = event;
    withStill.boomerangLandscapeLayout = imageLayout(still);
    withStill.videoLandscapeLayout = imageLayout(still);
    RemoteTemplate withMovie = event;
    withMovie.boomerangLandscapeLayout = imageLayout(still, movie);
    // The clip is 320 by 240 and so landscape; a template with just a portrait layout has nothing
    // for it and the next source gets its turn.
    RemoteTemplate portraitOnly = event;
    portraitOnly.boomerangPortraitLayout = imageLayout(still, movie);

    const QString soundPath = movies.filePath("sound.m4a");
    ASSERT_TRUE(TestMovies::makeSound(soundPath, 0.5, QStringLiteral("m4a")));
    // A file with sound but no picture gives the compositor nothing to lay an overlay on.
    const QUrl soundOnly = QUrl::fromLocalFile(soundPath);

    struct Row {
        const char* label;
        std::optional<RemoteTemplate> design;
        QString kind;
        std::optional<QString> frameId;
        std::optional<QString> png;
        std::optional<QUrl> input;   // the clip unless given
        // Left and right halves of the result; nothing: the input itself.
        std::optional<std::pair<Shows, Shows>> shows;
    };
    // Rows offer several sources at once to show which one wins. In the first, the animated frame
    // would turn the right half blue and the picture would turn it green; magenta beside the bare
    // clip is possible just with the template's own layout.
    const Row rows[] = {
        {"the template's boomerang layout, over the frame and the picture", withStill, "boomerang", animatedFrame,
         picture, std::nullopt, std::pair{Shows::still, Shows::clip}},
        {"the template's video layout", withStill, "video", std::nullopt, std::nullopt, std::nullopt,
         std::pair{Shows::still, Shows::clip}},
        {"the template's layout with a movie background: the movie, the still on top", withMovie, "boomerang",
         plainFrame, picture, std::nullopt, std::pair{Shows::still, Shows::movie}},
        {"no layout for the clip's shape: the frame with its movie", portraitOnly, "boomerang", animatedFrame, picture,
         std::nullopt, std::pair{Shows::still, Shows::movie}},
        {"no template: the frame alone", std::nullopt, "video", plainFrame, picture, std::nullopt,
         std::pair{Shows::still, Shows::clip}},
        {"a frame the service does not have: the picture", std::nullopt, "video", QStringLiteral("tpl_missing"),
         picture, std::nullopt, std::pair{Shows::clip, Shows::picture}},
        {"an empty frame id: the picture", std::nullopt, "boomerang", QString(), picture, std::nullopt,
         std::pair{Shows::clip, Shows::picture}},
        {"no template, no frame, no picture", std::nullopt, "boomerang", std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {"a picture that is not there", std::nullopt, "video", std::nullopt, pictures.url("gone.png"), std::nullopt,
         std::nullopt},
        {"a recording without pictures: compositing fails", std::nullopt, "video", std::nullopt, picture, soundOnly,
         std::nullopt},
        {"a recording without pictures and a template", withStill, "boomerang", animatedFrame, picture, soundOnly,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Set before the model is made, so each row's new model starts with that row's template;
        // an empty optional clears the one from the row before.
        settings->setRemoteTemplate(row.design);
        BoothViewModel& m = makeServiceModel();
        const QUrl input = row.input.value_or(clip);
        const QUrl result = runOverlay(m, row.kind, row.frameId, row.png, input);
        // When nothing can be applied, the step hands back the very URL it was given, and there is
        // no new file to decode.
        if (!row.shows) {
            EXPECT_EQ(result, input);
            continue;
        }
        ASSERT_NE(result, input);
        const MovieProbe probe = MovieProbe::decode(result.toLocalFile());
        ASSERT_TRUE(probe.decoded) << probe.error.toStdString();
        EXPECT_EQ(probe.frameSize, clipSize);
        // Below the clip's red corner and its first frames' bands.
        const Shows left = classify(probe.firstFrame.pixelColor(40, 200));
        const Shows right = classify(probe.firstFrame.pixelColor(280, 200));
        EXPECT_STREQ(name(left), name(row.shows->first));
        EXPECT_STREQ(name(right), name(row.shows->second));
        // The overlay is written to another file; the recording itself must survive the step.
        EXPECT_TRUE(QFile::exists(input.toLocalFile()));
    }
}

// Destroys the model while its overlay step is pending. The callback must still come, once, with
// the unchanged clip, so that a caller is not left without its recording.
TEST_F(VideoOverlayTest, ASessionModelThatIsGoneGetsItsClipBack) {
    settings->setRemoteTemplate(std::nullopt);
    int calls = 0;
    QUrl result;
    {
        BoothViewModel& m = makeServiceModel();
        // The picture is one that would normally be applied, so getting the plain clip back shows
        // that the overlay was given up and not that there was none.
        BoothViewModelTestAccess::applyVideoOverlay(m, QStringLiteral("video"), std::nullopt,
                                                    pictures.url("picture.png"), clip, [&](QUrl file) {
            ++calls;
            result = std::move(file);
        });
        // The step waits for the clip's size; the model goes meanwhile.
        model.reset();
    }
    // The callback can arrive only after the model is gone, so `m` must not be touched from here
    // on.
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 60000));
    runEventLoopFor(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, clip);
}

}  // namespace booth_video_overlay_test
