// The device gallery's model: filters, order, looks, the grid's columns,
// the idle watcher and the exit road on a shortened clock, and the media
// list against the stand-in service over loopback HTTPS with a real upload
// queue and real capture files.

#include "AwaitTask.h"
#include "ServiceFixture.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UuidText.h"
#include "Gallery/DeviceGalleryViewModel.h"
#include "Gallery/GalleryTileListModel.h"
#include "Gallery/MediaPreviewOverlayModel.h"
#include "Model/BoothMedia.h"
#include "Model/BoothSettings.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/UploadQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace {

using namespace std::chrono_literals;
using Gallery = DeviceGalleryViewModel;

// The address is built from the id, so an expected URL can be read off the id alone. Items made
// with the default date tie with each other and rely on the sort being stable. An unset boomerang
// flag is a case of its own, separate from false.
EventMedia media(const QString& id, const QString& type, const QString& createdAt = "2026-06-01T10:00:00Z",
                 bool original = false, std::optional<bool> boomerang = std::nullopt) {
    EventMedia item;
    item.id = id;
    item.mediaType = type;
    item.url = "https://cdn.example/" + id;
    item.createdAt = createdAt;
    item.isOriginal = original;
    item.isBoomerangRaw = boomerang;
    return item;
}

// Cuts a list down to its ids, so one comparison covers membership, order and duplicates, and a
// failure prints readable names. Other fields are not compared.
QStringList ids(const QList<EventMedia>& items) {
    QStringList out;
    for (const EventMedia& item : items) out << item.id;
    return out;
}

// A list source that answers with a fixed list, or fails.
struct ScriptedList {
    // No value makes the source throw; an empty list is a successful answer with nothing in it.
    // Tests change this between load() and refresh() to script what the next request gets.
    std::optional<QList<EventMedia>> answer;
    QStringList paths;
    QStringList tokens;
    DeviceGalleryDependencies::ListSource source() {
        // The lambda holds a pointer to this object, so the ScriptedList has to outlive each
        // gallery that uses it. Path and token are noted before the throw, so failed requests are
        // recorded as well.
        return [this](QString path, QString token) -> QCoro::Task<QList<EventMedia>> {
            paths << path;
            tokens << token;
            if (!answer) throw APIError::unauthorized();
            // A copy: co_return moves from what it is given.
            QList<EventMedia> copy = *answer;
            co_return copy;
        };
    }
};

// A clock the test moves by hand.
struct ManualClock {
    // The clock handed out reads this field through a pointer at each call, so moving it is seen
    // by a gallery that already exists. The ManualClock must therefore outlive the gallery.
    QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    DeviceGalleryDependencies::Clock clock() {
        return [this] { return now; };
    }
};

}  // namespace

// The setting is split at commas and the pieces are compared exactly, with case and blanks kept.
// "photo" also admits collages, and a video counts as a boomerang only when its flag is true, so
// an unset flag is treated like false. An empty setting hides every kind the station knows, while
// empty pieces between commas do no harm.
TEST(DeviceGalleryViewModel, TheStationShowsTheKindsItsSettingListsExactly) {
    const struct {
        const char* types;
        EventMedia item;
        bool shown;
    } cases[] = {
        {"photo,gif,boomerang,video", media("a", "photo"), true},
        {"photo,gif,boomerang,video", media("a", "photo_collage"), true},
        {"photo, gif", media("a", "photo"), true},
        // The piece " gif" starts with a blank and matches nothing.
        {"photo, gif", media("a", "gif"), false},
        {"Photo", media("a", "photo"), false},
        {"photo,video", media("a", "video", "", false, true), false},
        {"photo,video", media("a", "video", "", false, std::nullopt), true},
        {"photo,video", media("a", "video", "", false, false), true},
        {"boomerang", media("a", "video", "", false, true), true},
        {"boomerang", media("a", "video"), false},
        {"", media("a", "photo"), false},
        {",,gif,,", media("a", "gif"), true},
        // A kind the station does not know is always shown.
        {"", media("a", "audio"), true},
    };
    BoothSettings settings;
    // Both galleries point at the same settings object, so each change in the loop below is seen
    // at the next kindAllowed() call without building a new gallery.
    Gallery station(&settings, true, QStringLiteral("CODE"), {});
    Gallery device(&settings, false, std::nullopt, {});
    for (const auto& c : cases) {
        settings.setSharingStationMediaTypes(QString::fromLatin1(c.types));
        EXPECT_EQ(station.kindAllowed(c.item), c.shown) << c.types << " " << c.item.mediaType.toStdString();
        // The operator's gallery ignores the station's list, so it has to allow the item in each
        // case, even where the station refuses it.
        EXPECT_TRUE(device.kindAllowed(c.item));
    }
}

TEST(DeviceGalleryViewModel, DisplayModesFilterTheGridButNotTheAttractPhotos) {
    BoothSettings settings;
    ScriptedList list;
    // The dates fall by one second per item, so newest first is the order written here. Two items
    // are originals and two are not, with a photo in each group, so a filter by kind cannot be
    // mistaken for a filter by originality.
    list.answer = QList<EventMedia>{media("orig", "photo", "2026-06-01T10:00:03Z", true),
                                    media("brand", "photo", "2026-06-01T10:00:02Z", false),
                                    media("gif", "gif", "2026-06-01T10:00:01Z", false),
                                    media("collage", "photo_collage", "2026-06-01T10:00:00Z", true)};
    settings.setEventServerID(QStringLiteral("ev"));
    Gallery gallery(&settings, true, QStringLiteral("CODE"), {.listSource = list.source()});
    awaitTask(gallery.load());

    const struct {
        const char* mode;
        QStringList shown;
    } cases[] = {
        {"all", {"orig", "brand", "gif", "collage"}},
        {"branded", {"brand", "gif"}},
        {"original", {"orig", "collage"}},
        {"Branded", {"orig", "brand", "gif", "collage"}},
    };
    // The list is loaded once; each change of mode has to reach both items() and the tile model
    // without another request. "Branded" with a capital matches no mode and behaves like "all".
    for (const auto& c : cases) {
        settings.setSharingStationCaptureMode(QString::fromLatin1(c.mode));
        EXPECT_EQ(ids(gallery.items()), c.shown) << c.mode;
        EXPECT_EQ(gallery.tiles()->rowCount(), c.shown.size()) << c.mode;
    }
    // The device gallery reads its own mode.
    settings.setSharingStationCaptureMode(QStringLiteral("all"));
    // The station is still on "all", so all four items stay; if it read this setting, only the two
    // originals would be left.
    settings.setGalleryCaptureDisplayMode(QStringLiteral("original"));
    EXPECT_EQ(ids(gallery.items()).size(), 4);

    // Every photo is an original and the station shows only GIFs: the grid
    // has one GIF, the attract screen still the originals only.
    settings.setSharingStationMediaTypes(QStringLiteral("gif"));
    EXPECT_EQ(ids(gallery.items()), QStringList{"gif"});
    // Neither the kind list nor the display mode touches the attract photos. "brand" is left out
    // because originals exist, and the GIF because it is no photo.
    EXPECT_EQ(gallery.attractPhotos(), (QList<QUrl>{QUrl("https://cdn.example/orig"), QUrl("https://cdn.example/collage")}));

    // "branded" with only originals: an empty grid and the empty state.
    settings.setSharingStationMediaTypes(QStringLiteral("photo"));
    settings.setSharingStationCaptureMode(QStringLiteral("branded"));
    // Both filters apply together: "orig" and "collage" are allowed kinds but originals, and "gif"
    // is not an original but its kind is not listed.
    EXPECT_EQ(ids(gallery.items()), QStringList{"brand"});
    list.answer = QList<EventMedia>{media("orig", "photo", "2026-06-01T10:00:03Z", true)};
    awaitTask(gallery.refresh());
    EXPECT_TRUE(gallery.items().isEmpty());
    // The state follows the filtered grid, not the loaded list: "orig" is loaded, yet nothing is
    // left to show. The attract screen still has it.
    EXPECT_EQ(gallery.contentState(), "empty");
    EXPECT_EQ(gallery.attractPhotos(), QList<QUrl>{QUrl("https://cdn.example/orig")});
}

TEST(DeviceGalleryViewModel, AttractPhotosAreAllPhotosWhenNoneIsOriginalAndOnlyLoadableAddresses) {
    BoothSettings settings;
    settings.setEventServerID(QStringLiteral("ev"));
    ScriptedList list;
    // None of these items is marked as original, which is what opens the fallback to all photos.
    // They share one date, so the answer's order is kept.
    EventMedia thumb = media("thumb", "photo");
    thumb.thumbnailUrl = QStringLiteral("https://cdn.example/thumb-small");
    EventMedia local = media("file", "photo");
    local.url = QStringLiteral("file:///etc/passwd");
    EventMedia script = media("js", "photo");
    script.url = QStringLiteral("javascript:alert(1)");
    list.answer = QList<EventMedia>{thumb, local, script, media("video", "video"), media("p2", "photo_collage")};
    Gallery gallery(&settings, true, QStringLiteral("CODE"), {.listSource = list.source()});
    awaitTask(gallery.load());
    // Of five items two remain. "thumb" contributes its thumbnail rather than its full address,
    // the file: and javascript: addresses are dropped, and the video is not a photo.
    EXPECT_EQ(gallery.attractPhotos(), (QList<QUrl>{QUrl("https://cdn.example/thumb-small"), QUrl("https://cdn.example/p2")}));

    // With no photo at all the list stays empty; videos and GIFs do not fill in for it.
    list.answer = QList<EventMedia>{media("v", "video"), media("g", "gif")};
    awaitTask(gallery.refresh());
    EXPECT_TRUE(gallery.attractPhotos().isEmpty());
}

TEST(DeviceGalleryViewModel, TilesFollowThePictureRulesAndNeverLoadOtherSchemes) {
    using Kind = GalleryTileListModel::PictureKind;
    // Its plain address would load too, so the expected URL shows that the animated preview is
    // preferred for a video.
    EventMedia videoWithPreview = media("v1", "video");
    videoWithPreview.animatedPreviewUrl = QStringLiteral("https://cdn.example/v1-preview.mp4");
    // A data: address is refused and the still comes next, ahead of the video's own address, which
    // would load. The tile turns into an image while the badge stays VIDEO.
    EventMedia videoBadPreview = media("v2", "video");
    videoBadPreview.animatedPreviewUrl = QStringLiteral("data:video/mp4;base64,AAAA");
    videoBadPreview.previewUrl = QStringLiteral("https://cdn.example/v2-still.jpg");
    // One item, two results: the station gets the moving file itself, the operator's gallery the
    // still thumbnail.
    EventMedia gif = media("g", "gif");
    gif.thumbnailUrl = QStringLiteral("https://cdn.example/g-still.jpg");
    // No address here may be loaded, so the tile falls back to a plain fill with an empty URL. It
    // has no badge, because photos carry none.
    EventMedia allBad = media("x", "photo");
    allBad.url = QStringLiteral("javascript:alert(1)");
    allBad.thumbnailUrl = QStringLiteral("file:///etc/passwd");
    const struct {
        EventMedia item;
        bool station;
        Kind kind;
        QString url;
        QString badge;
    } cases[] = {
        {videoWithPreview, false, Kind::video, "https://cdn.example/v1-preview.mp4", "VIDEO"},
        {media("v3", "video"), false, Kind::video, "https://cdn.example/v3", "VIDEO"},
        {videoBadPreview, true, Kind::image, "https://cdn.example/v2-still.jpg", "VIDEO"},
        {media("b", "video", "", false, true), true, Kind::video, "https://cdn.example/b", "BOOMERANG"},
        {gif, true, Kind::gif, "https://cdn.example/g", "GIF"},
        {gif, false, Kind::image, "https://cdn.example/g-still.jpg", "GIF"},
        {media("p", "photo"), false, Kind::image, "https://cdn.example/p", ""},
        {media("c", "photo_collage"), true, Kind::image, "https://cdn.example/c", ""},
        {media("o", "sticker"), true, Kind::image, "https://cdn.example/o", "PHOTO"},
        {allBad, true, Kind::fill, "", ""},
    };
    for (const auto& c : cases) {
        // tile() depends only on the item and the mode, so no model or settings are needed. A kind
        // it does not know, such as "sticker", is drawn as an image and labelled PHOTO, unlike
        // real photos and collages, which have no label.
        const GalleryTileListModel::Tile tile = GalleryTileListModel::tile(c.item, c.station);
        EXPECT_EQ(tile.pictureKind, c.kind) << c.item.id.toStdString();
        EXPECT_EQ(tile.pictureURL, QUrl(c.url)) << c.item.id.toStdString();
        EXPECT_EQ(tile.badge, c.badge) << c.item.id.toStdString();
    }
    // A queued capture's own file is its picture.
    QTemporaryDir folder;
    // A file: address is accepted here because localFileURL is set; the same scheme in an ordinary
    // address field was refused above. The file is never created, so the tile does not depend on
    // its existence.
    EventMedia local = media(uuidText(QUuid::createUuid()), "photo");
    local.localFileURL = QUrl::fromLocalFile(folder.filePath("a.jpg"));
    local.url = local.localFileURL->toString();
    EXPECT_EQ(GalleryTileListModel::tile(local, false).pictureURL, *local.localFileURL);
}

TEST(DeviceGalleryViewModel, NewestFirstStableAndUnreadableDatesFirst) {
    // The input mixes what the order has to settle: two equal dates that must keep their input
    // order, one date with fractional seconds, and two unreadable ones, a word and an empty text.
    // Those two count as equal to each other and go ahead of the newest date.
    QList<EventMedia> items{media("old", "photo", "2026-01-01T00:00:00Z"), media("tie1", "photo", "2026-03-01T00:00:00Z"),
                            media("bad", "photo", "yesterday"), media("new", "photo", "2026-05-01T00:00:00.500Z"),
                            media("tie2", "photo", "2026-03-01T00:00:00Z"), media("empty", "photo", "")};
    Gallery::sortNewestFirst(items);
    EXPECT_EQ(ids(items), (QStringList{"bad", "empty", "new", "tie1", "tie2", "old"}));
    // The order is the same however often it is sorted again.
    QList<EventMedia> again = items;
    // Sorting a sorted list must change nothing, or items with equal dates would swap places in
    // the grid from one refresh to the next.
    Gallery::sortNewestFirst(again);
    EXPECT_EQ(ids(again), ids(items));
}

TEST(DeviceGalleryViewModel, SortingManyItemsMatchesAStableSortByDate) {
    // Many ties and unreadable dates over a long list: every cycle of the
    // reordering is followed to its end.
    QList<EventMedia> items;
    // The remainder by 37 leaves only 37 different seconds for the 906 readable dates, so about 24
    // items share each one. Every eleventh item, 91 in all, has an unreadable date.
    for (int i = 0; i < 997; ++i) {
        const QString date = i % 11 == 0 ? QStringLiteral("not a date")
                                         : QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC)
                                               .addSecs((i * 7919) % 37)
                                               .toString(Qt::ISODate);
        items.append(media(QString::number(i), "photo", date));
    }
    QList<EventMedia> expected = items;
    // The strict comparison leaves equal dates equal, so the stable sort keeps them in input
    // order. That makes this plain version a yardstick for the gallery's own reordering.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const EventMedia& a, const EventMedia& b) { return a.createdAtDate() > b.createdAtDate(); });
    Gallery::sortNewestFirst(items);
    EXPECT_EQ(ids(items), ids(expected));
    // Comparing whole items catches what the ids would miss: an item whose fields were mixed with
    // another's while it was moved.
    EXPECT_EQ(items, expected);
}

TEST(DeviceGalleryViewModel, HeaderTitleFontColourAndBackgroundFromTheSettings) {
    BoothSettings settings;
    Gallery station(&settings, true, QStringLiteral("CODE"), {});
    Gallery device(&settings, false, std::nullopt, {});
    // The operator's gallery has a fixed title and a fixed bold font of 30 pixels.
    EXPECT_EQ(device.headerTitle(), "Quick Gallery");
    EXPECT_EQ(device.titleFont().pixelSize(), 30);
    EXPECT_TRUE(device.titleFont().bold());

    // The event title comes first, then the station name, which is "Sharing Station" until it is
    // set. An empty name that was set on purpose stays empty and does not bring the default back.
    settings.setEventTitle(QStringLiteral("Gala"));
    EXPECT_EQ(station.headerTitle(), "Gala");
    settings.setEventTitle(QString());
    EXPECT_EQ(station.headerTitle(), "Sharing Station");
    settings.setSharingStationName(QString());
    EXPECT_EQ(station.headerTitle(), "");
    // The name is handed on exactly as typed; the model neither strips nor escapes markup, so a
    // view that shows it must treat it as plain text.
    settings.setSharingStationName(QStringLiteral("Booth <b>One</b>"));
    EXPECT_EQ(station.headerTitle(), "Booth <b>One</b>");

    const struct {
        const char* mode;
        const char* logo;
        bool title;
        bool logoShown;
    } modes[] = {
        {"text", "https://cdn.example/logo.png", true, false},
        {"logo", "https://cdn.example/logo.png", false, true},
        {"logo", "file:///etc/passwd", false, false},
        {"both", "https://cdn.example/logo.png", true, true},
        {"anything", "https://cdn.example/logo.png", true, true},
    };
    // A mode other than "text" or "logo" acts like "both". In "logo" mode a refused address leaves
    // the header with neither part: the title does not step in for the missing logo.
    for (const auto& m : modes) {
        settings.setSharingStationHeaderMode(QString::fromLatin1(m.mode));
        settings.setSharingStationLogoUrl(QString::fromLatin1(m.logo));
        EXPECT_EQ(station.showsHeaderTitle(), m.title) << m.mode;
        EXPECT_EQ(station.showsHeaderLogo(), m.logoShown) << m.mode << m.logo;
    }
    settings.setSharingStationLogoUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(station.attractLogoURL(), QUrl());

    const struct {
        qint64 size;
        int pixels;
    } sizes[] = {{30, 30}, {0, 1}, {-5, 1}, {1000, 1000}};
    // Zero and negative sizes are raised to 1, since QFont needs a pixel size above zero. Large
    // values pass unchanged, at least up to 1000.
    for (const auto& s : sizes) {
        settings.setSharingStationNameSize(s.size);
        EXPECT_EQ(station.titleFont().pixelSize(), s.pixels) << s.size;
        EXPECT_TRUE(station.titleFont().bold());
    }
    // A text that is no colour gives white instead of an invalid QColor.
    settings.setSharingStationNameColor(QStringLiteral("zz"));
    EXPECT_EQ(station.headerTitleColor(), QColor(Qt::white));
    settings.setSharingStationNameColor(QStringLiteral("#102030"));
    EXPECT_EQ(station.headerTitleColor(), QColor(0x10, 0x20, 0x30));

    // The background goes through the same check of the scheme as the logo, and a refused address
    // becomes an empty URL. The operator's gallery has no background even when a good one is set.
    settings.setSharingStationBackgroundUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(station.backgroundURL(), QUrl());
    settings.setSharingStationBackgroundUrl(QStringLiteral("https://cdn.example/bg.jpg"));
    EXPECT_EQ(station.backgroundURL(), QUrl("https://cdn.example/bg.jpg"));
    EXPECT_EQ(device.backgroundURL(), QUrl());
    const struct {
        qint64 percent;
        double dim;
    } dims[] = {{60, 0.6}, {0, 0}, {500, 1}, {-20, 0}};
    // The percentage becomes a fraction held between 0 and 1: 60 gives 0.6, 500 stops at 1 and -20
    // at 0.
    for (const auto& d : dims) {
        settings.setSharingStationDimPercent(d.percent);
        EXPECT_DOUBLE_EQ(station.backgroundDim(), d.dim) << d.percent;
    }
}

TEST(DeviceGalleryViewModel, GridColumnsFitTheWidthByMode) {
    // The grid's measures need only the mode and the width, so both galleries can do without
    // settings.
    Gallery station(nullptr, true, std::nullopt, {});
    Gallery device(nullptr, false, std::nullopt, {});
    const struct {
        const Gallery* gallery;
        double width;
        int columns;
        double tile;
    } cases[] = {
        // (width − 64 + 14) / 164 columns, tiles fixed at 150.
        {&device, 1200, 7, 150},
        {&device, 214, 1, 150},
        {&device, 378, 2, 150},
        {&device, 377, 1, 150},
        {&device, 100, 1, 150},
        // (width − 20 + 8) / 238 columns, tiles as wide as the column.
        {&station, 1200, 4, (1200 - 20 - 3 * 8) / 4.0},
        {&station, 488, 2, (488 - 20 - 8) / 2.0},
        {&station, 487, 1, 487 - 20},
        {&station, 0, 1, 0},
    };
    // The pairs one point apart pin the rounding down. For the device, 378 gives 328 / 164 = 2
    // columns and 377 gives 327 / 164, just under 2, so 1. For the station, 488 gives 476 / 238 =
    // 2 and a tile of (488 - 20 - 8) / 2 = 230. At least one column remains however narrow the
    // page is, and a width of 0 gives a side of 0 rather than a negative one.
    for (const auto& c : cases) {
        EXPECT_EQ(c.gallery->columnCount(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(c.gallery->tileSide(c.width), c.tile) << c.width;
    }
    EXPECT_EQ(device.gridPadding(), 32);
    EXPECT_EQ(device.gridGap(), 14);
    EXPECT_EQ(station.gridPadding(), 10);
    EXPECT_EQ(station.gridGap(), 8);
}

TEST(DeviceGalleryViewModel, ThePulseGrowsOverOnePointSixSeconds) {
    // Progress is 1 - (1 - t)², where t is the part of the current 1.6 second cycle that has
    // passed. At 0.8 t is 0.5, giving 0.75; at 1.2 it is 0.75, giving 0.9375. At 1.6 the cycle
    // restarts at 0, and a negative time wraps into the cycle, so -0.8 reads like 0.8.
    const struct {
        double seconds;
        double progress;
    } cases[] = {{0, 0}, {0.8, 0.75}, {1.6, 0}, {2.4, 0.75}, {1.2, 1 - 0.25 * 0.25}, {-0.8, 0.75}};
    for (const auto& c : cases) EXPECT_NEAR(Gallery::pulseProgress(c.seconds), c.progress, 1e-9) << c.seconds;
    // The ring: 16 points growing to 38.4 while it fades.
    EXPECT_NEAR(16 * (1 + 1.4 * Gallery::pulseProgress(1.5999999)), 38.4, 1e-4);
}

TEST(DeviceGalleryViewModel, TheIdleWatcherShowsAttractOnlyAfterThirtySecondsOnTheOpenPage) {
    BoothSettings settings;
    ManualClock clock;
    // Only the clock is replaced, so the standard idle limit applies. appear() is not called; each
    // check is made by hand, at a moment the test has set.
    Gallery gallery(&settings, true, QStringLiteral("CODE"), {.now = clock.clock()});
    gallery.touch();
    // Exactly thirty seconds is not yet idle. The limit has to be exceeded, which the extra
    // millisecond below does.
    clock.now = clock.now.addSecs(30);
    gallery.checkIdle();
    EXPECT_FALSE(gallery.showAttract());
    clock.now = clock.now.addMSecs(1);
    gallery.checkIdle();
    EXPECT_TRUE(gallery.showAttract());
    EXPECT_EQ(gallery.contentState(), "attract");
    EXPECT_FALSE(gallery.showsPrinterBanner());
    EXPECT_FALSE(gallery.showsExitCorner());

    // Dismissing counts as a touch and stamps lastTouch with the current time. Without that the
    // next check would bring the attract screen straight back.
    gallery.dismissAttract();
    EXPECT_FALSE(gallery.showAttract());
    EXPECT_EQ(gallery.lastTouch(), clock.now);
    EXPECT_TRUE(gallery.showsExitCorner());

    // The passcode prompt holds it off; the admin menu does not.
    gallery.openExitPrompt();
    // Sixty seconds is well past the limit, so the open prompt alone is what keeps the attract
    // screen away.
    clock.now = clock.now.addSecs(60);
    gallery.checkIdle();
    EXPECT_FALSE(gallery.showAttract());
    gallery.passcodeAccepted();
    EXPECT_TRUE(gallery.showStationMenu());
    // The clock has not moved since the last check, so accepting the passcode did not count as a
    // touch: the sixty seconds still stand and the screen appears at once. The menu stays open
    // along with it.
    gallery.checkIdle();
    EXPECT_TRUE(gallery.showAttract());
    EXPECT_TRUE(gallery.showStationMenu());

    // The operator's gallery never shows it.
    Gallery device(&settings, false, std::nullopt, {.now = clock.clock()});
    // An hour without a touch rules out a merely longer limit for the operator's gallery.
    clock.now = clock.now.addSecs(3600);
    device.checkIdle();
    EXPECT_FALSE(device.showAttract());
    EXPECT_FALSE(device.showsExitCorner());
    EXPECT_FALSE(device.showsPrinterBanner());
}

TEST(DeviceGalleryViewModel, WithAShortClockTheStationGoesIdleAndTouchesHoldItOff) {
    BoothSettings settings;
    settings.setEventServerID(QStringLiteral("ev"));
    ScriptedList list;
    list.answer = QList<EventMedia>{media("a", "photo")};
    // The real timers run here, scaled down: a check every 10 ms, idle after 300 ms, a refresh
    // every 50 ms. The gaps between them leave room for a slow machine.
    Gallery gallery(&settings, true, QStringLiteral("CODE"),
                    {.listSource = list.source(), .idleTick = 10ms, .idleLimit = 300ms, .refreshInterval = 50ms});
    gallery.appear();
    ASSERT_TRUE(waitUntil([&] { return !gallery.isLoading(); }));
    // Touching every 50 ms keeps the grid.
    for (int i = 0; i < 10; ++i) {
        // Ten rounds take about 500 ms, longer than the limit, so the grid would give way during
        // the loop if touches did not restart the count.
        gallery.touch();
        QTest::qWait(50);
        EXPECT_FALSE(gallery.showAttract());
    }
    ASSERT_TRUE(waitUntil([&] { return gallery.showAttract(); }, 3000));
    // A capture open in the preview holds it off.
    gallery.dismissAttract();
    gallery.selectTile(0);
    ASSERT_NE(gallery.preview(), nullptr);
    // Twice the idle limit, so it is the open preview that holds the attract screen back and not a
    // lack of time.
    QTest::qWait(600);
    EXPECT_FALSE(gallery.showAttract());
    gallery.closePreview();
    EXPECT_EQ(gallery.preview(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return gallery.showAttract(); }, 3000));
    // The refresh loop ran meanwhile, with the station path and the code.
    EXPECT_GT(list.paths.size(), 2);
    // The station's path carries no event id; its code goes along as the token.
    EXPECT_EQ(list.paths.last(), "station/media");
    EXPECT_EQ(list.tokens.last(), "CODE");

    // After disappear() the refresh loop must be at rest. The 200 ms that follow would have room
    // for about four more requests, and each would add a path.
    gallery.disappear();
    const qsizetype calls = list.paths.size();
    QTest::qWait(200);
    EXPECT_EQ(list.paths.size(), calls);
}

TEST(DeviceGalleryViewModel, TheExitRoadFollowsThePasscodeTheCodeAndTheMenu) {
    BoothSettings settings;
    {
        // With a code, the way out runs from prompt to passcode to menu, and only the menu's exit
        // choice signals exitRequested. Opening the station settings closes the menu, and closing
        // them signals once but does not bring the menu back, so each further visit starts at the
        // prompt again.
        Gallery gallery(&settings, true, QStringLiteral("CODE"), {});
        QSignalSpy exits(&gallery, &Gallery::exitRequested);
        QSignalSpy settingsClosed(&gallery, &Gallery::stationSettingsClosed);
        gallery.openExitPrompt();
        EXPECT_TRUE(gallery.showExitPrompt());
        gallery.cancelExitPrompt();
        EXPECT_FALSE(gallery.showExitPrompt());
        gallery.openExitPrompt();
        gallery.passcodeAccepted();
        EXPECT_FALSE(gallery.showExitPrompt());
        EXPECT_TRUE(gallery.showStationMenu());
        gallery.chooseStationSettings();
        EXPECT_FALSE(gallery.showStationMenu());
        EXPECT_TRUE(gallery.showStationSettings());
        gallery.closeStationSettings();
        EXPECT_FALSE(gallery.showStationSettings());
        EXPECT_EQ(settingsClosed.size(), 1);
        gallery.openExitPrompt();
        gallery.passcodeAccepted();
        gallery.cancelStationMenu();
        EXPECT_FALSE(gallery.showStationMenu());
        // Still zero after a cancelled prompt, a visit to the settings and a cancelled menu: none
        // of these may end station mode.
        EXPECT_EQ(exits.size(), 0);
        gallery.openExitPrompt();
        gallery.passcodeAccepted();
        gallery.chooseExit();
        EXPECT_FALSE(gallery.showStationMenu());
        EXPECT_EQ(exits.size(), 1);
    }
    {
        // No station code: the passcode leads straight out, never to the menu.
        Gallery gallery(&settings, true, std::nullopt, {});
        QSignalSpy exits(&gallery, &Gallery::exitRequested);
        gallery.openExitPrompt();
        gallery.passcodeAccepted();
        EXPECT_FALSE(gallery.showStationMenu());
        EXPECT_FALSE(gallery.showExitPrompt());
        EXPECT_EQ(exits.size(), 1);
        // The menu was never opened, so this choice must have no effect, even when it is called
        // directly.
        gallery.chooseStationSettings();
        EXPECT_FALSE(gallery.showStationSettings());
    }
    {
        // The operator's gallery: its close control is the only way out.
        Gallery gallery(&settings, false, std::nullopt, {});
        QSignalSpy closes(&gallery, &Gallery::closeRequested);
        // There is no passcode prompt in this mode, so the request is ignored.
        gallery.openExitPrompt();
        EXPECT_FALSE(gallery.showExitPrompt());
        gallery.close();
        EXPECT_EQ(closes.size(), 1);
    }
}

TEST(DeviceGalleryViewModel, LoadTellsWhyItCannotAskAndTheRefreshChangesOnlyOnNewIds) {
    BoothSettings settings;
    ScriptedList list;
    {
        Gallery gallery(&settings, false, std::nullopt, {.listSource = list.source()});
        // No event id is set yet, so load() reports that the gallery is not connected and finishes
        // without asking the source.
        awaitTask(gallery.load());
        EXPECT_EQ(gallery.loadError(), Gallery::notConnectedText());
        EXPECT_FALSE(gallery.isLoading());
        EXPECT_EQ(gallery.contentState(), "error");
    }
    // The id contains slashes and dots on purpose, so that the path check further down can show
    // how it is encoded.
    settings.setEventServerID(QStringLiteral("ev/../x"));
    {
        // A deviceToken function that returns nothing means there is no token.
        Gallery gallery(&settings, false, std::nullopt,
                        {.listSource = list.source(), .deviceToken = [] { return std::optional<QString>(); }});
        awaitTask(gallery.load());
        EXPECT_EQ(gallery.loadError(), QStringLiteral("Couldn't load photos."));
        awaitTask(gallery.refresh());
        // The source has not been asked once so far, neither without an event id nor without a
        // token, and refresh() holds back just as load() does.
        EXPECT_TRUE(list.paths.isEmpty());
    }
    {
        // The event id is one path segment.
        list.answer = QList<EventMedia>{};
        Gallery gallery(&settings, false, std::nullopt,
                        {.listSource = list.source(), .deviceToken = [] { return std::optional<QString>("TOKEN"); }});
        awaitTask(gallery.load());
        // The slashes are percent-encoded, so "ev/../x" stays a single segment and cannot lead to
        // another path.
        EXPECT_EQ(list.paths.last(), "device/events/ev%2F..%2Fx/media");
        EXPECT_EQ(list.tokens.last(), "TOKEN");
        EXPECT_EQ(gallery.contentState(), "empty");
    }
    // A failed first load shows the message until a refresh changes the ids.
    list.answer.reset();
    Gallery gallery(&settings, true, QStringLiteral("CODE"), {.listSource = list.source()});
    awaitTask(gallery.load());
    EXPECT_EQ(gallery.loadError(), QStringLiteral("Couldn't load photos. Try again."));
    // An empty answer has the same ids as the empty list already held, so the refresh sees no
    // change and leaves the message in place.
    list.answer = QList<EventMedia>{};
    awaitTask(gallery.refresh());
    EXPECT_EQ(gallery.loadError(), QStringLiteral("Couldn't load photos. Try again."));
    // New ids replace the list and clear the error. "b" is a day later than "a" and so comes
    // first, although the answer names it second.
    list.answer = QList<EventMedia>{media("a", "photo"), media("b", "photo", "2026-06-02T00:00:00Z")};
    awaitTask(gallery.refresh());
    EXPECT_FALSE(gallery.loadError());
    EXPECT_EQ(ids(gallery.allItems()), (QStringList{"b", "a"}));

    // Same ids, same order, other fields: the list stays as it was.
    QSignalSpy changes(&gallery, &Gallery::listChanged);
    QSignalSpy resets(gallery.tiles(), &QAbstractItemModel::modelReset);
    EventMedia changed = media("b", "photo", "2026-06-02T00:00:00Z");
    changed.thumbnailUrl = QStringLiteral("https://cdn.example/b-thumb");
    // Only the thumbnail of "b" differs. Once sorted the ids match those held, so neither the list
    // nor the tile model signals a change, and the old item stays without a thumbnail.
    list.answer = QList<EventMedia>{media("a", "photo"), changed};
    awaitTask(gallery.refresh());
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_FALSE(gallery.allItems().first().thumbnailUrl);
    // A failed refresh keeps the service's items.
    list.answer.reset();
    awaitTask(gallery.refresh());
    EXPECT_EQ(ids(gallery.allItems()), (QStringList{"b", "a"}));
}

TEST(DeviceGalleryViewModel, TheGridBuildsThousandsOfItemsAndDuplicateIds) {
    BoothSettings settings;
    settings.setEventServerID(QStringLiteral("ev"));
    ScriptedList list;
    QList<EventMedia> many;
    // The ids run from 0 to 4998, so only items 0 and 4999 share one, "0". The dates rise by a
    // second per item, so the sorted list is the exact reverse of this one and those two end up in
    // the last and the first row.
    for (int i = 0; i < 5000; ++i)
        many.append(media(QString::number(i % 4999), i % 3 ? "photo" : "video",
                          QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i).toString(Qt::ISODate)));
    list.answer = many;
    Gallery gallery(&settings, true, QStringLiteral("CODE"), {.listSource = list.source()});
    awaitTask(gallery.load());
    ASSERT_EQ(gallery.allItems().size(), 5000);
    EXPECT_EQ(gallery.allItems().first().createdAt, many.last().createdAt);
    EXPECT_EQ(gallery.tiles()->rowCount(), 5000);
    // Both captures with the same id open, each its own.
    gallery.selectTile(0);
    // The shared id cannot tell the two captures apart, so the dates do: row 0 must give item 4999
    // and row 4999 item 0. A lookup by id would return the same one twice.
    EXPECT_EQ(gallery.selected()->createdAt, many[4999].createdAt);
    gallery.selectTile(4999);
    EXPECT_EQ(gallery.selected()->createdAt, many[0].createdAt);
    // The last valid row is 4999. One past it is ignored, and the earlier selection stays.
    gallery.selectTile(5000);
    EXPECT_EQ(gallery.selected()->createdAt, many[0].createdAt);
}

TEST(DeviceGalleryViewModel, TheListAnswerNeedsMediaAndEveryElementDecoded) {
    const struct {
        const char* body;
        bool decodes;
    } cases[] = {
        {R"({"media": []})", true},
        {R"({"media": [], "next": 3})", true},
        {R"({})", false},
        {R"({"media": {}})", false},
        {R"({"media": [{"id": "a", "mediaType": "photo", "url": "u", "createdAt": "x"}, {"id": 3}]})", false},
    };
    // The answer must have "media" as an array; further keys are ignored. A single element that
    // cannot be read, here one with a number as its id, fails the whole answer instead of being
    // skipped.
    for (const auto& c : cases) {
        bool decoded = true;
        // Only a DecodingError counts as a refusal. Another kind of exception would escape and
        // fail the test.
        try {
            Gallery::MediaListResponse::fromJson(QJsonDocument::fromJson(c.body).object());
        } catch (const DecodingError&) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.decodes) << c.body;
    }
}

namespace {

// Gives real encoded JPEG bytes rather than a placeholder, so the queue stores and uploads an
// actual picture.
QByteArray jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Adds an API client and an upload queue on top of the running service. The queue keeps a plain
// pointer to the client, so the client is created first and declared first, which also makes it
// the last of the two to be destroyed.
class GalleryListTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Leftovers on disk have to go before the queue is built, so that it starts empty and no
        // older capture shows up in a list under test.
        clearQueue();
        client = std::make_unique<APIClient>(apiBase());
        UploadQueue::Timing timing;
        // An hour is far longer than a test runs, so the queue's timed wake does not start work in
        // the middle of one.
        timing.wakeInterval = std::chrono::hours(1);
        queue = std::make_unique<UploadQueue>(client.get(), timing);
        settings.setEventServerID(QStringLiteral("demo-ipad"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown() even after a SetUp() that failed or skipped, so there may be
        // no service to clean up after.
        if (!service) return;
        // The queue goes first, so no live object can write its file again once the files are
        // removed.
        queue.reset();
        clearQueue();
        ServiceTest::TearDown();
    }
    static void clearQueue() {
        QFile::remove(UploadQueue::queueFileURL());
        QDir(BoothMedia::pendingUploadsDirectory()).removeRecursively();
    }
    // Only the event and the capture time vary between tests: they decide whether a capture
    // belongs in a gallery and where it is sorted.
    BoothMedia queued(const QString& eventID, const QDateTime& at) {
        return queue->enqueue(jpeg({64, 48}), "photo", "jpg", eventID, "session-1", at, false, true, false, std::nullopt);
    }
    BoothMedia entry(const QUuid& id) const {
        return *std::find_if(queue->items().begin(), queue->items().end(), [&](const BoothMedia& m) { return m.id == id; });
    }
    Gallery::Dependencies deps(bool withToken = true) {
        Gallery::Dependencies d;
        d.client = client.get();
        d.uploadQueue = queue.get();
        // A member cannot be captured by value on its own, so the token is copied to a local
        // first. The lambda then holds its own copy and needs no pointer to the fixture.
        const QString t = token;
        d.deviceToken = [t, withToken] { return withToken ? std::optional<QString>(t) : std::nullopt; };
        return d;
    }
    // Asks the service directly, without the client, the queue or the gallery, so the result is an
    // independent measure of what the gallery should show.
    QStringList serviceIds() const {
        QStringList out;
        for (const QJsonValue& m : service->send("GET", "device/events/demo-ipad/media", {}, token).json().value("media").toArray())
            out << m.toObject().value("id").toString();
        return out;
    }

    BoothSettings settings;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<UploadQueue> queue;
};

}  // namespace

TEST_F(GalleryListTest, TheServiceListMergesWithQueuedCapturesOnce) {
    // The queue uploads with the keychain's device token.
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
    ASSERT_TRUE(KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey)));
    const QStringList listed = serviceIds();
    ASSERT_FALSE(listed.isEmpty());
    const QDateTime now = QDateTime::currentDateTimeUtc();

    // Uploaded and listed; uploaded but no longer listed; another event's; and
    // one whose file is gone. (A capture enqueued here would be uploaded while
    // the list loads, so captures still waiting are the offline test's.)
    const BoothMedia uploaded = queued("demo-ipad", now.addSecs(-30));
    const BoothMedia unlisted = queued("demo-ipad", now.addSecs(-20));
    // Both captures need their server id before the test goes on: it is the link by which a queued
    // capture is matched with the service's entry.
    awaitTask(queue->processQueue());
    ASSERT_TRUE(waitUntil([&] { return queue->serverMediaID(uploaded.id) && queue->serverMediaID(unlisted.id); }));
    const QString unlistedServerID = *queue->serverMediaID(unlisted.id);
    // Deleted at the service only. The queue still holds the capture with its server id and its
    // file, which makes it uploaded but no longer listed.
    ASSERT_EQ(service->send("DELETE", "device/events/demo-ipad/media/" + unlistedServerID, {}, token).status, 200);
    queued("other-event", now);
    const BoothMedia gone = queued("demo-ipad", now.addSecs(-5));
    // Without its file this capture can be neither uploaded nor shown.
    ASSERT_TRUE(QFile::remove(gone.localFileURL()));

    Gallery gallery(&settings, false, std::nullopt, deps());
    awaitTask(gallery.load());
    ASSERT_FALSE(gallery.loadError()) << gallery.loadErrorText().toStdString();
    const QStringList shown = ids(gallery.allItems());
    // The uploaded capture is known to both the service and the queue but must appear once, under
    // its server id.
    EXPECT_EQ(shown.count(*queue->serverMediaID(uploaded.id)), 1);
    EXPECT_EQ(shown.count(unlistedServerID), 1);
    EXPECT_EQ(shown.count(uuidText(gone.id)), 0);
    // The one extra item is the unlisted capture. The uploaded one is already among the service's
    // ids, and the other event's capture and the one without a file add nothing.
    EXPECT_EQ(shown.size(), serviceIds().size() + 1);
    // The service's copy of the uploaded capture, the local file of the others.
    for (const EventMedia& item : gallery.allItems()) {
        // The service's entry wins where both have the capture, so it carries no local file. The
        // unlisted one can only come from the queue and therefore must have one.
        if (item.id == *queue->serverMediaID(uploaded.id)) EXPECT_FALSE(item.localFileURL);
        if (item.id == unlistedServerID) EXPECT_TRUE(item.localFileURL);
    }
    // The keychain is not part of what TearDown() clears, so the token is taken out here.
    KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
}

TEST_F(GalleryListTest, TheStationAsksWithItsCodeEvenWithADeviceTokenStored) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
    ASSERT_TRUE(KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey)));
    // The code has to come from the service itself, because the station path is answered only for
    // a code it knows.
    const QString code = service->send("POST", "device/events/demo-ipad/station-code", {}, token).json().value("code").toString();
    ASSERT_FALSE(code.isEmpty());
    Gallery::Dependencies d = deps();
    d.deviceToken = {};   // the keychain's
    {
        Gallery station(&settings, true, code, d);
        awaitTask(station.load());
        ASSERT_FALSE(station.loadError()) << station.loadErrorText().toStdString();
        // No capture is queued in this test, so the gallery must show exactly as many items as the
        // service lists.
        EXPECT_EQ(ids(station.allItems()).size(), serviceIds().size());
    }
    {
        // A code the service does not know: the device token is not tried instead.
        Gallery station(&settings, true, QStringLiteral("WRONGCODE"), d);
        awaitTask(station.load());
        EXPECT_EQ(station.loadError(), QStringLiteral("Couldn't load photos. Try again."));
    }
    {
        // Without a code, the device path with the stored token.
        Gallery device(&settings, false, std::nullopt, d);
        awaitTask(device.load());
        ASSERT_FALSE(device.loadError()) << device.loadErrorText().toStdString();
        EXPECT_EQ(ids(device.allItems()).size(), serviceIds().size());
    }
    KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
}

TEST_F(GalleryListTest, WithoutTheServiceTheQueuedCapturesShowWithoutAMessage) {
    // The short retry delay keeps each failed request brief, since this test lets several of them
    // run to their end.
    APIClient::Timing timing;
    timing.timeout = 3000ms;
    timing.retryDelay = 10ms;
    // A loopback port nothing listens on.
    APIClient offline(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")), timing);
    Gallery::Dependencies d = deps();
    d.client = &offline;
    {
        // With an empty queue there is nothing to show in place of the failed request, so the
        // message appears. The same failure further down stays silent because queued captures fill
        // the grid.
        Gallery gallery(&settings, false, std::nullopt, d);
        awaitTask(gallery.load());
        EXPECT_EQ(gallery.loadError(), QStringLiteral("Couldn't load photos. Try again."));
    }
    // The capture times lie two seconds apart, so newest first has one possible result and does
    // not rest on the order of enqueueing.
    const BoothMedia first = queued("demo-ipad", QDateTime::currentDateTimeUtc().addSecs(-2));
    const BoothMedia second = queued("demo-ipad", QDateTime::currentDateTimeUtc());
    Gallery gallery(&settings, false, std::nullopt, d);
    awaitTask(gallery.load());
    EXPECT_FALSE(gallery.loadError());
    // Neither capture has a server id, so each is listed under the text form of its own id.
    EXPECT_EQ(ids(gallery.allItems()), (QStringList{uuidText(second.id), uuidText(first.id)}));
    // A failed refresh recomputes the local part: a capture whose file went drops out.
    ASSERT_TRUE(QFile::remove(first.localFileURL()));
    awaitTask(gallery.refresh());
    EXPECT_EQ(ids(gallery.allItems()), QStringList{uuidText(second.id)});
    // Its file back, it shows again, just as a gallery opened now lists it.
    QFile restored(first.localFileURL());
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(jpeg({64, 48}));
    restored.close();
    awaitTask(gallery.refresh());
    Gallery fresh(&settings, false, std::nullopt, d);
    awaitTask(fresh.load());
    EXPECT_EQ(ids(gallery.allItems()), (QStringList{uuidText(second.id), uuidText(first.id)}));
    // Whole items are compared, so a refreshed gallery must match a newly opened one in each field
    // and not just in its ids.
    EXPECT_EQ(gallery.allItems(), fresh.allItems());
}
