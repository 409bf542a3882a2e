// The latest-captures strip as a list model: which four captures show and
// in which columns as it turns, and which picture each tile loads.

#include "Operator/EventOverviewTabModel.h"
#include "Operator/LatestCaptureStripModel.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Fills the strip with captures whose ids run A, B, C and so on, so that an expected window reads
// as a row of letters. The strip is turned by hand with advance() or by its own tick while active,
// and is read back both through visibleIds() and, as a view would, through the roles in
// columnsOf(). The last two tests need no strip: one checks the static choice of a tile's picture,
// the other the order and limit of the overview's newest captures.
QList<EventMedia> stripItems(int count) {
    QList<EventMedia> items;
    for (int i = 0; i < count; ++i) {
        EventMedia media;
        media.id = QString(QChar(u'A' + i));
        media.mediaType = QStringLiteral("photo");
        media.url = QStringLiteral("https://cdn.example/") + media.id + QStringLiteral(".jpg");
        items.append(media);
    }
    return items;
}

// Rows and columns differ once the strip has turned, so each shown row is placed by its column
// role. That role must lie within 0 to 3 for a shown row, as it indexes the list directly.
QStringList columnsOf(const LatestCaptureStripModel& strip) {
    // The id shown in each of the four columns, "" for an empty one.
    QStringList columns(4);
    for (int row = 0; row < strip.rowCount(); ++row) {
        const QModelIndex index = strip.index(row);
        if (!strip.data(index, LatestCaptureStripModel::ShownRole).toBool()) continue;
        columns[strip.data(index, LatestCaptureStripModel::ColumnRole).toInt()] =
            strip.data(index, LatestCaptureStripModel::IdRole).toString();
    }
    return columns;
}

TEST(LatestCaptureStrip, FiveCapturesTurnByOneAndWrapAfterFiveTicks) {
    LatestCaptureStripModel strip;
    // Attached before the first items arrive, so that filling the model is checked too. In fatal
    // mode a breach of the item model rules ends the run at once.
    QAbstractItemModelTester tester(&strip, QAbstractItemModelTester::FailureReportingMode::Fatal);
    strip.setItems(stripItems(5));
    const QStringList expected[] = {
        {"A", "B", "C", "D"}, {"B", "C", "D", "E"}, {"C", "D", "E", "A"},
        {"D", "E", "A", "B"}, {"E", "A", "B", "C"}, {"A", "B", "C", "D"},
    };
    // Both spies start after setItems, so the signals from filling the strip are not counted.
    QSignalSpy changed(&strip, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&strip, &QAbstractItemModel::modelReset);
    for (int tick = 0; tick < 6; ++tick) {
        // Compared before the advance, so tick 0 shows the untouched list. At tick 5 the start has
        // gone through all five captures and is back at A.
        EXPECT_EQ(strip.visibleIds(), expected[tick]) << "tick " << tick;
        EXPECT_EQ(columnsOf(strip), expected[tick]) << "tick " << tick;
        strip.advance();
    }
    // One dataChanged for each of the six advances, the one after the last comparison included.
    EXPECT_EQ(changed.size(), 6) << "a turn changes rows in place";
    EXPECT_EQ(reset.size(), 0);
}

TEST(LatestCaptureStrip, FourOrFewerStayInTheLeadingColumns) {
    // Starts at 0 to cover the empty list, where advancing must not fail or move the start.
    for (int count = 0; count <= 4; ++count) {
        LatestCaptureStripModel strip;
        strip.setItems(stripItems(count));
        const QStringList before = strip.visibleIds();
        EXPECT_EQ(before.size(), count);
        for (int tick = 0; tick < 3; ++tick) strip.advance();
        EXPECT_EQ(strip.visibleIds(), before);
        EXPECT_EQ(strip.start(), 0);
        QStringList columns = columnsOf(strip);
        // Empty columns are dropped so that counts below four can be compared with the ids
        // directly.
        columns.removeAll(QString());
        EXPECT_EQ(columns, before);
    }
}

TEST(LatestCaptureStrip, TwelveTakeTwelveTicksAndANewListKeepsTheTurnInRange) {
    LatestCaptureStripModel strip;
    strip.setItems(stripItems(12));
    for (int tick = 0; tick < 11; ++tick) strip.advance();
    // Eleven advances put the start on index 11, which is L. The other three columns wrap round to
    // A, B and C.
    EXPECT_EQ(strip.visibleIds(), (QStringList{"L", "A", "B", "C"}));
    strip.advance();
    EXPECT_EQ(strip.start(), 0);

    for (int tick = 0; tick < 9; ++tick) strip.advance();
    strip.setItems(stripItems(6));   // start 9 mod 6
    // The start becomes 3, which is D. E and F follow, then the list of six wraps to A.
    EXPECT_EQ(strip.visibleIds(), (QStringList{"D", "E", "F", "A"}));
}

TEST(LatestCaptureStrip, TheTickRunsOnlyWhileShown) {
    LatestCaptureStripModel strip;
    strip.setTickInterval(20ms);
    strip.setItems(stripItems(5));
    // Five intervals long, enough for a tick to show if the timer ran while inactive.
    runEventLoopFor(100);
    EXPECT_EQ(strip.start(), 0);
    strip.setActive(true);
    // Waiting for 2 and not 1 proves that the tick repeats.
    ASSERT_TRUE(waitUntil([&] { return strip.start() >= 2; }, 2000));
    strip.setActive(false);
    // Read after the stop, so a tick that came just before it does no harm.
    const int stopped = strip.start();
    runEventLoopFor(100);
    EXPECT_EQ(strip.start(), stopped);
}

TEST(LatestCaptureStrip, EachTilePicksItsPictureAndLoadsOnlyWebAddresses) {
    // The three optional addresses default to absent, so each case names just the ones it is
    // about.
    auto media = [](const char* type, const char* url, std::optional<QString> thumbnail = {},
                    std::optional<QString> preview = {}, std::optional<QString> animated = {}) {
        EventMedia m;
        m.id = QStringLiteral("m");
        m.mediaType = QLatin1String(type);
        m.url = QLatin1String(url);
        m.thumbnailUrl = thumbnail;
        m.previewUrl = preview;
        m.animatedPreviewUrl = animated;
        return m;
    };
    const QString thumb = QStringLiteral("https://cdn.example/t.jpg");
    const QString preview = QStringLiteral("https://cdn.example/p.jpg");
    const QString animated = QStringLiteral("https://cdn.example/a.mp4");
    // A thumbnail or preview turns even a video into an image tile. Without either, a video plays
    // its animated preview if it has one, and otherwise its own address. Only http and https
    // addresses load, so a file, script or relative address gives "none" with an empty address. In
    // the last case the animated preview is a local file: it is passed over and the tile becomes
    // an image with the video's own address.
    const struct {
        EventMedia item;
        const char* kind;
        const char* url;
    } cases[] = {
        {media("video", "https://cdn.example/v.mp4"), "video", "https://cdn.example/v.mp4"},
        {media("video", "https://cdn.example/v.mp4", {}, {}, animated), "video", "https://cdn.example/a.mp4"},
        {media("video", "https://cdn.example/v.mp4", thumb), "image", "https://cdn.example/t.jpg"},
        {media("video", "https://cdn.example/v.mp4", {}, preview), "image", "https://cdn.example/p.jpg"},
        {media("photo", "https://cdn.example/x.jpg", thumb), "image", "https://cdn.example/t.jpg"},
        {media("photo", "https://cdn.example/x.jpg"), "image", "https://cdn.example/x.jpg"},
        {media("gif", "http://cdn.example/g.gif"), "image", "http://cdn.example/g.gif"},
        // Addresses that are not on the web are never loaded.
        {media("photo", "file:///etc/passwd"), "none", ""},
        {media("photo", "javascript:alert(1)"), "none", ""},
        {media("photo", "/media/x.jpg"), "none", ""},
        {media("video", "file:///home/v.mp4"), "none", ""},
        {media("video", "https://cdn.example/v.mp4", {}, {}, QStringLiteral("file:///a.mp4")), "image",
         "https://cdn.example/v.mp4"},
    };
    for (const auto& c : cases) {
        const LatestCaptureStripModel::Picture picture = LatestCaptureStripModel::picture(c.item);
        EXPECT_EQ(picture.kind, QLatin1String(c.kind)) << c.item.url.toStdString();
        EXPECT_EQ(picture.url.toString(), QLatin1String(c.url)) << c.item.url.toStdString();
    }
}

TEST(LatestCaptureStrip, TheOverviewKeepsTheTwelveNewestInAStableOrder) {
    QList<EventMedia> media = stripItems(15);
    const char* created[] = {"2026-06-13T10:00:01Z", "2026-06-13T10:00:09Z", "2026-06-13T10:00:05Z",
                             "2026-06-13T10:00:05Z", "2026-06-13T10:00:02Z", "2026-06-13T10:00:12Z",
                             "2026-06-13T10:00:03Z", "2026-06-13T10:00:14Z", "2026-06-13T10:00:00Z",
                             "2026-06-13T10:00:11Z", "2026-06-13T10:00:07Z", "2026-06-13T10:00:13Z",
                             "2026-06-13T10:00:04Z", "2026-06-13T10:00:10Z", "2026-06-13T10:00:08Z"};
    for (int i = 0; i < 15; ++i) media[i].createdAt = QLatin1String(created[i]);
    QStringList ids;
    for (const EventMedia& m : EventOverviewTabModel::newestFirst(media)) ids << m.id;
    // 14 13 12 11 10 09 08 07 05(C) 05(D) 04 03: C before D as the service listed them.
    EXPECT_EQ(ids, (QStringList{"H", "L", "F", "J", "N", "B", "O", "K", "C", "D", "M", "G"}));

    // Texts compare as texts: a date written otherwise sorts by its characters.
    QList<EventMedia> odd = stripItems(3);
    // As text "9" comes after "10", since its first character is greater, so it counts as the
    // newest. The empty date sorts last.
    odd[0].createdAt = QStringLiteral("9");
    odd[1].createdAt = QStringLiteral("10");
    odd[2].createdAt = QString();
    ids.clear();
    for (const EventMedia& m : EventOverviewTabModel::newestFirst(odd)) ids << m.id;
    EXPECT_EQ(ids, (QStringList{"A", "B", "C"}));
}

}  // namespace
