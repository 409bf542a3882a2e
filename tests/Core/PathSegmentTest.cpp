/*
 * Checks that an id put into a request path stays a single segment, first in the encoding alone
 * and then in the finished URL. Ids go through PathSegment::encode before APIClient::makeURL joins
 * them to the base, and makeURL returns an empty result for a path it refuses. Query items are
 * handed over raw, and makeURL encodes them itself.
 */
#include "Core/PathSegment.h"
#include "Service/APIClient.h"

#include <gtest/gtest.h>

TEST(PathSegment, EncodesAnIdAsExactlyOneSegment) {
    const struct {
        QString id;
        QString segment;
    } cases[] = {
        {QStringLiteral("evt_123"), QStringLiteral("evt_123")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("x?y=1#z"), QStringLiteral("x%3Fy%3D1%23z")},
        {QStringLiteral("50%"), QStringLiteral("50%25")},
        {QStringLiteral("../admin"), QStringLiteral("..%2Fadmin")},
        {QStringLiteral("é vent"), QStringLiteral("%C3%A9%20vent")},
    };
    // The percent sign has to be encoded too, or decoding couldn't be exact: "50%" becomes "50%25"
    // and comes back as "50%".
    for (const auto& c : cases) {
        EXPECT_EQ(PathSegment::encode(c.id), c.segment) << c.id.toStdString();
        EXPECT_EQ(PathSegment::decode(c.segment), c.id);
    }
}

TEST(PathSegment, RequestURLsKeepEncodedIdsInsideTheirSegment) {
    const QUrl base(QStringLiteral("https://service.example/api/v1"));
    const auto url = [&](const QString& id) {
        return APIClient::makeURL(base, QStringLiteral("device/events/") + PathSegment::encode(id) +
                                            QStringLiteral("/media"));
    };
    ASSERT_TRUE(url(QStringLiteral("a/../../b")));
    // Compared fully encoded, since a decoded form could show %2F as a plain slash and hide a
    // split segment.
    EXPECT_EQ(url(QStringLiteral("a/../../b"))->toString(QUrl::FullyEncoded),
              QStringLiteral("https://service.example/api/v1/device/events/a%2F..%2F..%2Fb/media"));
    EXPECT_EQ(url(QStringLiteral("q?x#y"))->path(QUrl::FullyEncoded),
              QStringLiteral("/api/v1/device/events/q%3Fx%23y/media"));
    EXPECT_TRUE(url(QStringLiteral("q?x#y"))->query().isEmpty());
    // Dot segments cannot be carried by a URL: such a path is refused.
    EXPECT_FALSE(url(QStringLiteral("..")));
    EXPECT_FALSE(url(QStringLiteral(".")));
    // An empty id would leave two slashes in a row, "events//media", with no segment for the id.
    EXPECT_FALSE(url(QString()));
}

TEST(PathSegment, QueryItemsArePercentEncoded) {
    const auto url = APIClient::makeURL(QUrl(QStringLiteral("https://service.example/api/v1")),
                                        QStringLiteral("device/events/e1"),
                                        {{QStringLiteral("since"), QStringLiteral("2024-05-01T12:00:00+02:00")},
                                         {QStringLiteral("q"), QStringLiteral("a&b=c")}});
    ASSERT_TRUE(url);
    // The plus of the time offset must appear as %2B, because many servers read a bare plus in a
    // query as a space.
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("https://service.example/api/v1/device/events/e1"
                             "?since=2024-05-01T12%3A00%3A00%2B02%3A00&q=a%26b%3Dc"));
}
