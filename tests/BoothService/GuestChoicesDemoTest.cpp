// The demo's choices on the guest screens, read with the booth's own
// decoders and loaders: looks (built-in keys and colour tables), AI style
// previews, template backgrounds and the portrait attract design with its
// monogram and background clip, all hosted by the stand-in itself.

#include "DemoServiceTest.h"

#include "AwaitTask.h"
#include "WaitUntil.h"

#include "Media/ColorFilterProcessor.h"
#include "Media/CubeLUTParser.h"
#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteFilter.h"
#include "Model/RemoteTemplate.h"
#include "Platform/MovieReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace guest_choices_demo_test {

class GuestChoicesDemoTest : public DemoServiceTest {
protected:
    // Unwraps the "event" member without checking the status. A failed request yields an empty
    // object, which the tests notice through their later checks on counts and values.
    QJsonObject event(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id, {}, token).json().value("event").toObject();
    }
    // A picture through the booth's image cache, hosted by the service.
    QImage picture(const QString& address) const {
        // The address is checked before the load, so a picture hosted elsewhere fails the test
        // even when it can be fetched.
        EXPECT_TRUE(address.startsWith(service->origin() + QStringLiteral("/media/"))) << address.toStdString();
        // A failed load becomes a null image, so callers test isNull() before they read pixels.
        return awaitTask(RemoteImageCache::shared().image(address)).value_or(QImage());
    }
    static QByteArray pixelsHash(const QImage& image) {
        // Bringing the image to one format first lets equal pictures hash alike whatever format
        // they were decoded to. ARGB32 uses four bytes a pixel, so rows need no padding and no
        // stray bytes enter the hash.
        const QImage flat = image.convertToFormat(QImage::Format_ARGB32);
        return QCryptographicHash::hash(QByteArrayView(flat.constBits(), flat.sizeInBytes()), QCryptographicHash::Sha1);
    }
};

TEST_F(GuestChoicesDemoTest, EveryDemoEventOffersBuiltInLooksAndColourTablesThatTheBoothApplies) {
    // A gradient gives a colour table many different colours to act on. The factors keep the
    // channels in range: red ends at 63 * 4 = 252 and green at 47 * 5 = 235.
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 4, y * 5, 120));
    for (const char* id : {"demo-ipad", "demo-hands-free", "demo-virtual"}) {
        SCOPED_TRACE(id);
        // The lists and the count start afresh for each event, so ids must be unique within one
        // event but may repeat across events.
        QStringList builtins;
        int tables = 0;
        QSet<QString> ids;
        for (const QJsonValue& value : event(QString::fromLatin1(id)).value("filters").toArray()) {
            const RemoteFilter filter = RemoteFilter::fromJson(value.toObject());
            EXPECT_FALSE(ids.contains(filter.id)) << filter.id.toStdString();
            ids.insert(filter.id);
            // A look with a built-in key is done once the processor knows that key; its cubeUrl,
            // if it has one, is not looked at.
            if (filter.builtinKey) {
                EXPECT_TRUE(ColorFilterProcessor::builtinKeys().contains(*filter.builtinKey))
                    << filter.builtinKey->toStdString();
                builtins << *filter.builtinKey;
                continue;
            }
            // A look with neither a key nor a table has nothing to apply. The assertion ends the
            // test at once because the lines below dereference cubeUrl.
            ASSERT_TRUE(filter.cubeUrl) << filter.id.toStdString();
            EXPECT_TRUE(filter.cubeUrl->startsWith(service->origin() + QStringLiteral("/media/")));
            const std::optional<QByteArray> cube = awaitTask(RemoteLUTCache::shared().cubeData(*filter.cubeUrl));
            ASSERT_TRUE(cube) << filter.cubeUrl->toStdString();
            // Parsing is checked by itself first, so an unreadable table is reported under its
            // filter id and not as a failed grading. applyCube then takes the raw bytes, not the
            // parsed result.
            ASSERT_TRUE(CubeLUTParser::parse(*cube)) << filter.id.toStdString();
            const std::optional<QImage> graded = ColorFilterProcessor::applyCube(*cube, photo);
            ASSERT_TRUE(graded);
            // QImage counts images of different formats as unequal, so the result is converted to
            // the photo's format first. Without that, a table that changes nothing could pass.
            EXPECT_NE(graded->convertToFormat(QImage::Format_RGB32), photo) << filter.id.toStdString();
            ++tables;
        }
        EXPECT_GE(builtins.size(), 3) << builtins.join(' ').toStdString();
        EXPECT_GE(tables, 2);
    }
}

TEST_F(GuestChoicesDemoTest, EachAiStyleShowsThreePreviewsOfItsOwnLook) {
    // Keeps a hash of the first preview for each style id, for the comparison between styles after
    // the loop.
    QHash<QString, QByteArray> firstPreviewOf;
    for (const QJsonValue& value : event(QStringLiteral("demo-hands-free")).value("aiPrompts").toArray()) {
        const RemoteAiPrompt prompt = RemoteAiPrompt::fromJson(value.toObject());
        SCOPED_TRACE(prompt.id.toStdString());
        const std::optional<QString> previews[] = {prompt.previewImageUrl, prompt.secondImageUrl, prompt.thirdImageUrl};
        QSet<QByteArray> seen;
        for (const std::optional<QString>& address : previews) {
            // All three addresses are required, since each is dereferenced on the next line.
            ASSERT_TRUE(address);
            const QImage image = picture(*address);
            ASSERT_FALSE(image.isNull()) << address->toStdString();
            EXPECT_EQ(image.width(), 600);
            seen.insert(pixelsHash(image));
        }
        // Equal pictures share one hash, so a style that showed the same photo twice would end
        // with 2 here.
        EXPECT_EQ(seen.size(), 3);   // three different photos
        firstPreviewOf.insert(prompt.id, pixelsHash(picture(*prompt.previewImageUrl)));
    }
    // These must come before the comparisons: QHash::value() gives an empty array for a missing
    // id, which differs from any real hash, so an absent style would otherwise pass as
    // "different".
    ASSERT_TRUE(firstPreviewOf.contains("ai_renaissance"));
    ASSERT_TRUE(firstPreviewOf.contains("ai_comic"));
    ASSERT_TRUE(firstPreviewOf.contains("ai_demo_busy"));
    // Different styles look different.
    EXPECT_NE(firstPreviewOf.value("ai_renaissance"), firstPreviewOf.value("ai_comic"));
    // Being different does not carry over from pair to pair, so the three pairs are compared one
    // by one.
    EXPECT_NE(firstPreviewOf.value("ai_renaissance"), firstPreviewOf.value("ai_demo_busy"));
    EXPECT_NE(firstPreviewOf.value("ai_comic"), firstPreviewOf.value("ai_demo_busy"));
}

TEST_F(GuestChoicesDemoTest, TheBackgroundsOfBackgroundRemovalArePicturesOfTheirOwn) {
    // Collects the backgrounds over all templates of the event, so it does not matter which
    // template holds them.
    QList<RemoteTemplateBackground> backgrounds;
    for (const QJsonValue& value : event(QStringLiteral("demo-ipad")).value("templates").toArray())
        backgrounds << RemoteTemplate::fromJson(value.toObject()).backgrounds;
    // Fixes the exact number, so adding a background to a demo-ipad template means changing this
    // line and the count of different pictures at the end.
    ASSERT_EQ(backgrounds.size(), 2);
    QSet<QByteArray> seen;
    for (const RemoteTemplateBackground& background : backgrounds) {
        SCOPED_TRACE(background.id.toStdString());
        const QImage image = picture(background.imageUrl);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1800, 1200));
        seen.insert(pixelsHash(image));
    }
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(GuestChoicesDemoTest, ThePortraitAttractDesignHasItsMonogramAndAPortraitClip) {
    const RemoteAttractScreen design = RemoteAttractScreen::fromJson(event(QStringLiteral("demo-ipad")).value("attractScreen").toObject());
    EXPECT_GT(design.height, design.width);
    ASSERT_TRUE(design.backgroundVideoUrl);
    int images = 0;
    int texts = 0;
    for (const RemoteAttractElement& element : design.elements) {
        if (element.kind == QLatin1String("text")) ++texts;
        // Elements of other kinds are allowed and passed over; text elements have been counted
        // just above.
        if (element.kind != QLatin1String("image")) continue;
        ++images;
        ASSERT_TRUE(element.src);
        const QImage monogram = picture(*element.src);
        ASSERT_FALSE(monogram.isNull());
        // This tells that the format has an alpha channel, not that it is used, hence the two
        // pixel checks that follow. They need a picture of at least 301 by 301 pixels.
        EXPECT_TRUE(monogram.hasAlphaChannel());
        EXPECT_EQ(qAlpha(monogram.pixel(2, 2)), 0);        // see-through corner
        EXPECT_GT(qAlpha(monogram.pixel(300, 300)), 100);  // drawn middle
    }
    EXPECT_GE(images, 1);
    EXPECT_GE(texts, 1);

    // The clip is a portrait movie the booth's reader takes.
    const BoothServiceProcess::Response clip = service->send("GET", QUrl(*design.backgroundVideoUrl).path());
    ASSERT_EQ(clip.status, 200);
    // The reader takes a file name, so the downloaded bytes go into a folder that is removed when
    // the test ends. It has to outlive the inspection below.
    QTemporaryDir folder;
    QFile file(folder.filePath("attract.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(clip.body);
    // Closing writes out what QFile still buffers; the reader could otherwise open a file that is
    // cut short.
    file.close();
    const std::optional<MovieInfo> info = MovieReader::inspect(file.fileName());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasVideo);
    EXPECT_EQ(info->naturalSize, QSize(540, 960));

    // The same design is one of the account's attract screens.
    const QJsonArray screens = service->send("GET", QStringLiteral("device/attract-screens"), {}, token).json()
                                   .value("attractScreens").toArray();
    // Records that the design turned up at all. Without it, a list lacking the design would skip
    // each pass of the loop and the test would succeed.
    bool listed = false;
    for (const QJsonValue& value : screens) {
        const RemoteAttractScreen listedDesign = RemoteAttractScreen::fromJson(value.toObject());
        if (listedDesign.id != design.id) continue;
        listed = true;
        // Two designs with the same id are compared by clip address and number of elements, not
        // member by member.
        EXPECT_EQ(listedDesign.backgroundVideoUrl, design.backgroundVideoUrl);
        EXPECT_EQ(listedDesign.elements.size(), design.elements.size());
    }
    EXPECT_TRUE(listed);
}

TEST_F(GuestChoicesDemoTest, TheSlowMotionEventsClipsAreHostedAndItsAnimatedOverlayIsTheSeeThroughMovie) {
    const QJsonObject slowMo = event(QStringLiteral("demo-360"));
    // Looks up an address by its key, checks where it is hosted and fetches it. It returns the
    // response even after a failed check, and failures name the key.
    const auto hosted = [&](const char* key) {
        const QString address = slowMo.value(QString::fromLatin1(key)).toString();
        EXPECT_TRUE(address.startsWith(service->origin() + QStringLiteral("/media/"))) << key;
        const BoothServiceProcess::Response file = service->send("GET", QUrl(address).path());
        EXPECT_EQ(file.status, 200) << key;
        return file;
    };
    // MP4-family files open with a four-byte box size followed by the box type "ftyp", so bytes 4
    // to 7 are compared. An error page or a picture served under the address would not match.
    for (const char* key : {"slowMoIntroVideoUrl", "slowMoOutroVideoUrl", "slowMoSoundtrackUrl"})
        EXPECT_EQ(hosted(key).body.mid(4, 4), "ftyp") << key;
    EXPECT_FALSE(picture(slowMo.value("slowMoImageOverlayUrl").toString()).isNull());
    // The overlay movie: QuickTime whose frames keep their transparency.
    const BoothServiceProcess::Response movie = hosted("slowMoAnimatedOverlayUrl");
    // Guards against the overlay address simply serving the same bytes as the intro clip.
    EXPECT_NE(movie.body, hosted("slowMoIntroVideoUrl").body);
    QTemporaryDir folder;
    QFile file(folder.filePath("overlay.mov"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(movie.body);
    file.close();
    const std::optional<MovieInfo> info = MovieReader::inspect(file.fileName());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasVideo);
    // The sample type is a four-character code, so the trailing space belongs to it. The search
    // runs over the raw bytes because MovieInfo is used here just to tell that there is a video
    // track.
    EXPECT_TRUE(movie.body.contains("png "));   // PNG samples, alpha and all
}

TEST_F(GuestChoicesDemoTest, ARestartOnAnotherPortKeepsThePicturesOnTheNewOrigin) {
    // Read before the restart, as it is the reference for the path comparison below.
    const QString before = event(QStringLiteral("demo-ipad")).value("attractScreen").toObject().value("backgroundVideoUrl").toString();
    ASSERT_TRUE(service->restart());
    token = service->signInDemoDevice();
    const QJsonObject attract = event(QStringLiteral("demo-ipad")).value("attractScreen").toObject();
    const QString after = attract.value("backgroundVideoUrl").toString();
    EXPECT_TRUE(after.startsWith(service->origin() + QStringLiteral("/media/"))) << after.toStdString();
    // Scheme, host and port are left out on purpose: the origin may change with the restart while
    // the path must not.
    EXPECT_EQ(QUrl(after).path(), QUrl(before).path());   // the same hosted file
    EXPECT_EQ(service->send("GET", QUrl(after).path()).status, 200);
}

}  // namespace guest_choices_demo_test
