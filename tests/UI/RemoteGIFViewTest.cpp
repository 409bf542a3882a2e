// The remote GIF view against a real HTTP peer on loopback, and the GIF item
// it hands the bytes to.

#include "InlineQmlView.h"
#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Media/GIFEncoder.h"
#include "Platform/NetworkPathMonitor.h"
#include "UI/AnimatedGIFView.h"
#include "UI/RemoteGIFViewModel.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remote_gif_test {

// Drives the remote GIF model, the QML view around it and the GIF item with generated two-colour
// GIFs, mostly downloaded from a scripted loopback peer. The fixture answers each path with a
// fixed reply, a delay, silence or a dropped connection, and hands out models tied to its own
// network and path monitor. Each loaded signal is recorded as a snapshot of the model at that
// moment. The tests set an address, run the event loop until a condition holds, then check bytes,
// proportions, reports and request counts. The last test feeds the GIF item directly, without the
// peer.
QByteArray twoColourGif(QSize size, QColor first, QColor second) {
    QImage a(size, QImage::Format_ARGB32_Premultiplied);
    a.fill(first);
    QImage b(size, QImage::Format_ARGB32_Premultiplied);
    b.fill(second);
    return GIFEncoder::encode({a, b}, 0.1).value_or(QByteArray());
}

// The same GIF claiming other pixel sizes, in its screen and its first
// image descriptor.
QByteArray withClaimedSize(QByteArray gif, quint16 width, quint16 height) {
    // GIF stores 16-bit numbers low byte first: 300 is 0x012C and is written as 2C 01.
    auto put = [&gif](qsizetype at, quint16 value) {
        gif[at] = char(value & 0xFF);
        gif[at + 1] = char(value >> 8);
    };
    // The screen size follows the 6-byte signature: width at bytes 6 and 7, height at 8 and 9.
    put(6, width);
    put(8, height);
    // The signature and screen descriptor take 13 bytes, so the search for the image separator
    // starts after them. It takes the first 0x2C it meets, so the GIF passed in must not have that
    // byte earlier in its colour table or extension blocks.
    const qsizetype descriptor = gif.indexOf(char(0x2C), 13);
    if (descriptor > 0) {
        // After the separator byte come the left and top positions, two bytes each, which puts the
        // width at offset 5 and the height at offset 7.
        put(descriptor + 5, width);
        put(descriptor + 7, height);
    }
    return gif;
}

// A path monitor whose path the test sets.
class ScriptedPathMonitor : public NetworkPathMonitor {
public:
    NetworkPath path{.satisfied = true, .usesWifi = false};

protected:
    // Replaces the reading of the real network path, so the tests do not depend on how the machine
    // is connected.
    NetworkPath readPath() const override { return path; }
};

// Encoded on first use and then shared by the tests. 300 × 150 gives the proportion 2.0.
const QByteArray& wideGifBytes() {
    static const QByteArray gif = twoColourGif({300, 150}, Qt::red, Qt::blue);
    return gif;
}
// 100 × 200 gives the proportion 0.5, so the two GIFs can be told apart by proportion as well as
// by bytes.
const QByteArray& tallGifBytes() {
    static const QByteArray gif = twoColourGif({100, 200}, Qt::green, Qt::yellow);
    return gif;
}

class RemoteGIFViewTest : public ::testing::Test {
protected:
    // The peer's handler reads the GIFs and slowMs through this, so those members are declared
    // before the peer and are ready when it is built.
    RemoteGIFViewTest()
        : wideGif(wideGifBytes()), tallGif(tallGifBytes()), peer([this](const ScriptedHttpPeer::Request& request) {
              const QByteArray path = request.target;
              if (path == "/wide.gif") return ScriptedHttpPeer::reply(200, wideGif, "image/gif");
              if (path == "/tall.gif") return ScriptedHttpPeer::reply(200, tallGif, "image/gif");
              if (path == "/slow-wide.gif") {
                  ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, wideGif, "image/gif");
                  // The delay leaves the tests a window in which the request has arrived but its
                  // answer has not.
                  answer.delayMs = slowMs;
                  return answer;
              }
              if (path == "/slow-tall.gif") {
                  ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, tallGif, "image/gif");
                  answer.delayMs = slowMs;
                  return answer;
              }
              if (path == "/page") return ScriptedHttpPeer::reply(200, "<html><body>Hello</body></html>", "text/html");
              if (path == "/missing.gif") return ScriptedHttpPeer::reply(404, "<html>Not found</html>", "text/html");
              if (path == "/flat.gif") return ScriptedHttpPeer::reply(200, withClaimedSize(wideGif, 300, 0), "image/gif");
              if (path == "/huge.gif")
                  return ScriptedHttpPeer::reply(200, withClaimedSize(wideGif, 65535, 65535), "image/gif");
              if (path == "/silent.gif") return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
              // Paths not listed above lose their connection, which is why "/dropped" needs no
              // entry of its own.
              return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}};
          }) {}

    // A model on the test's network and path, recording what it reports.
    std::unique_ptr<RemoteGIFViewModel> model() {
        // The model is given pointers to the fixture's network and monitor, so it must not outlive
        // the test.
        auto made = std::make_unique<RemoteGIFViewModel>();
        made->useNetwork(&network);
        made->usePathMonitor(&monitor);
        // The snapshot is taken inside the signal, before the model can go on, so it shows what an
        // owner would see at that point. With the model as context, the connection ends when the
        // model does.
        QObject::connect(made.get(), &RemoteGIFViewModel::loaded, made.get(), [this, m = made.get()] {
            reports.append({m->data(), m->aspectRatio()});
        });
        return made;
    }
    QUrl at(const char* path) const { return QUrl(peer.origin() + QString::fromLatin1(path)); }
    // Counts exact matches of the request target, repeated requests included.
    int requestsFor(const QByteArray& path) const {
        return int(std::count_if(peer.requests().begin(), peer.requests().end(),
                                 [&](const ScriptedHttpPeer::Request& r) { return r.target == path; }));
    }

    struct Report {
        QByteArray data;                    // the bytes when onLoaded ran
        std::optional<double> aspectRatio;  // the proportions then
    };
    const QByteArray wideGif;
    const QByteArray tallGif;
    // In milliseconds. Tests that wait for a late answer add a margin to this value, so they
    // follow it when it changes.
    int slowMs = 600;
    ScriptedHttpPeer peer;
    QNetworkAccessManager network;
    ScriptedPathMonitor monitor;
    // Shared by every model made in one test, so a test that loops over cases must clear it
    // between them.
    QList<Report> reports;
};

}  // namespace remote_gif_test

using namespace remote_gif_test;

TEST_F(RemoteGIFViewTest, AGifIsStoredThenReportedThenMeasured) {
    auto gif = model();
    gif->setOfferedSize({400, 400});
    EXPECT_FALSE(gif->hasData());
    EXPECT_FALSE(gif->aspectRatio());
    EXPECT_EQ(gif->gifSize(), QSizeF(400, 400));   // no proportions yet: the offered space
    gif->setUrl(at("/wide.gif"));
    ASSERT_TRUE(waitUntil([&] { return gif->aspectRatio().has_value(); }));
    EXPECT_EQ(gif->data(), wideGif);
    EXPECT_DOUBLE_EQ(*gif->aspectRatio(), 2.0);
    // At proportion 2.0 the full offered width of 400 needs a height of 400 / 2 = 200, which fits.
    EXPECT_EQ(gif->gifSize(), QSizeF(400, 200));
    // onLoaded ran once, with the bytes stored and the proportions not yet known.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].data, wideGif);
    EXPECT_FALSE(reports[0].aspectRatio);
    // Gives a wrong second report time to arrive before the count is checked again.
    runEventLoopFor(100);
    EXPECT_EQ(reports.size(), 1);
}

// Whatever answer comes is stored and reported; only a picture at least
// 1 pixel high gives proportions. Failures store and report nothing.
TEST_F(RemoteGIFViewTest, AnswersFailuresAndOtherAddresses) {
    const struct {
        const char* what;
        QString url;
        bool stored;
    } cases[] = {
        {"an HTML page", at("/page").toString(), true},
        {"a 404 error page", at("/missing.gif").toString(), true},
        {"a first frame 0 pixels high", at("/flat.gif").toString(), true},
        {"a GIF over the allocation limit", at("/huge.gif").toString(), true},
        {"a dropped connection", at("/dropped").toString(), false},
        {"a file address", QStringLiteral("file:///etc/hostname"), false},
        {"an address that is no URL", QStringLiteral("not a url"), false},
    };
    for (const auto& c : cases) {
        reports.clear();
        // The peer keeps its requests across all the cases, so only the growth since this point
        // belongs to the present one.
        const int before = int(peer.requests().size());
        auto gif = model();
        gif->setUrl(QUrl(c.url));
        // The result is not asserted, because some cases end at once and others by failure. The
        // checks below decide, after a short run of the event loop that lets late reports or
        // requests show up.
        waitUntil([&] { return !gif->isLoading(); });
        runEventLoopFor(50);
        EXPECT_EQ(gif->hasData(), c.stored) << c.what;
        EXPECT_EQ(reports.size(), c.stored ? 1 : 0) << c.what;
        EXPECT_FALSE(gif->aspectRatio()) << c.what;
        // An address with another scheme must be turned down before it reaches the network, not
        // merely fail there.
        if (!QUrl(c.url).scheme().startsWith(QLatin1String("http"))) {
            EXPECT_EQ(peer.requests().size(), before) << c.what << ": no request for another scheme";
        }
    }
    // A height of 0 has no proportion, so the answer is no value instead of a division by zero.
    EXPECT_EQ(RemoteGIFViewModel::firstFrameAspectRatio(withClaimedSize(wideGif, 300, 0)), std::nullopt);
    EXPECT_EQ(RemoteGIFViewModel::firstFrameAspectRatio(tallGif), 0.5);
}

TEST_F(RemoteGIFViewTest, ANewAddressKeepsTheOldGifUntilItsOwnArrives) {
    auto gif = model();
    gif->setUrl(at("/wide.gif"));
    ASSERT_TRUE(waitUntil([&] { return gif->aspectRatio().has_value(); }));
    gif->setUrl(at("/slow-tall.gif"));
    // 200 ms lies well within the 600 ms delay, so the new GIF cannot have arrived yet.
    runEventLoopFor(200);
    EXPECT_EQ(gif->data(), wideGif);
    EXPECT_EQ(gif->aspectRatio(), 2.0);
    // The bytes are stored before the proportions are known, so once 0.5 appears the new data must
    // be there too.
    ASSERT_TRUE(waitUntil([&] { return gif->aspectRatio() == 0.5; }));
    EXPECT_EQ(gif->data(), tallGif);
    // A failed download leaves the last GIF in place.
    gif->setUrl(at("/dropped"));
    waitUntil([&] { return !gif->isLoading(); });
    EXPECT_EQ(gif->data(), tallGif);
    EXPECT_EQ(gif->aspectRatio(), 0.5);
    // One report for the wide GIF and one for the tall one; the dropped connection adds none.
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(RemoteGIFViewTest, AnAddressChangedMidDownloadNeverShowsTheFirstAnswer) {
    auto gif = model();
    gif->setUrl(at("/slow-wide.gif"));
    // Waiting for the peer to receive the request makes sure the address changes during the
    // download and not before it was sent.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("/slow-wide.gif") == 1; }));
    gif->setUrl(at("/tall.gif"));
    ASSERT_TRUE(waitUntil([&] { return gif->aspectRatio().has_value(); }));
    runEventLoopFor(slowMs + 200);   // the first answer would have come by now
    EXPECT_EQ(gif->data(), tallGif);
    EXPECT_EQ(gif->aspectRatio(), 0.5);
    // A single report shows that the first answer was not stored for a moment and then replaced.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].data, tallGif);
}

TEST_F(RemoteGIFViewTest, OfflineTheRequestWaitsForTheNetworkThenGoes) {
    // Must be set before the address, or the request could leave at once.
    monitor.path.satisfied = false;
    auto gif = model();
    gif->setUrl(at("/wide.gif"));
    runEventLoopFor(300);
    EXPECT_TRUE(gif->isWaitingForNetwork());
    EXPECT_EQ(requestsFor("/wide.gif"), 0);
    monitor.path.satisfied = true;   // seen at the monitor's next poll
    // The longer limit leaves room for the monitor's next poll as well as the download.
    ASSERT_TRUE(waitUntil([&] { return gif->aspectRatio().has_value(); }, 10000));
    // The request held back goes out once, not once per poll.
    EXPECT_EQ(requestsFor("/wide.gif"), 1);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(RemoteGIFViewTest, ASilentPeerTimesOutWithNothingChanged) {
    auto gif = model();
    // Set before the address, so that the download starts with the short timeout.
    gif->setOptions({.timeoutMs = 300});
    gif->setUrl(at("/silent.gif"));
    // Once the peer has the request, the end of loading can be put down to the timeout and not to
    // a connection that never came about.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("/silent.gif") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !gif->isLoading(); }, 5000));
    EXPECT_FALSE(gif->hasData());
    EXPECT_TRUE(reports.isEmpty());
}

// Leaving the screen cancels the download; each return loads again.
TEST_F(RemoteGIFViewTest, EachTimeOnScreenLoadsAgain) {
    auto gif = model();
    gif->setUrl(at("/slow-wide.gif"));
    ASSERT_TRUE(waitUntil([&] { return requestsFor("/slow-wide.gif") == 1; }));
    // Loading must stop within this call; the event loop is not run before the check.
    gif->setActive(false);
    EXPECT_FALSE(gif->isLoading());
    // Waits past the moment when the cancelled answer was due, to show that it is not stored late.
    runEventLoopFor(slowMs + 200);
    EXPECT_FALSE(gif->hasData());
    // Becoming active is enough to load the address again; it is not set a second time.
    gif->setActive(true);
    ASSERT_TRUE(waitUntil([&] { return gif->hasData(); }));
    EXPECT_EQ(requestsFor("/slow-wide.gif"), 2);
    // Two requests but one report, because the cancelled download reports nothing.
    EXPECT_EQ(reports.size(), 1);
}

// The view itself: clear at first, then the GIF centred at its proportions,
// playing its frames; onLoaded reaches the owner.
TEST_F(RemoteGIFViewTest, TheViewDrawsTheGifAtItsProportions) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nRemoteGIFView { property int loads: 0; onLoaded: loads += 1 }",
                            400, 300));
    QQuickItem* item = view.child("remoteGif");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    auto* gifModel = view.object->property("model").value<RemoteGIFViewModel*>();
    ASSERT_TRUE(gifModel);
    // The monitor is put in place before the address is set, so the view's only download follows
    // the test's path.
    gifModel->usePathMonitor(&monitor);
    view.object->setProperty("url", at("/wide.gif"));
    auto* gifItem = qobject_cast<AnimatedGIFView*>(item);
    ASSERT_TRUE(gifItem);
    ASSERT_TRUE(waitUntil([&] { return gifItem->isReady() && item->height() == 200; }));
    EXPECT_TRUE(item->isVisible());
    // The view is 400 × 300 and the GIF takes 400 × 200, so (300 - 200) / 2 = 50 is left above and
    // below it.
    EXPECT_EQ(QRectF(item->position(), item->size()), QRectF(0, 50, 400, 200));
    EXPECT_EQ(view.object->property("loads").toInt(), 1);
    // Both frames come round.
    QSet<QRgb> seen;
    ASSERT_TRUE(waitUntil([&] {
        // The mask drops the alpha byte. Each frame is a single colour, so one pixel tells which
        // frame is showing, and two different values mean that both have played.
        seen.insert(gifItem->currentFrame().pixel(10, 10) & 0xFFFFFF);
        return seen.size() == 2;
    }));
}

// The GIF item plays bytes and files alike, draws them whole and centred,
// and shows nothing (without failing) for bytes it cannot read.
TEST(AnimatedGIFView, PlaysBytesAndFilesAndRefusesWhatItCannotRead) {
    // The width limits this one: 400 / 300 scales 150 to 200, which leaves (400 - 200) / 2 = 100
    // above and below.
    EXPECT_EQ(AnimatedGIFView::containedRect({300, 150}, {400, 400}), QRectF(0, 100, 400, 200));
    // Here the height limits: 400 / 200 doubles the width to 200, which leaves 100 at each side.
    EXPECT_EQ(AnimatedGIFView::containedRect({100, 200}, {400, 400}), QRectF(100, 0, 200, 400));
    EXPECT_TRUE(AnimatedGIFView::containedRect({0, 200}, {400, 400}).isEmpty());
    const QByteArray wideGif = wideGifBytes();
    const QByteArray tallGif = tallGifBytes();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("capture.gif"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tallGif);
    // Closing writes out buffered bytes, so the item finds the whole file when it opens it.
    out.close();

    const struct {
        const char* what;
        QByteArray bytes;
        QUrl source;
        bool ready;
    } cases[] = {
        {"bytes", wideGif, {}, true},
        {"a file", {}, QUrl::fromLocalFile(file), true},
        {"an HTML page", "<html></html>", {}, false},
        {"a GIF over the allocation limit", withClaimedSize(wideGif, 65535, 65535), {}, false},
    };
    for (const auto& c : cases) {
        InlineQmlView view;
        ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nAnimatedGIFView {}", 200, 200));
        auto* gif = qobject_cast<AnimatedGIFView*>(view.object.get());
        ASSERT_TRUE(gif);
        // Each case fills in either bytes or a source, so just one of the two setters runs.
        if (!c.bytes.isEmpty()) gif->setGifData(c.bytes);
        if (!c.source.isEmpty()) gif->setSource(c.source);
        // A readable GIF has up to 5 seconds and ends the wait as soon as it is ready. For an
        // unreadable one the full 300 ms must pass without it becoming ready.
        EXPECT_EQ(waitUntil([&] { return gif->isReady(); }, c.ready ? 5000 : 300), c.ready) << c.what;
        if (c.ready) {
            const QImage grabbed = view.window->grabWindow();
            // The middle of the 200 × 200 view. Only opacity is checked, since either frame may be
            // showing when the window is grabbed.
            const QColor centre = grabbed.pixelColor(100, 100);
            EXPECT_GT(centre.alpha(), 200) << c.what;
        }
    }
    TestEnvironment::takeWarnings();   // the image reader's own complaint about the oversized GIF
}
