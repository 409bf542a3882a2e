// Where mode overlays come from: overlay templates fetched from the stand-in
// service over HTTPS with the device token in the keyring, plain overlay
// pictures, and the per-mode layouts of the event's template.

#include "Media/ModeOverlayCompositor.h"
#include "Platform/KeychainStore.h"
#include "Service/ServiceTrust.h"
#include "Core/UserDefaults.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Fixtures.h"
#include "OfflineStoreFixture.h"
#include "ScriptedHttpPeer.h"
#include "TestClips.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cmath>
#include <limits>
#include <memory>

namespace mode_overlay_sources_test {

// Checks ModeOverlayCompositor from where a template comes from to the pixels it gives. The
// service tests create a template on the running service process, render it, then compare sampled
// pixels with the service's access log and the picture host's request count, which tell a fetched
// answer from a cached one. The scripted test swaps in a peer that sends fixed bodies, and the
// layout tests pass templates built in memory. Renders and pictures share one static cache,
// renders under "frame:" plus the id and pictures under their address, so several tests depend on
// what an earlier call left there.
QJsonObject textElement(double x, double y, double w, double h, double fontSize) {
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"kind", "text"}, {"x", x}, {"y", y},
            {"w", w}, {"h", h}, {"text", "Hello"}, {"fontSize", fontSize}, {"color", "#FFFFFF"}};
}

// Each element gets a new id, so two elements with the same src are separate elements that share
// one picture address.
QJsonObject imageElement(double x, double y, double w, double h, const QString& src) {
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"kind", "image"}, {"x", x}, {"y", y},
            {"w", w}, {"h", h}, {"src", src}};
}

// The mask drops alpha, so opaque black and full transparency both read as 0x000000. A check for
// transparency has to read the raw pixel with qAlpha, as the photo slot test does.
QRgb pixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The stand-in service over HTTPS with a signed-in device whose token is in
// the keyring, and a picture host on loopback.
class ModeOverlayServiceTest : public OfflineStoreTest {
protected:
    // The steps build on each other: the origin can be read only from a running service, and the
    // token comes from signing in to it. A failed ASSERT here makes GoogleTest skip the test body
    // but still call TearDown, which therefore has to cope with a half-finished setup.
    void SetUp() override {
        OfflineStoreTest::SetUp();
        // The access log has to be switched on because templateRequests() counts its entries.
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        ServiceTrust::install();
        // The token is also kept in the member so that a test can take it out of the keyring and
        // put the same one back later.
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
        // Red is 4 by 3 and the others 2 by 2, so a test can recognise the unscaled red picture by
        // its size alone.
        pictures.add("red.png", Fixtures::pngBytes(QSize(4, 3), Qt::red), "image/png");
        pictures.add("green.png", Fixtures::pngBytes(QSize(2, 2), Qt::green), "image/png");
        pictures.add("blue.png", Fixtures::pngBytes(QSize(2, 2), Qt::blue), "image/png");
    }
    // Undoes the setup with the base class last. Removing the token is right even when the test
    // body has already taken it out, and reset() does nothing if no service was created.
    void TearDown() override {
        KeychainStore::remove(QStringLiteral("deviceToken"));
        service.reset();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        OfflineStoreTest::TearDown();
    }

    // A new overlay template of the demo account; its id.
    QString createTemplate(QJsonObject body) {
        // insert() replaces an existing key, so these two values win over any the caller put in
        // the body.
        body.insert("name", "Overlay");
        body.insert("overlayType", "gif");
        const BoothServiceProcess::Response answer =
            service->send("POST", "device/templates", QJsonDocument(body).toJson(), token);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        // Looking up a missing key yields an empty object or string rather than an error, so a
        // refused request ends as an empty id. Callers assert that the id is not empty before they
        // use it.
        return answer.json().value("template").toObject().value("id").toString();
    }
    // Changes the template on the service only. The compositor notices at its next render, so
    // tests call render() before they look at its caches again.
    void changeTemplate(const QString& id, const QJsonObject& changes) {
        const BoothServiceProcess::Response answer =
            service->send("PATCH", "device/templates/" + id, QJsonDocument(changes).toJson(), token);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    int templateRequests(const QString& id) const {
        int count = 0;
        // Each match adds 1. Only the path is compared, not the method, so a PATCH logged under
        // the same path would count too; the tests read this count before they change a template.
        // Creating one posts to the path without an id and does not match.
        for (const auto& request : service->accessLog()) count += request.path == "/api/v1/device/templates/" + id;
        return count;
    }
    // Waits for the render to finish, so request counts and caches can be checked on the next
    // line. An empty result means there was no frame to give.
    static std::optional<QImage> render(const QString& id) {
        return awaitTask(ModeOverlayCompositor::renderFrame(id));
    }

    // Held by pointer so that SetUp can start the process with its options and TearDown can end it
    // before the base class cleans up.
    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    // GoogleTest builds a new fixture object for each test, so the request count belongs to one
    // test alone.
    ClipServer pictures;
};

TEST_F(ModeOverlayServiceTest, AnOverlayTemplateRendersWholeAndItsLastRenderStandsInWhenItCannotBeFetched) {
    // The boxes are placed around the sample points. The green boxes cover x 150 to 200, y 0 to 50
    // and x 0 to 50, y 50 to 100, and the text covers x 0 to 100, y 0 to 40. That leaves (100, 80)
    // to the background, while (175, 25) is the middle of the first green box.
    const QString id = createTemplate(
        {{"width", 200},
         {"height", 100},
         {"backgroundColor", "#000000"},
         {"backgroundImageUrl", pictures.url("red.png")},
         {"elements", QJsonArray{imageElement(150, 0, 50, 50, pictures.url("green.png")),
                                 imageElement(0, 50, 50, 50, pictures.url("green.png")),
                                 textElement(0, 0, 100, 40, 20)}}});
    ASSERT_FALSE(id.isEmpty());

    // No token and nothing rendered yet: nothing, and no request.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    EXPECT_FALSE(render(id));
    EXPECT_EQ(templateRequests(id), 0);

    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    const std::optional<QImage> first = render(id);
    ASSERT_TRUE(first);
    // The frame takes the template's width and height, not those of the 4 by 3 background picture.
    EXPECT_EQ(first->size(), QSize(200, 100));
    EXPECT_EQ(pixelAt(*first, 100, 80), 0xFF0000u);   // the background picture
    EXPECT_EQ(pixelAt(*first, 175, 25), 0x00FF00u);   // an image element
    EXPECT_EQ(templateRequests(id), 1);
    // The same picture twice in one template is downloaded once; pictures
    // are cached by address.
    const int downloads = pictures.requestCount();
    // Three references, the background and two green elements, name only two addresses.
    EXPECT_EQ(downloads, 2);
    // Both kinds of key are looked up in the same cache: the finished frame by template id, then a
    // downloaded picture by its address.
    ASSERT_TRUE(ModeOverlayCompositor::cachedImage("frame:" + id));
    EXPECT_TRUE(ModeOverlayCompositor::cachedImage(pictures.url("green.png")));

    // With a token every call asks the service; an unchanged template is not
    // drawn again.
    ASSERT_TRUE(render(id));
    EXPECT_EQ(templateRequests(id), 2);
    EXPECT_EQ(pictures.requestCount(), downloads);

    // Without a token: the last render, no request.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const std::optional<QImage> cached = render(id);
    ASSERT_TRUE(cached);
    // Equal cache keys mean both images share the same pixel data, which is stricter than equal
    // pixels: a redraw of the same template would get a new key.
    EXPECT_EQ(cached->cacheKey(), first->cacheKey());
    EXPECT_EQ(templateRequests(id), 2);

    // A changed template is rendered again, and "frame:<id>" holds it.
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken")));
    changeTemplate(id, {{"backgroundImageUrl", pictures.url("blue.png")}});
    const std::optional<QImage> changed = render(id);
    ASSERT_TRUE(changed);
    EXPECT_EQ(pixelAt(*changed, 100, 80), 0x0000FFu);
    // The frame cache must hold the new render and not the red one. value() throws if the entry is
    // missing, which also fails the test.
    EXPECT_EQ(pixelAt(ModeOverlayCompositor::cachedImage("frame:" + id).value(), 100, 80), 0x0000FFu);

    // The service stopped: its saved answer is rendered (from the cache).
    service->stop();
    // The token is still in the keyring, so this goes the way of a request that fails, unlike the
    // earlier case where no request was made.
    const std::optional<QImage> offline = render(id);
    ASSERT_TRUE(offline);
    EXPECT_EQ(pixelAt(*offline, 100, 80), 0x0000FFu);

    // An id nobody has: nothing.
    EXPECT_FALSE(render(QStringLiteral("tpl_unknown")));
    // The service is already stopped, and neither this empty id nor the unknown one was ever
    // rendered, so there is nothing to fall back on.
    EXPECT_FALSE(render(QString()));
}

TEST_F(ModeOverlayServiceTest, AMovieBackgroundBecomesTheAnimatedOverlayAndIsNotDrawn) {
    // The upper-case extension checks that case does not matter. The contents need not be a real
    // movie, as the request count below must stay at 0.
    pictures.add("sparkle.MP4", QByteArray("not fetched"), "video/mp4");
    const QString movie = pictures.url("sparkle.MP4");
    const QString id = createTemplate({{"width", 40},
                                       {"height", 40},
                                       {"backgroundColor", "#000000"},
                                       {"backgroundImageUrl", movie},
                                       {"elements", QJsonArray()}});
    ASSERT_FALSE(id.isEmpty());
    // The address is recorded by a render, so before the first one there is nothing to return even
    // though the template exists.
    EXPECT_FALSE(ModeOverlayCompositor::animatedURL(id));
    const std::optional<QImage> drawn = render(id);
    ASSERT_TRUE(drawn);
    // With the movie left out, the template's black background colour is what remains.
    EXPECT_EQ(pixelAt(*drawn, 20, 20), 0x000000u);
    EXPECT_EQ(pictures.requestCount(), 0);
    EXPECT_EQ(ModeOverlayCompositor::animatedURL(id), movie);
    EXPECT_FALSE(ModeOverlayCompositor::animatedURL(QString()));
    EXPECT_FALSE(ModeOverlayCompositor::animatedURL(std::nullopt));

    // A later fetch with a still background clears it.
    changeTemplate(id, {{"backgroundImageUrl", pictures.url("red.png")}});
    // The render is what clears the record. The change on the service alone would leave the old
    // movie address in place.
    ASSERT_TRUE(render(id));
    EXPECT_FALSE(ModeOverlayCompositor::animatedURL(id));

    // A query after the extension: a movie for the animated overlay, yet
    // still downloaded as a picture, which fails and is left out.
    const QString queried = pictures.url("clip.mp4?v=2");
    // The length 12 is given because the data starts with zero bytes, at which a plain C string
    // would end: 4 bytes plus the 8 of "ftypmp42". The literal is split because the "f" is a hex
    // digit and would otherwise be read as part of \x18.
    pictures.add("clip.mp4?v=2", QByteArray("\x00\x00\x00\x18" "ftypmp42", 12), "video/mp4");
    changeTemplate(id, {{"backgroundImageUrl", queried}});
    // Taken after the red picture was fetched, so the difference below counts only requests made
    // by the next render.
    const int before = pictures.requestCount();
    const std::optional<QImage> queriedDrawn = render(id);
    // A background that cannot be decoded does not fail the frame; the colour is drawn without it.
    ASSERT_TRUE(queriedDrawn);
    EXPECT_EQ(pixelAt(*queriedDrawn, 20, 20), 0x000000u);
    EXPECT_EQ(pictures.requestCount(), before + 1);
    EXPECT_EQ(ModeOverlayCompositor::animatedURL(id), queried);
    // The failed download must leave no entry under its address.
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(queried));
}

TEST_F(ModeOverlayServiceTest, OverlayFallsBackToThePictureAddress) {
    const QString url = pictures.url("red.png");
    // No id, an empty id and an id the service does not know must all end at the plain picture.
    const struct {
        std::optional<QString> frameId;
    } cases[] = {{std::nullopt}, {QString()}, {QStringLiteral("tpl_missing")}};
    for (const auto& c : cases) {
        const std::optional<QImage> picture = awaitTask(ModeOverlayCompositor::overlay(c.frameId, url));
        ASSERT_TRUE(picture);
        // The size 4 by 3 shows that the picture came back as it was downloaded, not drawn into a
        // frame.
        EXPECT_EQ(picture->size(), QSize(4, 3));
    }
    // Only the third case has an id worth asking for; the first two go straight to the picture.
    EXPECT_EQ(templateRequests("tpl_missing"), 1);
    EXPECT_EQ(templateRequests(""), 0);
    // The first case downloads the picture and the other two take it from the cache.
    EXPECT_EQ(pictures.requestCount(), 1);
}

// Answers the service cannot be made to give: JSON null, an envelope without
// "template", an HTML page.
class ModeOverlayScriptedTest : public OfflineStoreTest {};

TEST_F(ModeOverlayScriptedTest, AnUnusableTemplateAnswerGivesTheLastRenderOrNothing) {
    // The third body does have a "template", but one with nothing except a width, and it must
    // count as unusable just like the others.
    const QByteArray answers[] = {"null", "{}", "{\"template\": {\"width\": 10}}", "<html>busy</html>"};
    // Declared outside the loop because the peer's handler captures it by reference: the loop's
    // current value selects the body that is sent.
    int index = 0;
    ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
        // The loop leaves index at 4, one past the last answer, so min() keeps a request at that
        // point from reading beyond the array.
        const QByteArray body = answers[std::min(index, 3)];
        return ScriptedHttpPeer::reply(200, body, index == 3 ? "text/html" : "application/json");
    });
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), peer.origin());
    // Any token will do for the peer, but without one the compositor would make no request and the
    // answers would go untested.
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), QStringLiteral("deviceToken")));
    // A new id on each run means no cached frame can answer in place of the peer.
    const QString id = QStringLiteral("tpl_scripted_") + QUuid::createUuid().toString(QUuid::Id128);
    for (index = 0; index < 4; ++index) {
        SCOPED_TRACE(answers[index].toStdString());
        EXPECT_FALSE(awaitTask(ModeOverlayCompositor::renderFrame(id)));
    }
    // One request per answer: an unusable body is not asked for again.
    EXPECT_EQ(peer.requests().size(), 4);
    // With an earlier render, that render answers.
    QImage earlier(3, 3, QImage::Format_ARGB32_Premultiplied);
    earlier.fill(Qt::yellow);
    ModeOverlayCompositor::cacheImage("frame:" + id, earlier);
    // Brings back the "null" body. Left at 4, the handler would send the HTML page instead.
    index = 0;
    const std::optional<QImage> answered = awaitTask(ModeOverlayCompositor::renderFrame(id));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->size(), QSize(3, 3));
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(ModeOverlaySources, LoadOverlayTakesOnlyWebPictures) {
    ClipServer host;
    // The name ends in .png but the body is HTML, so it is the decoding that must turn it down,
    // not the extension.
    host.add("page.png", "<html>not a picture</html>", "text/html");
    const QString cases[] = {QString(), QStringLiteral("not a url"), QStringLiteral("file:///etc/hostname"),
                             QStringLiteral("ftp://127.0.0.1/a.png"), host.url("page.png")};
    for (const QString& url : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_FALSE(awaitTask(ModeOverlayCompositor::loadOverlay(url)));
        EXPECT_FALSE(ModeOverlayCompositor::cachedImage(url));
    }
    EXPECT_FALSE(awaitTask(ModeOverlayCompositor::loadOverlay(std::nullopt)));
    // Of the addresses tried, only page.png points at this host, and it is asked for once.
    EXPECT_EQ(host.requestCount(), 1);
}

TEST(ModeOverlaySources, MovieTests) {
    // The two tests differ in what they look at. isMovieURL goes by the path, so "a.mp4?x=1" is a
    // movie and "a.gif#x.mp4" is not. hasMovieSuffix goes by the end of the whole text, which
    // reverses both results. Neither minds upper case, and a slash after the extension defeats
    // both.
    const struct {
        const char* text;
        bool movie;
        bool suffix;
    } cases[] = {
        {"https://h/a.mp4", true, true},     {"https://h/a.MOV", true, true},
        {"https://h/a.webm", true, true},    {"https://h/a.mp4?x=1", true, false},
        {"https://h/a.png", false, false},   {"https://h/a.mp4/", false, false},
        {"https://h/a", false, false},       {"", false, false},
        {"https://h/a.gif#x.mp4", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModeOverlayCompositor::isMovieURL(QString::fromLatin1(c.text)), c.movie) << c.text;
        EXPECT_EQ(ModeOverlayCompositor::hasMovieSuffix(QString::fromLatin1(c.text)), c.suffix) << c.text;
    }
}

TEST(ModeOverlaySources, TheCacheKeepsAtMostItsLimitOfPixels) {
    // 32 MiB each: the oldest of five is evicted, the newest stay.
    // The cost is the picture's size in bytes; one picture shared by the
    // entries keeps the test from touching 160 MiB.
    const QImage big(4096, 2048, QImage::Format_ARGB32_Premultiplied);
    // Each entry counts 4096 x 2048 x 4 = 33,554,432 bytes although all five share one block. The
    // pixels are never filled in, since only the size matters.
    for (int i = 0; i < 5; ++i) ModeOverlayCompositor::cacheImage(QStringLiteral("lru-test-%1").arg(i), big);
    EXPECT_FALSE(ModeOverlayCompositor::cachedImage(QStringLiteral("lru-test-0")));
    EXPECT_TRUE(ModeOverlayCompositor::cachedImage(QStringLiteral("lru-test-4")));
}

// --- template layouts ---------------------------------------------------------

RemoteAiTemplateLayout layout(qint64 width, qint64 height, QList<RemoteTemplateElement> elements,
                              std::optional<QString> background = std::nullopt) {
    RemoteAiTemplateLayout l;
    // A transparent ground leaves alpha 0 wherever nothing is drawn, which lets a test tell a
    // missing background from a black one.
    l.backgroundColor = QStringLiteral("transparent");
    l.backgroundImageUrl = std::move(background);
    l.width = width;
    l.height = height;
    l.elements = std::move(elements);
    return l;
}

RemoteTemplateElement element(const char* kind, double x, double y, double w, double h,
                              std::optional<double> fontSize = std::nullopt) {
    RemoteTemplateElement e;
    e.id = QStringLiteral("e");
    e.kind = QString::fromLatin1(kind);
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    // A fixed angle other than zero, so the fitting test can see that rotation is passed on
    // unchanged.
    e.rotation = 12;
    e.fontSize = fontSize;
    return e;
}

TEST(ModeOverlayLayouts, TheLayoutIsFittedToTheOutput) {
    RemoteTemplate base;
    base.id = QStringLiteral("tpl");
    // The padding must survive the fitting, while the glam flag, set here, must come back off.
    base.padding = QStringLiteral("small");
    base.glamEnabled = true;
    const RemoteAiTemplateLayout l = layout(1000, 500, {element("image", 50, 25, 900, 450),        // 90 %: stretched
                                                        element("text", 100, 100, 800, 300, 40),   // 80 %: scaled
                                                        element("image", 0, 0, 100, 100)});
    // The width 1919.5 is rounded to 1920, and the scale factors below follow from the rounded
    // size.
    const RemoteTemplate fitted =
        ModeOverlayCompositor::fittedLayoutTemplate(base, l, QSizeF(1919.5, 1080), std::nullopt);
    EXPECT_EQ(fitted.width, 1920);
    EXPECT_EQ(fitted.height, 1080);
    EXPECT_EQ(fitted.padding, QStringLiteral("small"));
    EXPECT_FALSE(fitted.glamEnabled);
    EXPECT_FALSE(fitted.gifLandscapeLayout);
    ASSERT_EQ(fitted.elements.size(), 3);
    const RemoteTemplateElement& full = fitted.elements[0];
    // The element covered 900 of 1000 and 450 of 500, and its margins of 50 and 25 are gone: it
    // fills the output exactly.
    EXPECT_EQ(QRectF(full.x, full.y, full.w, full.h), QRectF(0, 0, 1920, 1080));
    // sx = 1.92, sy = 2.16, s = 1.92; the centre (500, 250) maps to (960, 540).
    const RemoteTemplateElement& text = fitted.elements[1];
    // Both sides use the smaller factor: 800 x 1.92 = 1536 and 300 x 1.92 = 576. With sy the
    // height would be 648 and the text box would change its shape.
    EXPECT_DOUBLE_EQ(text.w, 1536);
    EXPECT_DOUBLE_EQ(text.h, 576);
    EXPECT_DOUBLE_EQ(text.x + text.w / 2, 960);
    EXPECT_DOUBLE_EQ(text.y + text.h / 2, 540);
    EXPECT_DOUBLE_EQ(*text.fontSize, 40 * 1.92);
    EXPECT_EQ(text.rotation, 12);
    EXPECT_FALSE(fitted.elements[2].fontSize);

    // Tiny and empty sizes.
    const RemoteTemplate tiny = ModeOverlayCompositor::fittedLayoutTemplate(base, l, QSizeF(0.4, 0.4), std::nullopt);
    // 0.4 would round to 0, so each side is raised to at least 1 pixel.
    EXPECT_EQ(QSize(int(tiny.width), int(tiny.height)), QSize(1, 1));
    const RemoteTemplate empty = ModeOverlayCompositor::fittedLayoutTemplate(
        base, layout(0, 0, {element("text", 5, 5, 0, 0), element("image", 3, 3, 10, 20)}), QSizeF(300, 200),
        std::nullopt);
    // A layout of 0 by 0 gives no scale to work with, so each element takes the whole output,
    // whatever its own box was.
    for (const RemoteTemplateElement& e : empty.elements)
        EXPECT_EQ(QRectF(e.x, e.y, e.w, e.h), QRectF(0, 0, 300, 200));
}

TEST(ModeOverlayLayouts, TheKindAndOrientationChooseTheLayout) {
    RemoteTemplate design;
    design.id = QStringLiteral("tpl_modes");
    // No elements, only a colour, so any pixel of the result tells which layout was chosen.
    const auto filled = [](const char* colour) {
        RemoteAiTemplateLayout l = layout(100, 100, {});
        l.backgroundColor = QString::fromLatin1(colour);
        return l;
    };
    // There is deliberately no boomerang landscape and no video portrait layout: those cases must
    // give no overlay instead of borrowing the other orientation.
    design.gifPortraitLayout = filled("#FF0000");
    design.gifLandscapeLayout = filled("#00FF00");
    design.boomerangPortraitLayout = filled("#0000FF");
    design.videoLandscapeLayout = filled("#FFFF00");
    // A square counts as landscape, so 1080 by 1080 gives green. Kinds are matched with their
    // case, so "GIF" finds nothing, and a width that is not a finite number gives no overlay.
    const struct {
        const char* kind;
        QSizeF size;
        std::optional<QRgb> colour;   // nothing: no overlay
    } cases[] = {
        {"gif", {1080, 1920}, 0xFF0000},  {"gif", {1080, 1080}, 0x00FF00}, {"gif", {1920, 1080}, 0x00FF00},
        {"boomerang", {720, 1280}, 0x0000FF}, {"boomerang", {1280, 720}, std::nullopt},
        {"video", {1920, 1080}, 0xFFFF00}, {"video", {1080, 1920}, std::nullopt},
        {"GIF", {1080, 1080}, std::nullopt}, {"photo", {1080, 1080}, std::nullopt},
        {"gif", {std::nan(""), 100}, std::nullopt},
        {"gif", {std::numeric_limits<double>::infinity(), 100}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        const std::optional<ModeOverlayCompositor::TemplateOverlay> overlay =
            awaitTask(ModeOverlayCompositor::templateOverlay(design, QString::fromLatin1(c.kind), c.size));
        ASSERT_EQ(overlay.has_value(), c.colour.has_value());
        // Past this point both optionals hold a value, because the ASSERT above found them equal,
        // so c.colour may be dereferenced.
        if (!overlay) continue;
        ASSERT_TRUE(overlay->still);
        EXPECT_EQ(overlay->still->size(), QSize(qRound(c.size.width()), qRound(c.size.height())));
        EXPECT_EQ(pixelAt(*overlay->still, 5, 5), *c.colour);
        EXPECT_FALSE(overlay->animatedURL);
    }
    EXPECT_FALSE(awaitTask(ModeOverlayCompositor::templateOverlay(std::nullopt, "gif", QSizeF(10, 10))));
}

TEST(ModeOverlayLayouts, APhotoSlotMeansNoOverlayAndAMovieBackgroundIsAnimated) {
    ClipServer host;
    host.add("frame.png", Fixtures::pngBytes(QSize(8, 8), Qt::red), "image/png");
    RemoteTemplate design;
    design.id = QStringLiteral("tpl_layouts");
    // The text element comes first, yet a photo slot anywhere in the list must rule out the whole
    // overlay.
    design.gifPortraitLayout = layout(100, 200, {element("text", 0, 0, 10, 10, 8), element("photoSlot", 0, 0, 50, 50)});
    EXPECT_FALSE(awaitTask(ModeOverlayCompositor::templateOverlay(design, "gif", QSizeF(100, 200))));

    const QString movie = host.url("loop.webm");
    design.gifPortraitLayout =
        layout(100, 200, {element("image", 10, 10, 20, 20)}, movie);
    // element() takes no address, so src is set on the copy inside the design.
    design.gifPortraitLayout->elements[0].src = host.url("frame.png");
    const std::optional<ModeOverlayCompositor::TemplateOverlay> animated =
        awaitTask(ModeOverlayCompositor::templateOverlay(design, "gif", QSizeF(100, 200)));
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->animatedURL, movie);
    ASSERT_TRUE(animated->still);
    // The output is as large as the layout, so the picture stays at 10 to 30 on both axes. This
    // point lies outside it and (20, 20) is its middle. The raw pixel is read because pixelAt()
    // drops alpha.
    EXPECT_EQ(qAlpha(animated->still->pixel(80, 150)), 0);   // no background drawn
    EXPECT_EQ(pixelAt(*animated->still, 20, 20), 0xFF0000u);
    EXPECT_EQ(host.requestCount(), 1);                       // only the picture
}

}  // namespace mode_overlay_sources_test
