/*
 * Checks how a branding record is decoded and how the service that fetches it holds on to its
 * copy. The decoding tests alter one sample object, while the service tests load from a loopback
 * HTTP server whose body and status can be changed between loads. The two sides meet through the
 * serviceOrigin default: the server writes its address there when built and removes it when
 * destroyed, so it has to exist before a load starts. That default is shared by the whole process,
 * so two such servers cannot be used side by side.
 */
#include "Core/Json.h"
#include "Core/UserDefaults.h"
#include "Service/AppBrandingService.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTcpServer>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

// The two addresses differ, and so do the sizes 80 and 96.5, so a decoder that mixed up the plain
// and the light keys would fail the checks below.
QJsonObject brandingJson() {
    return {{"mode", "image"},          {"showImage", true},
            {"showText", false},        {"text", "Acme Events"},
            {"textColor", "#FFFFFF"},   {"imageUrl", "https://cdn.example.com/dark.png"},
            {"imageUrlLight", "https://cdn.example.com/light.png"},
            {"imageSize", 80},          {"imageSizeLight", 96.5},
            {"borderColorLight", "#E0E0E0"}, {"borderWidthLight", 1},
            {"cornerRadiusLight", 18}};
}

// A small service that answers GET app-branding with whatever the test sets.
class BrandingServer {
public:
    BrandingServer() {
        // The handler reads body and status when a request comes in, so a test can change them
        // between two loads. It holds a pointer to this object, which therefore has to stay where
        // it was built.
        m_server.route(QStringLiteral("/api/v1/app-branding"), [this](const QHttpServerRequest& request) {
            ++requests;
            lastAuthorization = request.value("Authorization");
            return QHttpServerResponse("application/json", body, status);
        });
        // Port 0 lets the system pick a free port; the returned number is 0 if listening failed.
        port = m_server.listen(QHostAddress::LocalHost, 0);
        UserDefaults::standard().setValue("serviceOrigin", QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    ~BrandingServer() { UserDefaults::standard().remove("serviceOrigin"); }

    QByteArray body = Json::compact(brandingJson());
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
    int requests = 0;
    QByteArray lastAuthorization;
    quint16 port = 0;

private:
    // Declared last and so destroyed first, while the fields its handler uses still exist.
    QHttpServer m_server;
};

}  // namespace

TEST(AppBranding, DecodesEveryFieldAndNeedsTheRequiredOnes) {
    const AppBranding b = AppBranding::fromJson(brandingJson());
    EXPECT_EQ(b.mode, QStringLiteral("image"));
    EXPECT_TRUE(b.showImage);
    EXPECT_EQ(b.imageUrl, QStringLiteral("https://cdn.example.com/dark.png"));
    EXPECT_DOUBLE_EQ(b.imageSizeLight, 96.5);
    EXPECT_DOUBLE_EQ(b.cornerRadiusLight, 18);
    EXPECT_EQ(b.logoImageURL(), QUrl("https://cdn.example.com/light.png"));

    // The two image addresses are left out of this list because they are optional; the last block
    // of the test decodes without them.
    for (const char* key : {"mode", "showImage", "showText", "text", "textColor", "imageSize",
                            "imageSizeLight", "borderColorLight", "borderWidthLight", "cornerRadiusLight"}) {
        QJsonObject o = brandingJson();
        o.remove(QString::fromUtf8(key));
        EXPECT_THROW(AppBranding::fromJson(o), DecodingError) << key;
    }
    // A number sent as the text "96" is refused, not converted.
    QJsonObject wrongKind = brandingJson();
    wrongKind.insert("imageSizeLight", "96");
    EXPECT_THROW(AppBranding::fromJson(wrongKind), DecodingError);

    // One address is absent and the other is JSON null; decoding accepts both and the record
    // simply has no logo.
    QJsonObject noLogo = brandingJson();
    noLogo.remove("imageUrlLight");
    noLogo.insert("imageUrl", QJsonValue::Null);
    const AppBranding withoutLogo = AppBranding::fromJson(noLogo);
    EXPECT_FALSE(withoutLogo.imageUrlLight.has_value());
    EXPECT_FALSE(withoutLogo.logoImageURL().has_value());
    EXPECT_NE(withoutLogo, b);
}

TEST(AppBranding, LogoOnlyWhenShownAndOnTheWeb) {
    AppBranding b = AppBranding::fromJson(brandingJson());
    b.showImage = false;
    EXPECT_FALSE(b.logoImageURL().has_value());
    b.showImage = true;
    // imageUrl still holds its https address here, so an empty result also shows that an unusable
    // light address does not fall back to the other one.
    for (const char* text : {"file:///etc/passwd", "qrc:/Vorquillane/LogoMark.svg", "not a url", ""}) {
        b.imageUrlLight = QString::fromUtf8(text);
        EXPECT_FALSE(b.logoImageURL().has_value()) << text;
    }
    b.imageUrlLight = QStringLiteral("http://127.0.0.1:9/logo.png");
    EXPECT_TRUE(b.logoImageURL().has_value());
}

TEST(AppBrandingService, FetchesWithoutATokenAndKeepsTheLastGoodCopy) {
    BrandingServer server;
    ASSERT_NE(server.port, 0);
    AppBrandingService service;
    QSignalSpy changed(&service, &AppBrandingService::brandingChanged);
    EXPECT_FALSE(service.branding().has_value());

    // Waiting runs the event loop, which the server needs as well, since it answers from this same
    // thread.
    QCoro::waitFor(service.load());
    ASSERT_TRUE(service.branding().has_value());
    EXPECT_EQ(*service.branding(), AppBranding::fromJson(brandingJson()));
    EXPECT_TRUE(server.lastAuthorization.isEmpty());

    // An undecodable answer keeps what was held.
    QJsonObject broken = brandingJson();
    // This body is valid JSON that lacks a required key, while the next one is not JSON at all;
    // the two reach different points of the decoding.
    broken.remove("cornerRadiusLight");
    server.body = Json::compact(broken);
    QCoro::waitFor(service.load());
    server.body = "<html>busy</html>";
    server.status = QHttpServerResponse::StatusCode::ServiceUnavailable;
    QCoro::waitFor(service.load());
    EXPECT_EQ(*service.branding(), AppBranding::fromJson(brandingJson()));
    // Three loads but one signal: the two that failed to decode announced nothing.
    EXPECT_EQ(changed.count(), 1);

    // The status is not examined: a branding in an error answer is taken.
    QJsonObject other = brandingJson();
    other.insert("text", "Other");
    server.body = Json::compact(other);
    server.status = QHttpServerResponse::StatusCode::NotFound;
    QCoro::waitFor(service.load());
    EXPECT_EQ(service.branding()->text, QStringLiteral("Other"));
    EXPECT_EQ(server.requests, 4);   // every call fetches again
}

TEST(AppBrandingService, NoServiceLeavesItEmpty) {
    quint16 closedPort = 0;
    {
        // The probe takes a port chosen by the system and gives it up at the end of the block, so
        // a connection to it is refused unless another program takes it in between.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    UserDefaults::standard().setValue("serviceOrigin", QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    AppBrandingService service;
    // The refused connection must not keep the load from completing.
    QCoro::waitFor(service.load());
    EXPECT_FALSE(service.branding().has_value());
    UserDefaults::standard().remove("serviceOrigin");
}

TEST(AppBrandingService, LoadIfNeededReturnsAtOnceAndPublishesLater) {
    BrandingServer server;
    AppBrandingService service;
    QSignalSpy changed(&service, &AppBrandingService::brandingChanged);
    service.loadIfNeeded();
    // The answer cannot arrive before the event loop runs, so nothing is held yet; the wait below
    // runs the loop until the signal comes or its time limit passes.
    EXPECT_FALSE(service.branding().has_value());
    EXPECT_TRUE(changed.wait());
    EXPECT_TRUE(service.branding().has_value());
}
