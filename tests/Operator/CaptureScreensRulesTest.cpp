// The rules of the Captures tab and the gallery e-mail screen that need no
// peer: grid columns, the preview sheet's size, filtering and ordering,
// toolbar texts, tiles, restoring failed deletions, the client list.

#include "Model/ClientOptions.h"
#include "Model/GalleryOnlyUpdate.h"
#include "Operator/CaptureDeletion.h"
#include "Operator/CaptureTileListModel.h"
#include "Operator/EventCapturesTabModel.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Service/APIError.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Sets no thumbnail and no preview, so a test that needs one adds it to the result.
EventMedia capture(const QString& id, const QString& type, const QString& createdAt, bool original = false) {
    EventMedia media;
    media.id = id;
    media.mediaType = type;
    media.url = QStringLiteral("https://cdn.example/") + id + QStringLiteral(".bin");
    media.createdAt = createdAt;
    media.isOriginal = original;
    return media;
}

QStringList ids(const QList<EventMedia>& media) {
    QStringList out;
    for (const EventMedia& item : media) out.append(item.id);
    return out;
}

// A column is added every 208 points: 680 gives 3, 888 gives 4 and 1096 gives 5. For 2000 that is
// 4 + floor((2000 - 888) / 208) = 4 + 5 = 9. Three is the least, also for zero, negative, infinite
// and NaN widths, which a layout can pass before it has a size.
TEST(CaptureGridRules, ColumnsFollowTheWidth) {
    struct Case {
        double width;
        int columns;
    };
    for (const Case& c : {Case{600, 3}, Case{680, 3}, Case{887, 3}, Case{888, 4}, Case{1095, 4}, Case{1096, 5},
                          Case{2000, 9}, Case{0, 3}, Case{-50, 3}, Case{qInf(), 3}, Case{qQNaN(), 3}})
        EXPECT_EQ(EventCapturesTabModel::columnCount(c.width), c.columns) << c.width;
}

// Width and height are each cut to the window on their own, with 900 by 760 as the ideal. A window
// of 0 by 0 counts as not yet measured and gets the ideal size, not an empty sheet.
TEST(CaptureGridRules, PreviewSheetIsIdealUntilTheWindowIsSmaller) {
    struct Case {
        double windowWidth, windowHeight, width, height;
    };
    for (const Case& c : {Case{1440, 900, 900, 760}, Case{800, 700, 800, 700}, Case{600, 500, 600, 500},
                          Case{0, 0, 900, 760}})
        EXPECT_EQ(EventCapturesTabModel::previewSheetSize(c.windowWidth, c.windowHeight), QSizeF(c.width, c.height))
            << c.windowWidth << "x" << c.windowHeight;
}

// With a gap of 8, n columns need 150n + 8(n - 1): two need 308, so 307 still has one, held at the
// 210 limit. At 500 three fit and share 500 - 16 = 484. Below 150 the single column shrinks to the
// width there is, so it does not stick out.
TEST(CaptureGridRules, GalleryColumnsAreAdaptiveFrom150To210) {
    struct Case {
        double width;
        int columns;
        double column;
    };
    for (const Case& c : {Case{150, 1, 150}, Case{307, 1, 210}, Case{308, 2, 150}, Case{500, 3, (500 - 16) / 3.0},
                          Case{640, 4, (640 - 24) / 4.0}, Case{100, 1, 100}})
    {
        EXPECT_EQ(SendGalleryEmailNowModel::gridColumns(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(SendGalleryEmailNowModel::gridColumnWidth(c.width), c.column) << c.width;
    }
}

// An empty set of types means no filter, so the sticker "e" appears there and vanishes even when
// all three types are chosen. "photo" takes in the collage "b". As "c" and "d" share a date,
// turning the newest order round would give d, c; sorting each way on its own keeps c, d.
TEST(CaptureFilter, TypesAndStableDateOrder) {
    const QList<EventMedia> media = {
        capture("a", "photo", "2024-05-01T10:00:00Z"),
        capture("b", "photo_collage", "2024-05-01T12:00:00.500Z"),
        capture("c", "video", "2024-05-01T11:00:00Z"),
        capture("d", "gif", "2024-05-01T11:00:00Z"),
        capture("e", "sticker", "2024-05-01T09:00:00Z"),
        capture("f", "photo", "not a date"),
    };
    using Sort = EventCapturesTabModel::Sort;
    struct Case {
        Sort sort;
        QSet<QString> types;
        QStringList expected;
    };
    for (const Case& c : {
             // A garbage date reads as now: first when newest, last when oldest;
             // equal dates keep the list's order both ways.
             Case{Sort::newest, {}, {"f", "b", "c", "d", "a", "e"}},
             Case{Sort::oldest, {}, {"e", "a", "c", "d", "b", "f"}},
             Case{Sort::newest, {"photo"}, {"f", "b", "a"}},
             Case{Sort::newest, {"video", "gif"}, {"c", "d"}},
             Case{Sort::oldest, {"photo", "video", "gif"}, {"a", "c", "d", "b", "f"}},
         })
        EXPECT_EQ(ids(EventCapturesTabModel::filter(media, c.sort, c.types)), c.expected);
}

// A tile has either a picture or a video to draw its frame from, or neither when no address can be
// used. Only web addresses are let through to the view; a file or script address leaves its field
// empty.
TEST(CaptureTiles, WhatEachKindOfCaptureShows) {
    using Style = CaptureTileListModel::Style;
    EventMedia video = capture("v", "video", "2024-05-01T10:00:00Z");
    EventMedia videoWithPreview = video;
    videoWithPreview.previewUrl = QStringLiteral("https://cdn.example/v.jpg");
    EventMedia boomerang = video;
    boomerang.isBoomerangRaw = true;
    // A gif with a thumbnail shows that still, so its image is not the gif's own url.
    EventMedia gif = capture("g", "gif", "2024-05-01T10:00:00Z");
    gif.thumbnailUrl = QStringLiteral("https://cdn.example/g-thumb.jpg");
    EventMedia photo = capture("p", "photo", "2024-05-01T10:00:00Z");
    EventMedia collage = capture("c", "photo_collage", "2024-05-01T10:00:00Z");
    EventMedia unknown = capture("u", "hologram", "2024-05-01T10:00:00Z");
    EventMedia hostile = capture("h", "photo", "2024-05-01T10:00:00Z");
    hostile.url = QStringLiteral("file:///etc/passwd");
    EventMedia script = capture("s", "video", "2024-05-01T10:00:00Z");
    script.url = QStringLiteral("javascript:alert(1)");
    script.previewUrl = QStringLiteral("https://cdn.example/s.jpg");

    struct Case {
        const char* name;
        Style style;
        EventMedia media;
        QString image, video, tag;
        bool previewPlay, playIcon;
    };
    // A null string equals the empty text of an unset url, so this one value serves for "no
    // image", "no video" and "no tag".
    const QString none;
    for (const Case& c : {
             // In the grid a video without a preview picture lends its own frame, and one with a
             // picture shows that and sets previewPlay. The manage style takes the video itself
             // even when a picture exists, and drops the tag and the icons.
             Case{"video frame", Style::grid, video, none, "https://cdn.example/v.bin", "VIDEO", false, true},
             Case{"video preview", Style::grid, videoWithPreview, "https://cdn.example/v.jpg", none, "VIDEO", true, true},
             Case{"boomerang", Style::grid, boomerang, none, "https://cdn.example/v.bin", "BOOMERANG", false, true},
             Case{"gif still", Style::grid, gif, "https://cdn.example/g-thumb.jpg", none, "GIF", false, false},
             Case{"photo", Style::grid, photo, "https://cdn.example/p.bin", none, none, false, false},
             Case{"collage", Style::grid, collage, "https://cdn.example/c.bin", none, none, false, false},
             Case{"unknown type", Style::grid, unknown, "https://cdn.example/u.bin", none, none, false, false},
             Case{"file url", Style::grid, hostile, none, none, none, false, false},
             // An unplayable video falls back to its grid picture, the preview here.
             Case{"javascript video", Style::grid, script, "https://cdn.example/s.jpg", none, "VIDEO", false, true},
             Case{"manage video", Style::manage, videoWithPreview, none, "https://cdn.example/v.bin", none, false, false},
             Case{"manage gif", Style::manage, gif, "https://cdn.example/g-thumb.jpg", none, none, false, false},
         }) {
        const CaptureTileListModel::Tile tile = CaptureTileListModel::tile(c.style, c.media);
        EXPECT_EQ(tile.image.toString(), c.image) << c.name;
        EXPECT_EQ(tile.video.toString(), c.video) << c.name;
        EXPECT_EQ(tile.tag, c.tag) << c.name;
        EXPECT_EQ(tile.previewPlay, c.previewPlay) << c.name;
        EXPECT_EQ(tile.playIcon, c.playIcon) << c.name;
    }
}

// Removing rows one run at a time lets a view keep its place and animate, which a reset would
// throw away. It works only while the remaining captures keep their order, so a reordered list has
// to reset.
TEST(CaptureTiles, DroppedRowsAreRemovedAndOtherChangesReset) {
    CaptureTileListModel tiles(CaptureTileListModel::Style::grid);
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<EventMedia> media;
    for (int i = 0; i < 6; ++i) media.append(capture(QString::number(i), "photo", "2024-05-01T10:00:00Z"));
    tiles.setCaptures(media);
    QSignalSpy removed(&tiles, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&tiles, &QAbstractItemModel::modelReset);
    // Rows 1, 2 and 4 go, in two runs. Taking the later run first leaves the row numbers of the
    // earlier one valid.
    tiles.setCaptures({media[0], media[3], media[5]});
    EXPECT_EQ(removed.count(), 2);  // rows 4 and 1–2
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(ids(tiles.captures()), QStringList({"0", "3", "5"}));
    tiles.setCaptures({media[5], media[0]});
    EXPECT_EQ(reset.count(), 1);
    QSignalSpy changed(&tiles, &QAbstractItemModel::dataChanged);
    // Capture "0" now stands in row 1, so the signal must name the row of the new order, and only
    // that row.
    tiles.setSelectedIDs({"0"});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_TRUE(tiles.data(tiles.index(1), CaptureTileListModel::SelectedRole).toBool());
}

// The place of a capture comes from the list before the deletion, not from a stored row, because
// the current list may have changed in the meantime. In "middle", b goes back after a and d after
// c.
TEST(CaptureDeletionRules, FailedCapturesGoBackWhereTheyWere) {
    const QList<EventMedia> before = {capture("a", "photo", ""), capture("b", "photo", ""), capture("c", "photo", ""),
                                      capture("d", "photo", ""), capture("e", "photo", "")};
    struct Case {
        const char* name;
        QStringList current;
        QStringList removed;
        QStringList expected;
    };
    // Gives the captures in the order of the ids asked for and passes over ids it does not find.
    const auto pick = [&before](const QStringList& wanted) {
        QList<EventMedia> out;
        for (const QString& id : wanted)
            for (const EventMedia& media : before)
                if (media.id == id) out.append(media);
        return out;
    };
    for (const Case& c : {
             Case{"middle", {"a", "c", "e"}, {"b", "d"}, {"a", "b", "c", "d", "e"}},
             Case{"first", {"b", "c"}, {"a"}, {"a", "b", "c"}},
             Case{"all", {}, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
             // Another deletion took "a" meanwhile: "b" goes first.
             Case{"neighbour gone", {"c", "d", "e"}, {"b"}, {"b", "c", "d", "e"}},
             // A reload listed it again: not twice.
             Case{"listed again", {"a", "b", "c", "d", "e"}, {"b"}, {"a", "b", "c", "d", "e"}},
         }) {
        // Restore changes this list in place; the list from before stays as it was.
        QList<EventMedia> current = pick(c.current);
        CaptureDeletion::restore(current, before, pick(c.removed));
        EXPECT_EQ(ids(current), c.expected) << c.name;
    }
}

// The question is whether the captures are still on the service. Only the 404 answers no; when the
// outcome is unknown, as after a network failure, they count as still there and are put back.
TEST(CaptureDeletionRules, OnlyTheServicesNotFoundCountsAsGone) {
    EXPECT_FALSE(CaptureDeletion::leftCapturesInPlace(APIError::server("Media not found.", "not_found", 404)));
    EXPECT_TRUE(CaptureDeletion::leftCapturesInPlace(APIError::server("Request failed (500).", std::nullopt, 500)));
    EXPECT_TRUE(CaptureDeletion::leftCapturesInPlace(APIError::server("No status")));
    EXPECT_TRUE(CaptureDeletion::leftCapturesInPlace(APIError::unauthorized()));
    EXPECT_TRUE(CaptureDeletion::leftCapturesInPlace(APIError::network({})));
    EXPECT_EQ(CaptureDeletion::failureText(1), "Couldn't delete 1 capture. Try again.");
    EXPECT_EQ(CaptureDeletion::failureText(3), "Couldn't delete 3 captures. Try again.");
}

// "clients" must be an array, while "linked" may be null or absent. Each entry needs id, name and
// email as strings; an unknown extra member is ignored. The linked client is counted beside the
// listed ones even when both have the same id, hence 1 + 1 = 2.
TEST(ClientOptionsDecoding, AnyBadEntrySpoilsTheWholeAnswer) {
    struct Case {
        const char* json;
        bool readable;
        int options;
    };
    for (const Case& c : {
             Case{R"({"clients": []})", true, 0},
             Case{R"({"linked": null, "clients": []})", true, 0},
             Case{R"({"linked": {"id": "1", "name": "A", "email": "a@x"}, "clients": []})", true, 1},
             Case{R"({"linked": {"id": "1", "name": "A", "email": "a@x"},
                     "clients": [{"id": "1", "name": "A", "email": "a@x", "extra": 3}]})", true, 2},
             Case{R"({})", false, 0},
             Case{R"({"clients": {}})", false, 0},
             Case{R"({"clients": [{"id": "1", "name": "A", "email": null}]})", false, 0},
             Case{R"({"clients": [{"id": "1", "name": "A"}]})", false, 0},
             Case{R"({"linked": {"id": 1, "name": "A", "email": "a@x"}, "clients": []})", false, 0},
         }) {
        const QJsonObject object = QJsonDocument::fromJson(c.json).object();
        // Both ways out check the expectation, so neither an answer wrongly read nor one wrongly
        // refused can pass unnoticed.
        try {
            const ClientOptions options = ClientOptions::fromJson(object);
            EXPECT_TRUE(c.readable) << c.json;
            EXPECT_EQ(options.all().size(), c.options) << c.json;
        } catch (const std::exception&) {
            EXPECT_FALSE(c.readable) << c.json;
        }
    }
    // Empty texts are written out, not left out, so clearing a name or an address reaches the
    // service. Qt writes the members of an object in alphabetical order, whatever order they were
    // inserted in.
    EXPECT_EQ(QJsonDocument(GalleryOnlyUpdate{"all", "", ""}.toJson()).toJson(QJsonDocument::Compact),
              R"({"clientEmail":"","clientName":"","galleryCaptureDisplayMode":"all"})");
}

}  // namespace
