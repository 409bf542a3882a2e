#include "Core/Json.h"
#include "Core/UuidText.h"
#include "Model/BoothMedia.h"
#include "Model/EventMedia.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QJsonObject item(QJsonObject extra = {}) {
    QJsonObject o{{"id", "m1"}, {"mediaType", "photo"}, {"url", "https://cdn.example.com/m1.jpg"},
                  {"createdAt", "2026-05-01T10:00:00.250Z"}, {"isOriginal", false}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

}  // namespace

TEST(EventMedia, RequiredKeysFailOptionalOnesMayBeNull) {
    for (const char* key : {"id", "mediaType", "url", "createdAt", "isOriginal"}) {
        QJsonObject o = item();
        o.remove(QString::fromUtf8(key));
        EXPECT_THROW(EventMedia::fromJson(o), DecodingError) << key;
        o.insert(QString::fromUtf8(key), QJsonValue::Null);
        EXPECT_THROW(EventMedia::fromJson(o), DecodingError) << key;
    }
    EXPECT_THROW(EventMedia::fromJson(item({{"isOriginal", "false"}})), DecodingError);
    EXPECT_THROW(EventMedia::fromJson(item({{"isBoomerang", 1}})), DecodingError);

    const EventMedia m = EventMedia::fromJson(item({{"isBoomerang", QJsonValue::Null},
                                                   {"mediaType", "video"},
                                                   {"templateID", "t-wrong-key"},
                                                   {"thumbnailUrl", QJsonValue::Null}}));
    EXPECT_FALSE(m.isBoomerangRaw.has_value());
    EXPECT_FALSE(m.isBoomerang());
    EXPECT_EQ(m.typeTagLabel(), QStringLiteral("VIDEO"));
    EXPECT_FALSE(m.templateID.has_value());
    EXPECT_FALSE(m.thumbnailUrl.has_value());
    EXPECT_EQ(EventMedia::fromJson(item({{"templateId", "t1"}})).templateID, QStringLiteral("t1"));
}

TEST(EventMedia, KindsBadgesAndAddresses) {
    struct Case {
        QJsonObject extra;
        bool photo, gif, video, boomerang;
        const char* badge;
        const char* grid;
        const char* detail;
        const char* playback;
    } cases[] = {
        {{{"mediaType", "photo_collage"}}, true, false, false, false, "PHOTO", "u", "u", "u"},
        {{{"mediaType", "Photo"}}, false, false, false, false, "PHOTO", "u", "u", "u"},
        {{{"mediaType", "sticker"}}, false, false, false, false, "PHOTO", "u", "u", "u"},
        {{{"mediaType", "gif"}, {"previewUrl", "p"}}, false, true, false, false, "GIF", "u", "p", "u"},
        {{{"mediaType", "video"}, {"isBoomerang", true}, {"thumbnailUrl", "t"}, {"previewUrl", "p"}},
         false, false, true, true, "BOOMERANG", "t", "p", "u"},
        {{{"mediaType", "video"}, {"isBoomerang", false}, {"previewUrl", "p"}, {"animatedPreviewUrl", "a"}},
         false, false, true, false, "VIDEO", "p", "p", "a"},
        {{{"mediaType", "video"}}, false, false, true, false, "VIDEO", "u", "u", "u"},
    };
    for (const Case& c : cases) {
        QJsonObject extra = c.extra;
        extra.insert("url", "u");
        const EventMedia m = EventMedia::fromJson(item(extra));
        const std::string what = m.mediaType.toStdString();
        EXPECT_EQ(m.isPhoto(), c.photo) << what;
        EXPECT_EQ(m.isGif(), c.gif) << what;
        EXPECT_EQ(m.isVideo(), c.video) << what;
        EXPECT_EQ(m.isBoomerang(), c.boomerang) << what;
        EXPECT_EQ(m.typeTagLabel(), QString::fromUtf8(c.badge)) << what;
        EXPECT_EQ(m.gridImageUrl(), QString::fromUtf8(c.grid)) << what;
        EXPECT_EQ(m.detailImageUrl(), QString::fromUtf8(c.detail)) << what;
        EXPECT_EQ(m.playbackUrl(), QString::fromUtf8(c.playback)) << what;
    }
}

TEST(EventMedia, UnreadableDatesFallBackOnceSoSortingIsStable) {
    const EventMedia dated = EventMedia::fromJson(item());
    EXPECT_EQ(dated.createdAtDate(), QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(EventMedia::fromJson(item({{"createdAt", "2026-05-01T10:00:00Z"}})).createdAtDate(),
              QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const EventMedia empty = EventMedia::fromJson(item({{"id", "a"}, {"createdAt", ""}}));
    const EventMedia bad = EventMedia::fromJson(item({{"id", "b"}, {"createdAt", "yesterday"}}));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_GE(empty.createdAtDate(), before);
    EXPECT_LE(empty.createdAtDate(), after);
    // Every read gives the same date, also on copies.
    const QDateTime first = empty.createdAtDate();
    const EventMedia copy = empty;
    EXPECT_EQ(empty.createdAtDate(), first);
    EXPECT_EQ(copy.createdAtDate(), first);
    // The moment sorting compares is the date's, read or fallen back on.
    for (const EventMedia* m : {&dated, &empty, &bad})
        EXPECT_EQ(m->createdAtMoment(), m->createdAtDate().toMSecsSinceEpoch()) << m->createdAt.toStdString();

    QList<EventMedia> list{bad, empty, dated};
    const auto newestFirst = [](const EventMedia& a, const EventMedia& b) {
        return a.createdAtDate() > b.createdAtDate();
    };
    std::sort(list.begin(), list.end(), newestFirst);
    const QList<EventMedia> once = list;
    std::sort(list.begin(), list.end(), newestFirst);
    EXPECT_EQ(list, once);
}

TEST(EventMedia, EqualityIgnoresTheFallbackDateButNotTheLocalFile) {
    const EventMedia a = EventMedia::fromJson(item({{"createdAt", ""}}));
    const EventMedia b = EventMedia::fromJson(item({{"createdAt", ""}}));
    EXPECT_EQ(a, b);
    EventMedia local = a;
    local.localFileURL = QUrl::fromLocalFile("/tmp/x.jpg");
    EXPECT_NE(local, a);
}

TEST(EventMedia, OnlyWebAddressesOrTheItemsOwnFileAreLoadable) {
    const EventMedia m = EventMedia::fromJson(item({{"thumbnailUrl", "file:///etc/passwd"}}));
    EXPECT_FALSE(m.loadableURL(m.gridImageUrl()).has_value());
    EXPECT_EQ(m.loadableURL(m.detailImageUrl()), QUrl("https://cdn.example.com/m1.jpg"));
    for (const char* text : {"", "data:image/png;base64,AAAA", "ftp://h/x", "/etc/passwd", "https:///x"})
        EXPECT_FALSE(m.loadableURL(QString::fromUtf8(text)).has_value()) << text;
}

TEST(EventMedia, ItemFromAQueuedCapture) {
    BoothMedia queued;
    queued.id = QUuid::createUuid();
    queued.mediaType = QStringLiteral("video");
    queued.fileExtension = QStringLiteral("mp4");
    queued.capturedAt = QDateTime(QDate(2026, 5, 1), QTime(12, 30, 5, 900), Qt::UTC);
    queued.isBoomerang = true;
    queued.isOriginal = true;
    queued.templateID = QStringLiteral("t7");

    // No file yet: no item.
    EXPECT_FALSE(EventMedia::make(queued).has_value());

    const QString path = BoothMedia::pendingUploadsDirectory() + "/" + uuidText(queued.id) + ".mp4";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    file.close();

    const std::optional<EventMedia> m = EventMedia::make(queued);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->id, uuidText(queued.id));
    EXPECT_EQ(m->mediaType, QStringLiteral("video"));
    EXPECT_EQ(m->localFileURL, QUrl::fromLocalFile(path));
    EXPECT_EQ(QUrl(m->url), QUrl::fromLocalFile(path));
    EXPECT_EQ(m->createdAt, QStringLiteral("2026-05-01T12:30:05Z"));
    EXPECT_EQ(m->createdAtDate(), QDateTime(QDate(2026, 5, 1), QTime(12, 30, 5), Qt::UTC));
    EXPECT_TRUE(m->isBoomerang());
    EXPECT_TRUE(m->isOriginal);
    EXPECT_EQ(m->templateID, QStringLiteral("t7"));
    EXPECT_EQ(m->typeTagLabel(), QStringLiteral("BOOMERANG"));
    EXPECT_FALSE(m->thumbnailUrl || m->previewUrl || m->animatedPreviewUrl);
    // Grid, detail and playback all resolve to the file, which may be loaded.
    EXPECT_EQ(m->loadableURL(m->gridImageUrl()), QUrl::fromLocalFile(path));
    EXPECT_EQ(m->loadableURL(m->playbackUrl()), QUrl::fromLocalFile(path));

    queued.serverMediaID = QStringLiteral("srv-42");
    EXPECT_EQ(EventMedia::make(queued)->id, QStringLiteral("srv-42"));
    QFile::remove(path);
}
