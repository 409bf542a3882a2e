#include "EventStoreFixture.h"
#include "Model/EventMedia.h"

#include <gtest/gtest.h>

TEST_F(EventStoreServiceTest, MediaListAndDeletes) {
    QList<EventMedia> media = finish(store->fetchMedia(QStringLiteral("demo-ipad")));
    ASSERT_EQ(media.size(), 3);
    EXPECT_EQ(media.first().id, QStringLiteral("demo-capture-1"));

    finish(store->deleteMedia(QStringLiteral("demo-ipad"), QStringLiteral("demo-capture-1")));
    // The list form takes several ids; 3 captures less 1 and 1 leave demo-capture-2.
    finish(store->deleteMedia(QStringLiteral("demo-ipad"), QStringList{QStringLiteral("demo-capture-3")}));
    media = finish(store->fetchMedia(QStringLiteral("demo-ipad")));
    ASSERT_EQ(media.size(), 1);
    EXPECT_EQ(media.first().id, QStringLiteral("demo-capture-2"));

    // An event without captures lists none; an unknown event is the service's refusal.
    EXPECT_TRUE(finish(store->fetchMedia(QStringLiteral("demo-dslr"))).isEmpty());
    const auto refused = apiErrorOf(store->fetchMedia(QStringLiteral("no-such-event")));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), APIError::Kind::server);
}
