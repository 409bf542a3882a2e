// The account store against the stand-in service over HTTPS with the real
// keyring: what each call sends (read back from the service's request log),
// the profile round trip, the photo kinds, the ids in paths, and two devices
// of one account.

#include "AwaitTask.h"
#include "HeicFixture.h"
#include "ScriptedHttpPeer.h"
#include "SignedInStoreTest.h"
#include "Service/AccountStore.h"
#include "Service/HttpTransfer.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The call's APIError, or none when it succeeded.
template <typename T>
std::optional<APIError> errorOf(QCoro::Task<T> task) {
    // Only APIError is turned into a value. Any other exception, such as TransportError, passes
    // through and fails the test, so an unexpected kind of failure is not mistaken for success.
    try {
        awaitTask(std::move(task));
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

class AccountStoreServiceTest : public SignedInStoreTest {
protected:
    void SetUp() override {
        // The access log is switched on because the tests read back from it what each call sent.
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        accounts = std::make_unique<AccountStore>(AccountStore::Options{.client = client.get()});
    }
    // The store holds a plain pointer to the base fixture's client, so it is destroyed before the
    // base is torn down.
    void TearDown() override {
        accounts.reset();
        SignedInStoreTest::TearDown();
    }

    // A small picture of one colour in the given format. The buffer writes straight into the
    // returned array, so the bytes are complete once save is done.
    static QByteArray encoded(const char* format) {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    std::unique_ptr<AccountStore> accounts;
};

}  // namespace

// The token source returns nothing, while the client itself works. Each call must therefore stop
// before the network, which the unchanged request count confirms.
TEST_F(AccountStoreServiceTest, WithoutATokenEveryCallIsUnauthorizedAndSendsNothing) {
    AccountStore signedOut(AccountStore::Options{.client = client.get(), .token = [] { return std::optional<QString>(); }});
    // Setting up the fixture may already have made device requests, so the count afterwards is
    // compared with this one and not with zero.
    const int before = service->countRequests({}, QStringLiteral("/api/v1/device/"));
    // A QCoro task starts as soon as its function is called, so these are functions that make a
    // task and not ready tasks. Their captures live in the lambda objects, which the array keeps
    // alive while each coroutine runs.
    const std::function<QCoro::Task<void>()> calls[] = {
        [&]() -> QCoro::Task<void> { co_await signedOut.fetchProfile(); },
        [&]() -> QCoro::Task<void> { co_await signedOut.updateProfile({}); },
        [&]() -> QCoro::Task<void> { co_await signedOut.uploadAvatar(encoded("PNG"), "image/png"); },
        [&]() -> QCoro::Task<void> { co_await signedOut.fetchDevices(); },
        [&]() -> QCoro::Task<void> { co_await signedOut.revokeDevice("x"); },
        [&]() -> QCoro::Task<void> { co_await signedOut.changePassword("a", "b", "c"); },
        [&]() -> QCoro::Task<void> { co_await signedOut.sendPasswordResetLink(); },
    };
    for (const auto& call : calls) {
        const std::optional<APIError> failure = errorOf(call());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), APIError::Kind::unauthorized);
        EXPECT_EQ(failure->errorDescription(), "You've been signed out. Please sign in again.");
    }
    EXPECT_EQ(service->countRequests({}, QStringLiteral("/api/v1/device/")), before);
}

// The form starts from the loaded profile and changes one field, so the other values go back as
// they came. Equality of the saved and the re-read profile then covers every field its comparison
// looks at.
TEST_F(AccountStoreServiceTest, AnEditIsStoredAndReadBackWithEveryKeySent) {
    const AccountProfile loaded = awaitTask(accounts->fetchProfile());
    EXPECT_EQ(loaded.email, BoothServiceProcess::demoEmail());
    ASSERT_TRUE(loaded.accountNumber);
    AccountProfileUpdate form = AccountProfileUpdate::from(loaded);
    form.companyName = QStringLiteral("Booths Ltd");
    const AccountProfile saved = awaitTask(accounts->updateProfile(form));
    EXPECT_EQ(saved.companyName, QStringLiteral("Booths Ltd"));
    EXPECT_EQ(awaitTask(accounts->fetchProfile()), saved);
    // The read-back GET above is the last entry in the log, so the PATCH is the one before it, at
    // size - 2.
    const BoothServiceProcess::LoggedRequest patch = service->accessLog().at(service->accessLog().size() - 2);
    EXPECT_EQ(patch.method, "PATCH");
    // All 13 keys are sent although only the company name changed, so the service receives the
    // whole form and not a difference.
    EXPECT_EQ(patch.keys.size(), 13);

    // The form still holds the accepted company name, which leaves the address as the only new
    // reason for a refusal.
    form.email = QStringLiteral("not an address");
    const std::optional<APIError> refused = errorOf(accounts->updateProfile(form));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->errorDescription(), "Enter a valid email address.");
    EXPECT_EQ(refused->code(), QStringLiteral("invalid_email"));
}

// Each photo is followed from upload to media file to profile. Equal bytes at the end show that
// neither side re-encodes the picture.
TEST_F(AccountStoreServiceTest, PhotosAreSentAsTheyAreAndServedBackFromMedia) {
    const QByteArray heif = heicStill();
    ASSERT_FALSE(heif.isEmpty()) << "heif-enc (libheif-examples) made no file";
    const struct {
        const char* name;
        QByteArray bytes;
        QString type;
    } photos[] = {
        {"png", encoded("PNG"), "image/png"},
        {"jpeg", encoded("JPEG"), "image/jpeg"},
        {"heic", heif, "image/heic"},
    };
    for (const auto& photo : photos) {
        const QString url = awaitTask(accounts->uploadAvatar(photo.bytes, photo.type));
        // Read at once, since the media request and the profile fetch further down would otherwise
        // be the last entry.
        const BoothServiceProcess::LoggedRequest sent = service->accessLog().last();
        EXPECT_EQ(sent.path, "/api/v1/device/account/avatar") << photo.name;
        EXPECT_EQ(sent.contentType, photo.type) << photo.name;
        EXPECT_EQ(sent.size, photo.bytes.size()) << photo.name;
        const BoothServiceProcess::Response file = service->send("GET", QUrl(url).path());
        EXPECT_EQ(file.body, photo.bytes) << photo.name;
        EXPECT_EQ(file.header("Content-Type"), photo.type.toUtf8()) << photo.name;
        EXPECT_EQ(awaitTask(accounts->fetchProfile()).avatarUrl, url) << photo.name;
    }
    // The declared type is image/png but the bytes are no picture. The 415 shows that the service
    // looks at the content and doesn't take the header's word for it.
    const std::optional<APIError> refused = errorOf(accounts->uploadAvatar("plain words", "image/png"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->errorDescription(), "Couldn't upload the photo.");
    EXPECT_EQ(service->accessLog().last().status, 415);
}

// Each id is one percent-encoded segment: it names no other route.
TEST_F(AccountStoreServiceTest, DeviceIdsStayInsideTheirPathSegment) {
    // In "../x" the slash becomes %2F, so the two dots never stand alone as a segment that could
    // climb to the parent route. "?#" would otherwise start a query and a fragment and cut the
    // path short.
    const struct {
        const char* id;
        const char* path;
    } cases[] = {
        {"../x", "/api/v1/device/devices/..%2Fx"},
        {"a/b", "/api/v1/device/devices/a%2Fb"},
        {"?#", "/api/v1/device/devices/%3F%23"},
    };
    for (const auto& c : cases) {
        const std::optional<APIError> failure = errorOf(accounts->revokeDevice(QString::fromUtf8(c.id)));
        ASSERT_TRUE(failure) << c.id;
        EXPECT_EQ(failure->status(), 404) << c.id;
        EXPECT_EQ(service->accessLog().last().path, c.path) << c.id;
        EXPECT_EQ(service->accessLog().last().method, "DELETE") << c.id;
    }
    // None of the odd ids removed anything: the signed-in device is still listed.
    EXPECT_EQ(awaitTask(accounts->fetchDevices()).size(), 1);
}

TEST_F(AccountStoreServiceTest, RemovingTheOtherDeviceSignsItOutAndLeavesThisOneAlone) {
    const QString tokenB = service->signInDemoDevice(QStringLiteral("DEVICE-B"));
    const QList<DeviceRow> both = awaitTask(accounts->fetchDevices());
    ASSERT_EQ(both.size(), 2);
    // The row's own flag tells the devices apart, so the test doesn't depend on the order in which
    // the service lists them.
    const auto b = std::find_if(both.begin(), both.end(), [](const DeviceRow& row) { return !row.isThisDevice; });
    ASSERT_NE(b, both.end());
    awaitTask(accounts->revokeDevice(b->id));
    // Removing the row must also end the session behind it: the second device's token is refused
    // from now on, while this device's next fetch still works.
    EXPECT_EQ(service->send("GET", "device/devices", {}, tokenB).status, 401);
    const QList<DeviceRow> left = awaitTask(accounts->fetchDevices());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().isThisDevice);
}

TEST_F(AccountStoreServiceTest, PasswordCallsPassTheTextsAndTheServicesRefusal) {
    // The store doesn't compare the two new passwords itself. The call reaches the service, as the
    // logged keys show, and the service's sentence comes back.
    const std::optional<APIError> mismatch =
        errorOf(accounts->changePassword(service->demoPassword(), "new password 1", "new password 2"));
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->errorDescription(), "The new passwords don't match.");
    EXPECT_EQ(service->accessLog().last().keys, (QStringList{"confirmPassword", "currentPassword", "newPassword"}));
    // The old password is accepted again here, which also shows that the refused attempt before it
    // changed nothing.
    EXPECT_FALSE(errorOf(accounts->changePassword(service->demoPassword(), "new password 1", "new password 1")));
    EXPECT_FALSE(errorOf(accounts->sendPasswordResetLink()));
    EXPECT_EQ(service->accessLog().last().path, "/api/v1/device/account/security/send-reset-link");
}

// A peer that drops every connection after the request came in: the photo
// is sent again (Qt may resend a dropped request once more by itself), then
// the transport's own failure comes out, not an APIError.
TEST_F(AccountStoreServiceTest, APhotoUploadThatFailsInTransitIsSentAgainThenRaisedAsItIs) {
    ScriptedHttpPeer dropper([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}, 0};
    });
    APIClient dropping(QUrl(dropper.origin() + "/api/v1"));
    // A fixed token takes the place of the keyring, and the 50 ms delay keeps the wait before the
    // second attempt short.
    AccountStore store(AccountStore::Options{.client = &dropping,
                                             .token = [] { return std::optional<QString>(QStringLiteral("t")); },
                                             .uploadRetryDelay = std::chrono::milliseconds(50)});
    const QByteArray photo = encoded("PNG");
    // errorOf would not catch this type, so the exception is expected directly. Turning it into an
    // APIError would lose the transport's own details.
    EXPECT_THROW(awaitTask(store.uploadAvatar(photo, "image/png")), TransportError);
    ASSERT_GE(dropper.requests().size(), 2);
    // Each attempt must be complete by itself: if the body had been used up by the first send, a
    // later request would arrive empty.
    for (const ScriptedHttpPeer::Request& request : dropper.requests()) {
        EXPECT_EQ(request.body, photo);
        EXPECT_EQ(request.headers.value("content-type"), "image/png");
        EXPECT_EQ(request.headers.value("authorization"), "Bearer t");
    }
}
