// The sharing and live gallery bodies built from event documents: the
// sharing options as a set (duplicates collapse, unknown values kept, a
// non-text element refused with the document), and the live gallery's
// 64-bit figures and password states.

#include "Model/LiveGallerySettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Model/SharingSettingsUpdate.h"

#include "Core/Json.h"
#include "Fixtures.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <limits>

namespace {

RemoteEvent documentWith(const QJsonObject& fields) {
    QJsonObject document = Fixtures::eventDocument();
    for (auto it = fields.begin(); it != fields.end(); ++it) document.insert(it.key(), it.value());
    return RemoteEvent::fromJson(document);
}

TEST(SharingBody, TheOptionsAreASetSentSorted) {
    const struct {
        const char* name;
        QJsonArray listed;
        QJsonArray sent;
    } cases[] = {
        {"duplicates collapse, unknown kept", {"qrCode", "print", "qrCode"}, {"print", "qrCode"}},
        {"empty", {}, {}},
        {"every switch", {"sms", "email", "airDrop", "qrCode"}, {"airDrop", "email", "qrCode", "sms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharingSettingsUpdate body = SharingSettingsUpdate::fromRemote(documentWith({{"sharingOptions", c.listed}}));
        EXPECT_EQ(body.toJson().value("sharingOptions").toArray(), c.sent);
    }
    // Filled in another order: equal.
    SharingSettingsUpdate a;
    a.sharingOptions = {"sms", "email"};
    SharingSettingsUpdate b;
    b.sharingOptions = {"email", "sms"};
    EXPECT_EQ(a, b);
    // A non-text element fails the document (and with it the tab's load).
    EXPECT_THROW(documentWith({{"sharingOptions", QJsonArray{"email", 5}}}), DecodingError);
}

TEST(LiveGalleryBody, FiguresAre64BitAndThePasswordHasThreeStates) {
    const RemoteEvent remote = documentWith({{"mediaBytes", double((qint64(1) << 53) - 1)},
                                             {"mediaCount", -5}});
    const LiveGallerySettingsUpdate body = LiveGallerySettingsUpdate::fromRemote(remote);
    EXPECT_EQ(body.mediaCount, -5);
    EXPECT_EQ(body.mediaBytes, (qint64(1) << 53) - 1);
    EXPECT_FALSE(body.toJson().contains("mediaBytes"));

    LiveGallerySettingsUpdate off;
    LiveGallerySettingsUpdate onEmpty;
    onEmpty.passcode = QString();
    EXPECT_FALSE(off.toJson().contains("passcode"));
    EXPECT_EQ(onEmpty.toJson().value("passcode"), QJsonValue(""));
    EXPECT_NE(off, onEmpty);
    EXPECT_EQ(LiveGallerySettingsUpdate::fromRemote(documentWith({{"clientName", QJsonValue::Null}})).clientName, "");
}

}  // namespace
