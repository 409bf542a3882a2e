// The stand-in's virtual booth page: drawn from the stored document, with
// every value escaped, only web addresses and "#RRGGBB" colours used, and
// never cached.

#include "DemoServiceTest.h"

namespace {

// Patches the demo event over the device API, then loads its public page as a browser would and
// looks for fragments of the HTML. The patch helper changes the stored document and returns only
// the status, while page asks for the event's link and follows it. Since the fixture's tests share
// one event id, each sets the values it checks before it loads the page. A separate test at the
// end repeats the path over HTTPS with a process of its own.
class VirtualBoothPageTest : public DemoServiceTest {
protected:
    int patch(const QByteArray& body) const {
        return service->send("PATCH", QStringLiteral("device/events/demo-virtual"), body, token).status;
    }
    // The link is fetched with the device token, but the page itself is requested without one.
    // Only the path of the link is used, because send addresses the service itself.
    BoothServiceProcess::Response page() const {
        const QString link = service->send("GET", QStringLiteral("device/events/demo-virtual/virtual-link"), {}, token)
                                                      .json()
                                                      .value(QStringLiteral("url")).toString();
        return service->send("GET", QUrl(link).path());
    }
};

TEST_F(VirtualBoothPageTest, ThePageShowsTheStoredValuesEscapedAndLeavesOutWhatIsNoWebAddress) {
    // The raw strings need the j delimiter: the value javascript:alert(1) is followed by a quote,
    // and that pair of characters would end a plain raw string. The adjacent literals join into
    // one JSON body.
    ASSERT_EQ(
        patch(R"j({"startTitle":"<script>alert(1)</script>","startSubtitle":"Fish & \"Chips\"",)j"
              R"j("virtualHeroBackgroundHex":"#12AB34","virtualHeaderBackgroundColorHex":"red;}body{x:",)j"
              R"j("virtualHeaderLogoUrl":"file:///etc/passwd","virtualStartButtonImageUrl":"javascript:alert(1)",)j"
              R"j("virtualFullScreenEnabled":true,"virtualFullScreenUrl":"https://cdn.example/full.jpg?a=1&b=2"})j"),
        200);
    const BoothServiceProcess::Response shown = page();
    EXPECT_EQ(shown.status, 200);
    EXPECT_TRUE(shown.header("Content-Type").startsWith("text/html"));
    EXPECT_EQ(shown.header("Cache-Control"), "no-store");
    const QByteArray& body = shown.body;
    EXPECT_TRUE(body.contains("&lt;script&gt;alert(1)&lt;/script&gt;")) << body.toStdString();
    // No script tag may occur anywhere, so this also holds the page's own markup to having none.
    EXPECT_FALSE(body.contains("<script>"));
    EXPECT_TRUE(body.contains("Fish &amp; &quot;Chips&quot;"));
    EXPECT_TRUE(body.contains("background:#12AB34"));
    // The stored text would close the style rule and open another. It has to be replaced as a
    // whole, and the white background checked next is what the page uses instead.
    EXPECT_FALSE(body.contains("red;}")) << "a colour that is not #RRGGBB takes the default";
    EXPECT_TRUE(body.contains("background:#FFFFFF"));
    EXPECT_FALSE(body.contains("file:")) << "a file logo is left out";
    EXPECT_FALSE(body.contains("id=\"logo\""));
    EXPECT_FALSE(body.contains("javascript:"));
    EXPECT_TRUE(body.contains(">Start</button>")) << "without a usable image the button says Start";
    EXPECT_TRUE(body.contains("id=\"fullScreen\""));
    // The ampersand in the address is written as an entity inside the attribute, and a browser
    // turns it back into the original address.
    EXPECT_TRUE(body.contains("https://cdn.example/full.jpg?a=1&amp;b=2")) << body.toStdString();
}

TEST_F(VirtualBoothPageTest, AnEditShowsOnTheNextLoadAndAnUnknownIdGetsTheMissingPage) {
    ASSERT_EQ(
        patch(R"j({"virtualHeroBackgroundHex":"#0000FF","virtualHeaderLogoUrl":"https://cdn.example/logo.png",)j"
              R"j("virtualStartButtonImageUrl":"https://cdn.example/start.png","virtualFullScreenEnabled":false,)j"
              R"j("virtualFullScreenUrl":"https://cdn.example/full.jpg"})j"),
        200);
    BoothServiceProcess::Response shown = page();
    EXPECT_TRUE(shown.body.contains("background:#0000FF"));
    EXPECT_TRUE(shown.body.contains("<img id=\"logo\" alt=\"\" src=\"https://cdn.example/logo.png\">"));
    EXPECT_TRUE(shown.body.contains("src=\"https://cdn.example/start.png\""));
    // The address is still stored here and is valid, so the switch alone decides whether the image
    // appears.
    EXPECT_FALSE(shown.body.contains("id=\"fullScreen\"")) << "the full-screen image only when it is on";
    // The second PATCH changes one colour only, and the next load must show it with no restart or
    // waiting in between.
    ASSERT_EQ(patch(R"j({"virtualHeroBackgroundHex":"#FF8800"})j"), 200);
    shown = page();
    EXPECT_TRUE(shown.body.contains("background:#FF8800"));

    // The page for an unknown id carries no-store as well, so a browser does not go on showing it
    // from its cache.
    const BoothServiceProcess::Response missing = service->send("GET", QStringLiteral("/virtual/no-such-event"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.header("Cache-Control"), "no-store");
    EXPECT_TRUE(missing.body.contains("Event not found"));
}

}  // namespace

// The same page over the stand-in's HTTPS origin, as the preview's web view
// loads it.
TEST(VirtualBoothPageTls, ThePageIsServedOverHttpsWithItsStoredColour) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = true, .seedAfresh = true});
    // Without a running process every later request would fail for the same reason, so the test
    // stops here.
    ASSERT_TRUE(service.isRunning());
    ASSERT_TRUE(service.origin().startsWith(QStringLiteral("https://")));
    const QString token = service.signInDemoDevice();
    ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/demo-virtual"),
                           R"j({"virtualHeroBackgroundHex":"#22CC88"})j", token)
                  .status,
              200);
    const QString link = service.send("GET", QStringLiteral("device/events/demo-virtual/virtual-link"), {}, token)
                             .json()
                             .value(QStringLiteral("url"))
                             .toString();
    // The link has to begin with this service's own origin. Only then does sending its path back
    // to the same process load the page that the link means.
    ASSERT_TRUE(link.startsWith(service.origin() + QStringLiteral("/virtual/"))) << link.toStdString();
    const BoothServiceProcess::Response shown = service.send("GET", QUrl(link).path());
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.header("Cache-Control"), "no-store");
    EXPECT_TRUE(shown.body.contains("background:#22CC88"));
}
