// What the service answers outside the device API: the sign-in page, the
// branding, hosted media files, unknown paths and methods.

#include "BoothServiceProcess.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Asks a demo service over HTTPS for what lies outside the device routes and checks status,
// content type and body. One process is started for the whole suite and shared by its tests,
// because starting it for each would be slow and they only read from it. A test that needs a
// service without demo data starts its own process. Addresses found in one reply, such as a logo
// or a cover, are then requested to show that they really lead to a file.
class WebOriginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new BoothServiceProcess({.demo = true, .tls = true, .seedAfresh = true}); }
    static void TearDownTestSuite() {
        delete service;
        // Cleared so that no dangling pointer is left once the suite's process is gone.
        service = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends requests to a
    // process that did not start.
    void SetUp() override { ASSERT_TRUE(service->isRunning()); }

    static BoothServiceProcess* service;
};

// A static data member that is not inline needs this definition outside the class, or linking
// fails.
BoothServiceProcess* WebOriginTest::service = nullptr;

TEST_F(WebOriginTest, SignInPageAnswersHeadAndGet) {
    const auto head = service->send("HEAD", QStringLiteral("/login"));
    EXPECT_EQ(head.status, 200);
    // HTTP allows no body in the answer to HEAD, though the status must match that of GET.
    EXPECT_TRUE(head.body.isEmpty());
    const auto get = service->send("GET", QStringLiteral("/login"));
    EXPECT_EQ(get.status, 200);
    EXPECT_TRUE(get.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(get.body.contains("<html"));
}

TEST_F(WebOriginTest, BrandingCarriesEveryMemberWithItsKindAndALogoOnTheOrigin) {
    const auto response = service->send("GET", QStringLiteral("app-branding"));
    ASSERT_EQ(response.status, 200);
    const QJsonObject branding = response.json();
    // A missing key gives an undefined value, which is not a string, so this check covers presence
    // and kind together.
    for (const char* key : {"mode", "text", "textColor", "borderColorLight"})
        EXPECT_TRUE(branding.value(QLatin1String(key)).isString()) << key;
    for (const char* key : {"showImage", "showText"}) EXPECT_TRUE(branding.value(QLatin1String(key)).isBool()) << key;
    for (const char* key : {"imageSize", "imageSizeLight", "borderWidthLight", "cornerRadiusLight"})
        EXPECT_TRUE(branding.value(QLatin1String(key)).isDouble()) << key;
    EXPECT_TRUE(branding.value(QStringLiteral("showImage")).toBool());

    const QString logo = branding.value(QStringLiteral("imageUrlLight")).toString();
    // Checked before the download, because the request below uses only the path and would hide a
    // wrong host.
    ASSERT_TRUE(logo.startsWith(service->origin() + QStringLiteral("/media/"))) << logo.toStdString();
    ASSERT_TRUE(logo.endsWith(QStringLiteral(".svg")));
    const auto file = service->send("GET", QUrl(logo).path());
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.header("Content-Type"), "image/svg+xml");
    EXPECT_TRUE(file.body.startsWith("<svg"));
}

TEST_F(WebOriginTest, PlainServiceBrandingShowsNoImage) {
    BoothServiceProcess plain;
    ASSERT_TRUE(plain.isRunning());
    EXPECT_TRUE(plain.origin().startsWith(QStringLiteral("http://127.0.0.1:")));
    const QJsonObject branding = plain.send("GET", QStringLiteral("app-branding")).json();
    // The default of true makes a missing member fail: only a stored false passes.
    EXPECT_FALSE(branding.value(QStringLiteral("showImage")).toBool(true));
    EXPECT_FALSE(branding.contains(QStringLiteral("imageUrlLight")));
    // No demo account without --demo.
    const auto login = plain.send("POST", QStringLiteral("device/login"),
                                  R"({"email":"demo@vorquillane.test","password":"x","deviceName":"a","deviceUuid":"b","deviceModel":"c"})");
    EXPECT_EQ(login.status, 401);
}

TEST_F(WebOriginTest, CoverImagesAreServedAsPng) {
    // The token is needed for the event list. The image it points to is then fetched without one.
    const QString token = service->signInDemoDevice();
    const auto events = service->send("GET", QStringLiteral("device/events"), {}, token);
    const QString cover = events.json()
                              .value(QStringLiteral("events"))
                              .toArray()
                              .first()
                              .toObject()
                              .value(QStringLiteral("coverImageUrl"))
                              .toString();
    const auto file = service->send("GET", QUrl(cover).path());
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.header("Content-Type"), "image/png");
    // These are the first four bytes of the PNG signature. The hex escape ends before the P, since
    // P is not a hex digit.
    EXPECT_TRUE(file.body.startsWith("\x89PNG"));
}

TEST_F(WebOriginTest, MediaPathsNeverReachOtherFiles) {
    // The files on disk are named apart from their ids, and only ids are served.
    const QStringList onDisk = QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files);
    // The next statement takes the first entry, which is only allowed on a list that is not empty.
    ASSERT_FALSE(onDisk.isEmpty());
    // Tries a real name from the folder, the database by name and through an encoded slash, an
    // encoded parent folder, no name at all, and an id that does not exist.
    QStringList paths{QStringLiteral("/media/") + onDisk.first(), QStringLiteral("/media/booth-service.sqlite"),
                      QStringLiteral("/media/..%2Fbooth-service.sqlite"), QStringLiteral("/media/%2E%2E"),
                      QStringLiteral("/media/"), QStringLiteral("/media/unknown.png")};
    for (const QString& path : paths) {
        const auto response = service->send("GET", path);
        EXPECT_EQ(response.status, 404) << path.toStdString();
        // A SQLite database begins with the text "SQLite format 3", so finding the word would mean
        // its contents were sent.
        EXPECT_FALSE(response.body.contains("SQLite")) << path.toStdString();
        EXPECT_TRUE(response.json().value(QStringLiteral("error")).isString()) << path.toStdString();
    }
}

TEST_F(WebOriginTest, UnknownPathsAndMethodsGetJsonRefusals) {
    // An unknown path gives 404, while a known path with the wrong method gives 405. The doubled
    // slash is not folded into one, so device//events counts as unknown.
    const struct {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "device/nothing", 404},
        {"GET", "device/events/demo-ipad/nothing-here", 404},
        {"GET", "device//events", 404},
        {"GET", "/", 404},
        {"GET", "device/login", 405},
        {"DELETE", "app-branding", 405},
        {"PUT", "device/events", 405},
    };
    // The token goes with every request, so a refusal here cannot come from a missing sign-in.
    const QString token = service->signInDemoDevice();
    for (const auto& c : cases) {
        const auto response = service->send(c.method, QString::fromLatin1(c.path), {}, token);
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(response.header("Content-Type"), "application/json") << c.path;
        EXPECT_FALSE(response.json().value(QStringLiteral("error")).toString().isEmpty()) << c.path;
    }
}

}  // namespace
