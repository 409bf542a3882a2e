// The demo works on the day it is run: events dated from the service's start,
// every media address on the service itself with a real file behind it, and
// byte ranges of those files for players that seek.

#include "BoothServiceProcess.h"
#include "Guest/BoothGate.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothEvent.h"
#include "Model/RemoteEvent.h"
#include "MovieProbe.h"
#include "Platform/MovieReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the demo data of one running service over HTTP: event dates, media files, template texts,
// mode overlays and byte ranges. The suite starts the service and signs a device in once, and the
// fixture's tests share that process and token, so they only read. They fetch the events as JSON,
// walk them directly or with forEachDemoText, and follow the addresses found there back to the
// service. The restart test at the end edits events and restarts, so it stays outside the fixture
// with a service of its own.
class DemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The two times bracket the service's start, so a date it derives from that moment can be
        // checked without knowing it exactly. The extra millisecond on each side leaves room for
        // times cut to whole milliseconds.
        startedAfter = QDateTime::currentDateTimeUtc().addMSecs(-1);
        service = new BoothServiceProcess({.demo = true, .tls = true, .seedAfresh = true});
        startedBefore = QDateTime::currentDateTimeUtc().addMSecs(1);
        token = service->signInDemoDevice();
    }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the service
    // and token without checking them again.
    void SetUp() override {
        ASSERT_TRUE(service->isRunning());
        ASSERT_FALSE(token.isEmpty());
    }

    // Asks the service again on each call. An answer without an events array gives an empty list
    // instead of a failure, so the counts checked after several of the loops are what catch it.
    static QList<QJsonObject> demoEvents() {
        QList<QJsonObject> documents;
        for (const QJsonValue& value :
             service->send("GET", QStringLiteral("device/events"), {}, token).json().value(QStringLiteral("events")).toArray())
            documents.append(value.toObject());
        return documents;
    }

    // A missing or null member reads as an empty string and gives an invalid date.
    static QDateTime time(const QJsonObject& object, const char* key) {
        return QDateTime::fromString(object.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
    }

    // Static because SetUpTestSuite runs before any fixture object exists and the tests must all
    // see the same process. A test that changed stored data would change what the later ones read.
    static BoothServiceProcess* service;
    static QString token;
    static QDateTime startedAfter;
    static QDateTime startedBefore;
};

BoothServiceProcess* DemoTest::service = nullptr;
QString DemoTest::token;
QDateTime DemoTest::startedAfter;
QDateTime DemoTest::startedBefore;

// Calls `visit` with every text member of a document, nested ones included.
void forEachDemoText(const QJsonValue& value, const QString& path,
                     const std::function<void(const QString&, const QString&)>& visit) {
    // A JSON value has one type, so at most one of the three branches runs; numbers, booleans and
    // null are passed over. The path grows on the way down: starting at "demo-ipad", the name of
    // the first template is reported as "demo-ipad.templates[0].name".
    if (value.isString()) visit(path, value.toString());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            forEachDemoText(array.at(i), QStringLiteral("%1[%2]").arg(path).arg(i), visit);
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            forEachDemoText(it.value(), path + QLatin1Char('.') + it.key(), visit);
    }
}

}  // namespace

TEST_F(DemoTest, EveryEventIsOpenFromTheStartForTwelveHoursAndOneOpensSoonInsideAnAccessWindow) {
    const QList<QJsonObject> events = demoEvents();
    ASSERT_EQ(events.size(), 11);
    int opensSoon = 0;
    for (const QJsonObject& document : events) {
        const QString id = document.value(QStringLiteral("id")).toString();
        // This event is checked on its own and skips the rest of the loop, which expects a null
        // endedAt and an opening at or after the start. If the service started on day 10 at 18:00,
        // it opened on day 7 at 18:00 and ended on day 8 at 06:00.
        if (id == QStringLiteral("demo-past")) {
            // The past party: twelve hours three days before the start, ended.
            const QDateTime opens = time(document, "eventDate");
            EXPECT_GE(opens, startedAfter.addDays(-3));
            EXPECT_LE(opens, startedBefore.addDays(-3));
            EXPECT_EQ(time(document, "endedAt"), opens.addSecs(12 * 3600));
            continue;
        }
        // Only the booking still waits for its booth type.
        EXPECT_EQ(document.value(QStringLiteral("needsBoothType")).toBool(), id == QStringLiteral("demo-booking"))
            << id.toStdString();
        // Found by its name, not its id; the count after the loop makes sure that exactly one
        // event carries it.
        const bool soon = document.value(QStringLiteral("name")).toString() == QStringLiteral("Demo: opens soon");
        opensSoon += soon;
        // Seconds: this event opens three minutes after the service's start, the others at the
        // start itself. Both bounds below shift by the same amount.
        const qint64 delay = soon ? 180 : 0;
        const QDateTime opens = time(document, "eventDate");
        EXPECT_GE(opens, startedAfter.addSecs(delay)) << id.toStdString();
        EXPECT_LE(opens, startedBefore.addSecs(delay)) << id.toStdString();
        EXPECT_TRUE(document.value(QStringLiteral("eventAutoStartEnabled")).toBool()) << id.toStdString();
        // 720 minutes are the twelve hours that the access window below must also span.
        EXPECT_EQ(document.value(QStringLiteral("eventAutoStartDurationMinutes")).toInteger(), 720) << id.toStdString();
        EXPECT_TRUE(document.value(QStringLiteral("endedAt")).isNull()) << id.toStdString();
        EXPECT_GT(time(document, "galleryExpiresAt"), opens.addDays(300)) << id.toStdString();
        // The start buttons stand in the row (free positions are saved for
        // only some of them).
        EXPECT_EQ(document.value(QStringLiteral("startScreenButtonsCustomLayout")), QJsonValue(false)) << id.toStdString();
        // Here and above whole JSON values are compared, so a missing member fails too: it is
        // undefined, which differs from false, while toBool() would turn it into false and pass.
        EXPECT_EQ(document.value(QStringLiteral("startTitleFontSize")), QJsonValue(QStringLiteral("auto"))) << id.toStdString();

        // Only the event that waits for its opening runs as a rented
        // device's, inside an access window over its opening hours; the
        // others are the operator's own booths, which the operator corner
        // can leave.
        const RemoteEvent remote = RemoteEvent::fromJson(document);
        // Checked in the raw document and again after decoding: a null window must become an empty
        // optional, not a window with empty dates.
        if (!soon) {
            EXPECT_TRUE(document.value(QStringLiteral("assignedWindow")).isNull()) << id.toStdString();
            EXPECT_FALSE(remote.assignedWindow.has_value()) << id.toStdString();
            continue;
        }
        const QJsonObject window = document.value(QStringLiteral("assignedWindow")).toObject();
        EXPECT_EQ(time(window, "accessStartAt"), opens) << id.toStdString();
        EXPECT_EQ(time(window, "accessEndAt"), opens.addSecs(12 * 3600)) << id.toStdString();

        // What the booth makes of it (the live settings read the window with
        // the stored event's date parser): the not-started notice.
        ASSERT_TRUE(remote.assignedWindow.has_value()) << id.toStdString();
        const std::optional<QDateTime> start = BoothEvent::parseISODate(remote.assignedWindow->accessStartAt);
        const std::optional<QDateTime> end = BoothEvent::parseISODate(remote.assignedWindow->accessEndAt);
        ASSERT_TRUE(start && end) << id.toStdString();
        // The expected notice depends on the real clock: it holds only while the event has not
        // opened, so this point must be reached within the 180 seconds after the service's start.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(boothGateScreen(now > *end, now < *start, start), BoothGateScreen::eventNotStarted);
    }
    EXPECT_EQ(opensSoon, 1);
}

TEST_F(DemoTest, EveryMediaAddressIsOnTheServiceWithARealFileOfItsKind) {
    QTemporaryDir downloads;
    // Addresses already fetched. Events share files, so each address is counted and checked for
    // its origin every time it occurs, but downloaded and decoded once.
    QSet<QString> checked;
    int addresses = 0;
    for (const QJsonObject& document : demoEvents()) {
        forEachDemoText(document, document.value(QStringLiteral("id")).toString(), [&](const QString& path, const QString& text) {
            // Only absolute web addresses count as media here; other texts, such as names and ids,
            // are passed over.
            if (!text.startsWith(QStringLiteral("http://")) && !text.startsWith(QStringLiteral("https://"))) return;
            ++addresses;
            EXPECT_TRUE(text.startsWith(service->origin() + QStringLiteral("/media/")))
                << path.toStdString() << " " << text.toStdString();
            if (checked.contains(text)) return;
            checked.insert(text);
            const BoothServiceProcess::Response file = service->send("GET", QUrl(text).path());
            // A failed ASSERT returns from the lambda only, so the walk goes on and the remaining
            // addresses are still checked.
            ASSERT_EQ(file.status, 200) << text.toStdString();
            const QByteArray type = file.header("Content-Type");
            if (type.startsWith("image/")) {
                EXPECT_FALSE(QImage::fromData(file.body).isNull()) << text.toStdString();
                EXPECT_TRUE(type == "image/png" || type == "image/jpeg") << type.toStdString();
            } else if (type.startsWith("video/")) {
                // Every clip is saved under the same name. Opening it for writing empties the file
                // first, so nothing of a longer earlier clip remains.
                const QString saved = downloads.filePath(QStringLiteral("clip.mp4"));
                QFile out(saved);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(file.body);
                // Closed before decoding so that the buffered bytes are on disk when the probe
                // opens the file by its path.
                out.close();
                const MovieProbe movie = MovieProbe::decode(saved);
                EXPECT_TRUE(movie.decoded) << movie.error.toStdString();
                EXPECT_GT(movie.videoFrames, 10);
                // An H.264 clip, or the see-through overlay movie (PNG samples keep their alpha).
                EXPECT_TRUE(file.body.contains("avc1") || (type == "video/quicktime" && file.body.contains("png ")))
                    << text.toStdString();
            } else if (type.startsWith("audio/")) {
                // An MP4 file begins with a four-byte box size followed by the box type, so "ftyp"
                // stands at offset 4; "mp4a" names the audio track's sample format.
                EXPECT_TRUE(file.body.mid(4, 4) == "ftyp" && file.body.contains("mp4a")) << text.toStdString();
            } else if (type.startsWith("text/html")) {
                EXPECT_TRUE(file.body.contains("<html")) << text.toStdString();
            } else {
                // Any type not handled above must be a colour lookup table in the .cube text
                // format, which states its grid size with this keyword.
                EXPECT_TRUE(file.body.contains("LUT_3D_SIZE")) << type.toStdString() << " " << text.toStdString();
            }
        });
    }
    // Counts repeats, while the next line counts distinct addresses. Both guard against a walk
    // that finds little or nothing and so passes without checking.
    EXPECT_GT(addresses, 40);
    EXPECT_GE(checked.size(), 6);
}

// The booth fills the event's name and date into every text of the demo's
// templates, so no token reaches a guest's print.
TEST_F(DemoTest, TemplateTextsCarryTokensTheBoothFills) {
    // The name is set on the compositor class, not on an object, so it outlives this test; it is
    // emptied again at the end for the tests that follow.
    TemplateCompositor::setEventName(QStringLiteral("Demo night"));
    int tokens = 0;
    for (const QJsonObject& document : demoEvents()) {
        for (const QJsonValue& design : document.value(QStringLiteral("templates")).toArray()) {
            for (const QJsonValue& element : design.toObject().value(QStringLiteral("elements")).toArray()) {
                const QString text = element.toObject().value(QStringLiteral("text")).toString();
                // Elements without a text member read as an empty string and drop out here, along
                // with texts that hold no token.
                if (!text.contains(QLatin1Char('{'))) continue;
                ++tokens;
                // A brace left after resolving means a token the compositor did not replace, which
                // would be printed as it stands.
                EXPECT_FALSE(TemplateCompositor::resolveEventText(text).contains(QLatin1Char('{'))) << text.toStdString();
            }
        }
    }
    EXPECT_GT(tokens, 0);
    TemplateCompositor::setEventName(QString());
}

// The overlays of the moving modes: the overlay frame the demo events name,
// and a template whose mode layouts are overlays, one over the overlay movie.
TEST_F(DemoTest, TheModeOverlaysAreOnTheService) {
    // Fetched by its id, the same one that the events offering the gif mode must name further
    // down.
    const BoothServiceProcess::Response frame = service->send("GET", "device/templates/tpl_ov_gif_51d0", {}, token);
    ASSERT_EQ(frame.status, 200) << frame.body.toStdString();
    const QJsonObject overlay = frame.json().value("template").toObject();
    EXPECT_EQ(overlay.value("overlayType").toString(), QStringLiteral("gif"));
    const BoothServiceProcess::Response picture = service->send("GET", QUrl(overlay.value("backgroundImageUrl").toString()).path());
    ASSERT_EQ(picture.status, 200);
    // The frame is laid over the moving picture, so without an alpha channel it would hide it.
    EXPECT_TRUE(QImage::fromData(picture.body).hasAlphaChannel());
    bool hasText = false;
    for (const QJsonValue& element : overlay.value("elements").toArray())
        hasText = hasText || element.toObject().value("kind").toString() == QLatin1String("text");
    EXPECT_TRUE(hasText);
    for (const QJsonObject& event : demoEvents())
        if (event.value("captureModes").toArray().contains(QStringLiteral("gif")))
            EXPECT_EQ(event.value("gifOverlayTemplateId").toString(), QStringLiteral("tpl_ov_gif_51d0"));

    const BoothServiceProcess::Response modes =
        service->send("GET", "device/templates/tpl_demo_mode_overlays", {}, token);
    ASSERT_EQ(modes.status, 200) << modes.body.toStdString();
    const QJsonObject design = modes.json().value("template").toObject();
    for (const char* layout : {"gifPortraitLayout", "gifLandscapeLayout", "boomerangPortraitLayout",
                               "boomerangLandscapeLayout", "videoPortraitLayout", "videoLandscapeLayout"})
        EXPECT_TRUE(design.value(QString::fromLatin1(layout)).isObject()) << layout;
    // Of the six layouts, this one has a movie as its background.
    const QString movie = design.value("videoLandscapeLayout").toObject().value("backgroundImageUrl").toString();
    ASSERT_TRUE(movie.endsWith(QStringLiteral(".mov"))) << movie.toStdString();
    const BoothServiceProcess::Response body = service->send("GET", QUrl(movie).path());
    ASSERT_EQ(body.status, 200);
    QTemporaryDir downloads;
    QFile saved(downloads.filePath(QStringLiteral("overlay.mov")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(body.body);
    saved.close();
    const MovieProbe probe = MovieProbe::decode(saved.fileName());
    EXPECT_TRUE(probe.decoded) << probe.error.toStdString();
    // The exact length of the overlay movie; a change to that movie must change this number too.
    EXPECT_EQ(probe.videoFrames, 15);
    // The app's reader keeps the movie's alpha: a see-through ground.
    MovieReader reader(saved.fileName(), MovieReader::Options{});
    ASSERT_TRUE(reader.startReading());
    const std::optional<MovieReader::Frame> first = reader.nextFrame();
    ASSERT_TRUE(first);
    // The top left pixel of the first frame must be fully transparent. Converting to ARGB32 first
    // gives a pixel format with an alpha channel to read.
    EXPECT_EQ(qAlpha(first->buffer.image(QImage::Format_ARGB32).pixel(0, 0)), 0);
}

// Byte ranges of a hosted file, asked for with curl.
TEST_F(DemoTest, MediaFilesAnswerByteRanges) {
    // Each match overwrites the one before, so this ends up as the last .mp4 address of the first
    // event.
    QString clip;
    forEachDemoText(demoEvents().first(), {}, [&](const QString&, const QString& text) {
        if (text.endsWith(QStringLiteral(".mp4"))) clip = text;
    });
    ASSERT_FALSE(clip.isEmpty());
    // Fetched without a range, as the reference that the partial answers are cut from and compared
    // with.
    const QByteArray whole = service->send("GET", QUrl(clip).path()).body;
    const qint64 size = whole.size();
    // The cases below need a file longer than their fixed offsets: "bytes=100-199" must lie wholly
    // inside it.
    ASSERT_GT(size, 1000);

    QTemporaryDir folder;
    // Runs one request and returns the status, the Content-Range value, the Content-Length and the
    // body. Headers and body go to files that each call reuses, so the answers have to be read
    // before the next call.
    const auto fetch = [&](const QString& range) {
        QProcess curl;
        // "-w %{http_code}" makes curl print the status, and since the body goes to a file, the
        // status is all that standard output holds.
        QStringList arguments{QStringLiteral("-sS"), QStringLiteral("--cacert"), BoothServiceProcess::caCertificatePath(),
                              QStringLiteral("-D"), folder.filePath(QStringLiteral("headers")), QStringLiteral("-o"),
                              folder.filePath(QStringLiteral("body")), QStringLiteral("-w"), QStringLiteral("%{http_code}")};
        // An empty range sends no Range header at all, which is the plain request of the first
        // case.
        if (!range.isEmpty()) arguments << QStringLiteral("-H") << QStringLiteral("Range: ") + range;
        arguments << clip;
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(30000);
        QFile headers(folder.filePath(QStringLiteral("headers")));
        QFile body(folder.filePath(QStringLiteral("body")));
        headers.open(QIODevice::ReadOnly);
        body.open(QIODevice::ReadOnly);
        QByteArray contentRange;
        // Stays -1 when the answer has no such header, so a missing length cannot pass for a real
        // one.
        qint64 contentLength = -1;
        // Header names are matched in lower case because HTTP ignores their case; the value is cut
        // from the line as sent. 14 and 15 are the lengths of the two names with their colons.
        for (const QByteArray& line : headers.readAll().split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-range:")) contentRange = line.mid(14).trimmed();
            if (lower.startsWith("content-length:")) contentLength = line.mid(15).trimmed().toLongLong();
        }
        return std::make_tuple(curl.readAllStandardOutput().toInt(), contentRange, contentLength, body.readAll());
    };

    const QByteArray total = QByteArray::number(size);
    // With a file of 5000 bytes, "bytes=-10" means 4990 to 4999, "bytes=5-" means 5 to 4999, and
    // an end beyond the file is cut to 4999. A start beyond the end, or a suffix of zero bytes,
    // gives 416. Several ranges, a reversed range, another unit or text that does not parse count
    // as no range and give the whole file with 200.
    const struct {
        const char* range;
        int status;
        qint64 first, last;  // the part sent; -1: the whole file
    } cases[] = {
        {"", 200, -1, -1},
        {"bytes=0-0", 206, 0, 0},
        {"bytes=-10", 206, size - 10, size - 1},
        {"bytes=5-", 206, 5, size - 1},
        {"bytes=100-199", 206, 100, 199},
        {"bytes=10-999999999", 206, 10, size - 1},
        {"bytes=-999999999", 206, 0, size - 1},
        {"bytes=999999999-", 416, 0, 0},
        {"bytes=-0", 416, 0, 0},
        {"bytes=0-1,4-5", 200, -1, -1},
        {"bytes=9-3", 200, -1, -1},
        {"bytes=abc", 200, -1, -1},
        {"bytes=-", 200, -1, -1},
        {"items=0-10", 200, -1, -1},
        {"garbage", 200, -1, -1},
    };
    for (const auto& c : cases) {
        const auto [status, contentRange, contentLength, body] = fetch(QString::fromLatin1(c.range));
        EXPECT_EQ(status, c.status) << c.range;
        // Tested before the sign of first, because the 416 rows carry zeros there that stand for
        // no range. Such an answer names only the total size.
        if (c.status == 416) {
            EXPECT_EQ(contentRange, "bytes */" + total) << c.range;
        } else if (c.first < 0) {
            EXPECT_TRUE(body == whole) << c.range;
            EXPECT_EQ(contentLength, size) << c.range;
        } else {
            EXPECT_EQ(contentRange, "bytes " + QByteArray::number(c.first) + '-' + QByteArray::number(c.last) + '/' + total)
                << c.range;
            // Both ends of a byte range are inclusive, hence the added one: 100 to 199 is 100
            // bytes.
            EXPECT_EQ(contentLength, c.last - c.first + 1) << c.range;
            EXPECT_TRUE(body == whole.mid(c.first, c.last - c.first + 1)) << c.range;
        }
    }
}

// Started again on the same data: edits stay, the dates move to the new
// start, no event or media file is added twice.
TEST(DemoRestart, ARestartDatesTheEventsAgainAndKeepsTheirEdits) {
    BoothServiceProcess service({.demo = true, .seedAfresh = true});
    ASSERT_TRUE(service.isRunning());
    QString token = service.signInDemoDevice();
    ASSERT_EQ(service.send("PATCH", QStringLiteral("device/events/demo-ipad"), R"({"startTitle":"Kept"})", token).status,
              200);
    // Counts the files in the service's data folder itself, so a copy that no event refers to is
    // noticed as well.
    const auto mediaCount = [&] { return QDir(service.dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size(); };
    const qsizetype filesBefore = mediaCount();
    ASSERT_GT(filesBefore, 0);
    // Taken just before the restart: an event that opened at the first start and kept that date
    // would lie before this moment and fail below.
    const QDateTime restartedAfter = QDateTime::currentDateTimeUtc().addMSecs(-1);

    ASSERT_TRUE(service.restart());
    // Signs in again, so the requests below carry a token issued by the restarted service.
    token = service.signInDemoDevice();
    const QJsonArray events =
        service.send("GET", QStringLiteral("device/events"), {}, token).json().value(QStringLiteral("events")).toArray();
    EXPECT_EQ(events.size(), 11);
    for (const QJsonValue& value : events) {
        const QJsonObject document = value.toObject();
        const QDateTime opens = QDateTime::fromString(document.value(QStringLiteral("eventDate")).toString(), Qt::ISODateWithMs);
        const bool past = document.value(QStringLiteral("id")).toString() == QStringLiteral("demo-past");
        // Only a lower bound is needed to show that the dates moved. The past event stays three
        // days behind, so its bound moves back by as much.
        EXPECT_GE(opens, past ? restartedAfter.addDays(-3) : restartedAfter)
            << document.value(QStringLiteral("id")).toString().toStdString();
        if (document.value(QStringLiteral("id")).toString() == QStringLiteral("demo-ipad")) {
            EXPECT_EQ(document.value(QStringLiteral("startTitle")).toString(), QStringLiteral("Kept"));
        }
    }
    // Seeding over the existing data must find its earlier files again; storing them anew under
    // other names would raise the count.
    EXPECT_EQ(mediaCount(), filesBefore);
}
