// The offline copy of an event: the address rules of the scan as a table,
// bad saved copies, and whole runs against the stand-in service over HTTPS,
// online and then with the service stopped.

#include "Service/EventOfflineCopy.h"
#include "Service/OfflineAssets.h"
#include "Service/OfflineCache.h"

#include "AwaitTask.h"
#include "ServiceFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Runs one scan and lists what it kept in the order found. The fully encoded form makes the
// comparison see the exact characters, percent escapes included. The defaults are the service host
// and storage suffix that most cases share.
QStringList addressesIn(const QByteArray& text, const QString& host = QStringLiteral("app.host"),
                        const QString& suffix = QStringLiteral(".media.example")) {
    EventOfflineCopy::AddressSet found;
    EventOfflineCopy::Scanner(host, suffix).scan(text, found);
    QStringList out;
    for (const QUrl& url : found.list()) out << url.toString(QUrl::FullyEncoded);
    return out;
}

}  // namespace

TEST(EventOfflineCopyScan, OnlyMediaFilesOnTheServiceOrItsStorageAreCollected) {
    // An address must pass each rule: a lower-case https scheme, no user part, a host that matches
    // on whole labels, a path outside the closed prefixes in either letter case, and a media
    // extension at the end of the path. So cdn.app.host passes and evilapp.host does not. Dot
    // segments are resolved before the prefixes are checked: /media/../api/x.png becomes
    // /api/x.png and is dropped, while /../x.png becomes /x.png and is kept.
    const struct {
        const char* piece;
        const char* collected;   // empty: dropped
    } cases[] = {
        {"https://app.host/media/a.png", "https://app.host/media/a.png"},
        {"https:\\/\\/app.host\\/media\\/b.JPG", "https://app.host/media/b.JPG"},   // escapes undone, case kept
        {"https://APP.HOST/media/c.webp", "https://app.host/media/c.webp"},
        {"https://cdn.app.host/v/clip.mp4", "https://cdn.app.host/v/clip.mp4"},
        {"https://bucket.media.example/f/font.woff2", "https://bucket.media.example/f/font.woff2"},
        {"https://Bucket.MEDIA.Example/f/Font.WOFF2", "https://bucket.media.example/f/Font.WOFF2"},
        {"https://CDN.App.Host:443/v/Clip.Mp4", "https://cdn.app.host:443/v/Clip.Mp4"},
        {"https://app.host/media/a.png?size=2", "https://app.host/media/a.png?size=2"},
        {"https://app.host:8443/media/d.mov", "https://app.host:8443/media/d.mov"},
        {"http://app.host/media/a.png", ""},
        {"HTTPS://app.host/media/a.png", ""},
        {"https://other.host/media/a.png", ""},
        {"https://app.host.evil.com/media/a.png", ""},
        {"https://evilapp.host/media/a.png", ""},
        {"https://media.example/a.png", ""},               // the suffix needs a label before it
        {"https://user:pw@app.host/media/a.png", ""},
        {"https://app.host@evil.com/media/a.png", ""},
        {"https://app.host/api/v1/x.png", ""},
        {"https://app.host/API/x.png", ""},
        {"https://app.host/s/abc.png", ""},
        {"https://app.host/S/abc.png", ""},
        {"https://app.host/p/abc.png", ""},
        {"https://app.host/gallery/pab/events/x.png", ""},
        {"https://app.host/%2e%2e/api/x.png", ""},
        {"https://app.host/media/../api/x.png", ""},
        {"https://app.host/../x.png", "https://app.host/x.png"},
        {"https://app.host/media/doc.pdf", ""},
        {"https://app.host/media/noextension", ""},
        {"https://app.host/media.png/folder", ""},
        {"https://app.host/media/a b.png", ""},               // not a URL
        {"data:image/png;base64,AAAA", ""},
        {"https://", ""},
    };
    for (const auto& c : cases) {
        // The scan works on the text between quotes, so each piece is placed in a document as a
        // string value. The doubled backslashes of the table reach it as the JSON escape \/.
        const QByteArray document = QByteArray("{\"x\":\"") + c.piece + "\"}";
        const QStringList found = addressesIn(document);
        if (*c.collected) EXPECT_EQ(found, QStringList{QString::fromUtf8(c.collected)}) << c.piece;
        else EXPECT_TRUE(found.isEmpty()) << c.piece << " gave " << found.join(' ').toStdString();
    }
}

// What the byte-level reading of a plain address decides must be what the
// URL parser decides, down to the normalised form kept.
static void expectPlainReadingAgreesWithTheParser(const EventOfflineCopy::Scanner& scanner, const QByteArray& piece) {
    using Plain = EventOfflineCopy::Scanner::Plain;
    // Taken and Dropped are final answers and are held against the parser here. Unsure promises
    // nothing, since it leaves the piece to the parser, so nothing is checked for it.
    const Plain plain = scanner.plainMediaAddress(piece);
    const std::optional<QUrl> parsed = scanner.mediaAddress(piece);
    if (plain == Plain::Taken) {
        // A fatal failure leaves only this helper, which is enough to protect the dereferences
        // below; the caller goes on with its next piece.
        ASSERT_TRUE(parsed.has_value()) << piece.toStdString();
        // Taken means the bytes can be kept as they stand, so they must already be the parser's
        // normalised form, and a URL built straight from them must equal the parsed one.
        EXPECT_EQ(parsed->toEncoded(QUrl::FullyEncoded), piece);
        EXPECT_EQ(QUrl::fromEncoded(piece, QUrl::StrictMode), *parsed) << piece.toStdString();
    } else if (plain == Plain::Dropped) {
        // The streamed part is evaluated only when the check fails, which is when `parsed` holds a
        // value, so the dereference is not reached on an empty optional.
        EXPECT_FALSE(parsed.has_value()) << piece.toStdString() << " parsed as " << parsed->toString().toStdString();
    }
}

TEST(EventOfflineCopyScan, ThePlainReadingAgreesWithTheParser) {
    using Plain = EventOfflineCopy::Scanner::Plain;
    const EventOfflineCopy::Scanner scanner(QStringLiteral("app.host"), QStringLiteral(".media.example"));
    // The rule behind the table: whatever the parser might rewrite or read differently is Unsure,
    // such as an upper-case host, a port, a dot segment, a percent escape or a query. Only pieces
    // in the plainest form get a final answer, and these may be Dropped for their host, prefix or
    // extension.
    const struct {
        // The literal of the international host is split in two because a hex escape takes in all
        // hex digits that follow: without the break, the "c" of "cher" would become part of \xbc.
        const char* piece;
        Plain plain;
    } cases[] = {
        {"https://app.host/media/a.png", Plain::Taken},
        {"https://cdn.app.host/v/Clip.MP4", Plain::Taken},
        {"https://bucket.media.example/f/a_b-c~d.woff2", Plain::Taken},
        {"https://a-b.app.host/x.y/z.gif", Plain::Taken},
        {"https://other.host/media/a.png", Plain::Dropped},
        {"https://evilapp.host/media/a.png", Plain::Dropped},
        {"https://app.host.evil.com/a.png", Plain::Dropped},
        {"https://app.host/api/x.png", Plain::Dropped},
        {"https://app.host/API/x.png", Plain::Dropped},
        {"https://app.host/S/x.png", Plain::Dropped},
        {"https://app.host/p/x.png", Plain::Dropped},
        {"https://app.host/g/PAB/Events/x.png", Plain::Dropped},
        {"https://app.host/media/doc.pdf", Plain::Dropped},
        {"https://app.host/media.png/folder", Plain::Dropped},
        {"https://app.host/a.", Plain::Dropped},
        {"https://app.host/", Plain::Dropped},
        {"https://APP.host/a.png", Plain::Unsure},              // the parser lower-cases the host
        {"https://app.host:443/a.png", Plain::Unsure},          // a default port is kept as written
        {"https://app.host./a.png", Plain::Unsure},             // trailing dot
        {"https://app..host/a.png", Plain::Unsure},
        {"https://-x.app.host/a.png", Plain::Unsure},
        {"https://xn--bcher-kva.app.host/a.png", Plain::Unsure},
        {"https://b\xc3\xbc" "cher.app.host/a.png", Plain::Unsure},   // an international host
        {"https://user@app.host/a.png", Plain::Unsure},
        {"https://app.host/m/../api/x.png", Plain::Unsure},
        {"https://app.host/./a.png", Plain::Unsure},
        {"https://app.host/m/..", Plain::Unsure},
        {"https://app.host//a.png", Plain::Unsure},
        {"https://app.host/a%2Ebpng", Plain::Unsure},
        {"https://app.host/a%20b.png", Plain::Unsure},
        {"https://app.host/a b.png", Plain::Unsure},
        {"https://app.host/a.png?size=2", Plain::Unsure},
        {"https://app.host/a.png#top", Plain::Unsure},
        {"https://app.host", Plain::Unsure},
        {"https:\\/\\/app.host\\/a.png", Plain::Unsure},
        {"http://app.host/a.png", Plain::Unsure},
    };
    for (const auto& c : cases) {
        const QByteArray piece(c.piece);
        EXPECT_EQ(scanner.plainMediaAddress(piece), c.plain) << piece.toStdString();
        expectPlainReadingAgreesWithTheParser(scanner, piece);
    }

    // Every host with every port, user and path: the plain reading takes or
    // drops only what the parser would, and gives its very form.
    const char* hosts[] = {"app.host", "cdn.app.host", "a-b.app.host", "APP.Host", "app.host.", "x.media.example",
                           "media.example", "other.host", "1.2.3.4", "xn--bcher-kva.app.host", "a--b.app.host", "app.host-"};
    const char* authorities[] = {"", ":443", ":8443", "u@", "u:p@"};
    const char* paths[] = {"/m/a.png", "/m/A.JPEG", "/m/a.pngx", "/m/.png", "/m/a.", "/api/a.png", "/x/../api/a.png",
                           "/x/./a.png", "/a/..", "/..png", "/~u/a_b-c.webm", "/d.png/", "//a.png", "/a%2e.png",
                           "/a.png?x=1", "/a.png#f", "", "/", "/s/x.gif", "/g/pab/events/a.png", "/a!b.png", "/a:b.png"};
    int taken = 0;
    for (const char* host : hosts) {
        for (const char* authority : authorities) {
            for (const char* path : paths) {
                QByteArray piece = "https://";
                const QByteArray a(authority);
                piece += a.endsWith('@') ? a + host : host + a;
                piece += path;
                expectPlainReadingAgreesWithTheParser(scanner, piece);
                if (scanner.plainMediaAddress(piece) == Plain::Taken) ++taken;
            }
        }
    }
    // Guards the loop against passing for nothing: a reading that answered Unsure to each piece
    // would agree with the parser throughout. The product has no factor for the authorities,
    // because a piece with a port or a user part is not Taken. Adding a host or a path above may
    // change this number.
    EXPECT_EQ(taken, 4 * 4);   // four plain hosts on the service or storage, four media paths
}

TEST(EventOfflineCopyScan, AddressesAndBadBytesAreFoundAtEveryOffset) {
    // The growing lead shifts the address by one byte at a time, so a search that reads several
    // bytes at once meets it at each alignment. The trailing spaces, 0 to 6 of them, vary the
    // distance to the end as well.
    for (int pad = 0; pad < 40; ++pad) {
        const QByteArray lead(pad, ' ');
        // Near misses before the address, and the address last with no closing quote.
        EXPECT_EQ(addressesIn(lead + R"("h" "ht" "https" "https:" "https://app.host/m/a.png")" + QByteArray(pad % 7, ' ')),
                  QStringList{"https://app.host/m/a.png"}) << pad;
        // Here the text ends inside the string, so the end of the input has to close the piece as
        // a quote would.
        EXPECT_EQ(addressesIn(lead + "\"https://app.host/m/b.gif"), QStringList{"https://app.host/m/b.gif"}) << pad;
    }
    for (int at = 0; at < 80; ++at) {
        QByteArray bytes(80, 'a');
        // 0xff occurs nowhere in UTF-8, so one such byte must be noticed wherever it stands among
        // the 80.
        bytes[at] = char(0xff);
        EXPECT_FALSE(EventOfflineCopy::isValidUtf8(bytes)) << at;
        bytes[at] = char(0xc3);
        EXPECT_FALSE(EventOfflineCopy::isValidUtf8(bytes)) << at;   // a lead byte with no continuation
        // The lead byte 0xc3 with 0xa9 after it is a complete two-byte character. At position 79
        // there is no room for the second byte, so only the failing half is checked there.
        if (at + 1 < 80) {
            bytes[at + 1] = char(0xa9);
            EXPECT_TRUE(EventOfflineCopy::isValidUtf8(bytes)) << at;
        }
    }
}

TEST(EventOfflineCopyScan, AStorageSuffixCountsOnlyWithALeadingDotAndTwoLabels) {
    const struct {
        const char* suffix;
        // The suffix in lower case when it can be used, otherwise nothing. A suffix such as ".com"
        // would open the scan to hosts of strangers, which is why two labels are needed after the
        // dot.
        std::optional<QString> usable;
    } cases[] = {
        {".media.example", QStringLiteral(".media.example")},
        {".Files.Example.COM", QStringLiteral(".files.example.com")},
        {"com", std::nullopt},
        {".com", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"media.example", std::nullopt},
        {"..example.com", std::nullopt},
        {".example.com.", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(EventOfflineCopy::usableStorageSuffix(QString::fromUtf8(c.suffix)), c.usable) << c.suffix;
    // An unusable suffix lets nothing but the service's own host through.
    for (const char* suffix : {"com", ".com", ""}) {
        // anyone.com ends in both "com" and ".com", so it would be collected if the scanner took
        // the suffix as given without the usability check.
        EXPECT_TRUE(addressesIn("\"https://anyone.com/a.png\"", "app.host", QString::fromUtf8(suffix)).isEmpty()) << suffix;
        EXPECT_EQ(addressesIn("\"https://app.host/a.png\"", "app.host", QString::fromUtf8(suffix)).size(), 1) << suffix;
    }
    // The default has to come back unchanged, so it must be written in lower case, with its
    // leading dot and at least two labels.
    EXPECT_EQ(EventOfflineCopy::usableStorageSuffix(EventOfflineCopy::defaultStorageSuffix),
              EventOfflineCopy::defaultStorageSuffix);
}

TEST(EventOfflineCopyScan, RepeatsCountOnceAndOddCopiesStayBounded) {
    // Four mentions of two addresses. The second 2.gif is written with escaped slashes, so it
    // counts as a repeat only because the escapes are undone before the comparison. The order kept
    // is that of the first mention.
    const QByteArray twice = R"({"a":"https://app.host/m/1.png","b":["https://app.host/m/2.gif","https://app.host/m/1.png"],)"
                             R"("c":"https:\/\/app.host\/m\/2.gif"})";
    EXPECT_EQ(addressesIn(twice), (QStringList{"https://app.host/m/1.png", "https://app.host/m/2.gif"}));
    EXPECT_TRUE(addressesIn("{}").isEmpty());
    EXPECT_TRUE(addressesIn("").isEmpty());
    EXPECT_TRUE(addressesIn("https://app.host/m/bare.png").size() == 1);   // the text before the first quote is a piece

    // Not UTF-8.
    for (const QByteArray& bad : {QByteArray("\"https://app.host/m/1.png\" \xff"), QByteArray("\xc3\x28"),
                                  QByteArray("\xed\xa0\x80"), QByteArray("\xf4\x90\x80\x80"), QByteArray("\xe2\x82")}) {
        // In turn: a byte that UTF-8 does not use, after an otherwise good address; a lead byte
        // followed by "("; an encoded surrogate, U+D800; a value past the last code point,
        // U+110000; and a three-byte character cut after two.
        EXPECT_FALSE(EventOfflineCopy::isValidUtf8(bad)) << bad.toHex().toStdString();
    }
    for (const QByteArray& good : {QByteArray("plain ascii text longer than eight"), QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")}) {
        // The second text mixes characters of two, three and four bytes between ASCII ones; the
        // first is ASCII alone.
        EXPECT_TRUE(EventOfflineCopy::isValidUtf8(good)) << good.toStdString();
    }

    // A million quotes, and a 50 MB copy with two addresses and one huge piece.
    EXPECT_TRUE(addressesIn(QByteArray(1000000, '"')).isEmpty());
    QByteArray large;
    // Reserved up front so that the large appends below need not copy the text again as it grows.
    large.reserve(52 * 1024 * 1024);
    large += "{\"first\":\"https://app.host/m/first.png\",\"filler\":\"";
    large += QByteArray(50 * 1024 * 1024, 'x');
    large += "\",\"huge\":\"https://app.host/m/";
    // This many filler characters plus the host and the extension exceed the length limit, so the
    // address is dropped although its form is right. The one after it must still be found, which
    // shows that an overlong piece does not end the scan.
    large += QByteArray(EventOfflineCopy::maximumAddressLength, 'y');
    large += ".png\",\"last\":\"https://app.host/m/last.mp3\"}";
    EXPECT_TRUE(EventOfflineCopy::isValidUtf8(large));
    EXPECT_EQ(addressesIn(large), (QStringList{"https://app.host/m/first.png", "https://app.host/m/last.mp3"}));
}

TEST(EventOfflineCopyScan, TheSevenDocumentsInOrder) {
    // The id contains a slash on purpose: it must come out as %2F, because a bare one would split
    // the id into two path segments.
    const QList<EventOfflineCopy::Document> documents = EventOfflineCopy::documents(QStringLiteral("a/b"));
    QStringList paths;
    for (const auto& document : documents) paths << document.path;
    EXPECT_EQ(paths, (QStringList{"device/events/a%2Fb", "device/events/a%2Fb/analytics", "device/templates",
                                  "device/attract-screens", "device/fonts", "device/filters", "device/sticker-sets"}));
    EXPECT_EQ(documents.at(2).queryItems, (APIClient::QueryItems{{"overlayType", "any"}}));
    // Index 2 is the templates document, the only one with a query. Each path must also be
    // accepted by the cache, since a run without the service depends on the saved answers.
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (i != 2) EXPECT_TRUE(documents.at(i).queryItems.isEmpty());
        EXPECT_TRUE(OfflineCache::isCacheable(documents.at(i).path)) << documents.at(i).path.toStdString();
    }
}

namespace {

// The stand-in with media on a second loopback name: the app talks to the
// service as "localhost", and the service names its media on "127.0.0.1",
// which only the storage suffix ".0.0.1" lets through.
class EventOfflineCopyServiceTest : public OfflineStoreTest {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which therefore may meet a client
    // that was not created. The CA path is stored before ServiceTrust::install() runs, and both
    // are done before the first client exists.
    void SetUp() override {
        OfflineStoreTest::SetUp();
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{true, true, true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QUrl base(service->apiBase());
        // Only the host is replaced; the scheme, the port and the path stay those of the running
        // service.
        base.setHost(QStringLiteral("localhost"));
        client = std::make_unique<APIClient>(base, APIClientTiming{std::chrono::milliseconds(15000),
                                                                   std::chrono::milliseconds(5000),
                                                                   std::chrono::milliseconds(50)});
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the client goes before the service it talks
        // to, and the base fixture goes last.
        client.reset();
        service.reset();
        OfflineStoreTest::TearDown();
    }

    SystemCheckStatus run(std::optional<QString> serverID, std::optional<QString> withToken) {
        // The task gets a bare pointer to the client, so the fixture must keep the client alive
        // until the task ends. Waiting for the result here ensures that.
        return awaitTask(EventOfflineCopy::prepare(serverID, withToken, {client.get(), QStringLiteral(".0.0.1"), nullptr}));
    }

    // The distinct media addresses the seven documents name, found with a
    // plain pattern instead of the scan.
    int mediaNamedBy(const QString& eventID) {
        QSet<QString> addresses;
        // An independent count to hold the scan against. The origin is escaped because its dots
        // would otherwise match other characters. Ending on the closing quote ties the extension
        // to the end of the address, so one with a query, or with escaped slashes, is not counted.
        // The quote is part of each captured text, which does no harm to a count of distinct ones.
        const QRegularExpression pattern(QRegularExpression::escape(service->origin()) +
                                         QStringLiteral("/media/[^\"]+\\.(png|jpe?g|webp|gif|svg|heic|mp4|mov|m4v|webm|mp3|wav|m4a|ttf|otf|woff2?)\""),
                                         QRegularExpression::CaseInsensitiveOption);
        for (const auto& document : EventOfflineCopy::documents(eventID)) {
            // send() is given one path string, so the query is written out here; the templates
            // document is the only one that has it.
            QString path = document.path;
            if (!document.queryItems.isEmpty()) path += QStringLiteral("?overlayType=any");
            const BoothServiceProcess::Response response = service->send("GET", path, {}, token);
            auto matches = pattern.globalMatch(QString::fromUtf8(response.body));
            while (matches.hasNext()) addresses.insert(matches.next().captured(0));
        }
        return int(addresses.size());
    }

    std::unique_ptr<BoothServiceProcess> service;
    std::unique_ptr<APIClient> client;
    QString token;
};

}  // namespace

// The stages build on each other and cannot be reordered: the first run fills the store, the next
// two show what is not asked for again, and the last needs the service stopped, after which
// nothing more can be fetched.
TEST_F(EventOfflineCopyServiceTest, OnlineThenOfflineTheSameFilesAreReady) {
    // Decoys that must not be fetched: another host, web pages and calls.
    const QString origin = service->origin();
    // Each decoy ends in an image extension, so the extension cannot be what rules it out: the
    // other host, the /S/, /api/ and /p/ paths and the plain http scheme have to do it.
    const QJsonArray decoys{QStringLiteral("https://decoy.invalid/media/x.png"), origin + QStringLiteral("/S/share.png"),
                            origin + QStringLiteral("/api/v1/device/account.png"), origin + QStringLiteral("/p/page.jpg"),
                            QStringLiteral("http://127.0.0.1/media/plain.png")};
    const BoothServiceProcess::Response patched =
        service->send("PATCH", "device/events/demo-dslr", QJsonDocument(QJsonObject{{"checkDecoys", decoys}}).toJson(), token);
    ASSERT_EQ(patched.status, 200) << patched.body.toStdString();

    // Must come after the patch and before `before` is taken, because counting the media sends
    // seven requests of its own, which would otherwise appear in the log of the run.
    const int expected = mediaNamedBy(QStringLiteral("demo-dslr"));
    ASSERT_GT(expected, 0);
    // Empty strings put no limit on method or path, so this is the total so far. It also serves as
    // the index where the log of the run begins.
    const int before = service->countRequests(QString(), QString());

    const SystemCheckStatus online = run(QStringLiteral("demo-dslr"), token);
    EXPECT_EQ(online, SystemCheckStatus::ok(QStringLiteral("Saved on this computer (%1 files), ready with no internet").arg(expected)));

    // The seven GETs, in order, then the media; no decoy was asked for.
    QList<BoothServiceProcess::LoggedRequest> log = service->accessLog().mid(before);
    QStringList apiPaths;
    for (const auto& entry : log) {
        if (entry.path.startsWith(QLatin1String("/api/"))) apiPaths << entry.method + QLatin1Char(' ') + entry.path;
        EXPECT_FALSE(entry.path.startsWith(QLatin1String("/S/")) || entry.path.startsWith(QLatin1String("/p/")) ||
                     entry.path.startsWith(QLatin1String("/api/v1/device/account.png")))
            << entry.path.toStdString();
    }
    EXPECT_EQ(apiPaths, (QStringList{"GET /api/v1/device/events/demo-dslr", "GET /api/v1/device/events/demo-dslr/analytics",
                                     "GET /api/v1/device/templates", "GET /api/v1/device/attract-screens",
                                     "GET /api/v1/device/fonts", "GET /api/v1/device/filters", "GET /api/v1/device/sticker-sets"}));
    // This counts from the start of the service, not from `before`. It still equals `expected`,
    // since the count above fetched documents but no media, and it shows that each address was
    // asked for once.
    EXPECT_EQ(service->countRequests("GET", "/media/"), expected);

    // A second run within the day fetches the documents only.
    const int beforeSecond = service->countRequests("GET", "/media/");
    EXPECT_EQ(run(QStringLiteral("demo-dslr"), token), online);
    EXPECT_EQ(service->countRequests("GET", "/media/"), beforeSecond);

    // Without a token nothing is asked, yet the saved copies still count.
    const int beforeTokenless = service->countRequests(QString(), QString());
    // Only the text is compared here, including the number of files, not the whole status.
    EXPECT_EQ(run(QStringLiteral("demo-dslr"), std::nullopt).text(), online.text());
    EXPECT_EQ(service->countRequests(QString(), QString()), beforeTokenless);

    // The service goes away: the saved copies and media answer.
    service->stop();
    // The token is still given, so the run differs from the online one only in that the service no
    // longer answers.
    EXPECT_EQ(run(QStringLiteral("demo-dslr"), token),
              SystemCheckStatus::ok(QStringLiteral("No internet: using the copy saved on this computer (%1 files)").arg(expected)));
}

TEST_F(EventOfflineCopyServiceTest, WithoutAnIdOrAnySavedCopyTheOutcomeSaysSo) {
    const int before = service->countRequests(QString(), QString());
    // With no event id there is nothing to prepare, so the run succeeds at once; the request count
    // below shows that the token alone leads to no call.
    EXPECT_EQ(run(std::nullopt, token), SystemCheckStatus::ok(QStringLiteral("Downloaded")));
    EXPECT_EQ(service->countRequests(QString(), QString()), before);

    // Stopped before any run for this event, so there is neither an answer nor a saved copy to
    // fall back on, and the outcome is a warning rather than ok.
    service->stop();
    EXPECT_EQ(run(QStringLiteral("demo-ipad"), token),
              SystemCheckStatus::warning(QStringLiteral(
                  "This event is not saved on this computer yet. Connect to the internet and run the check again.")));
}

TEST_F(EventOfflineCopyServiceTest, MediaThatCannotBeFetchedAreCounted) {
    // Two addresses the service does not have, on the storage host.
    const QString origin = service->origin();
    // Both pass the address rules, so they are collected and fail only when fetched. The scan
    // reads text, not known fields, so the made-up key "checkMissing" is enough to bring them in.
    const QJsonArray missing{origin + QStringLiteral("/media/gone-1.png"), origin + QStringLiteral("/media/gone-2.mp4")};
    ASSERT_EQ(service->send("PATCH", "device/events/demo-ipad", QJsonDocument(QJsonObject{{"checkMissing", missing}}).toJson(), token).status, 200);
    const int expected = mediaNamedBy(QStringLiteral("demo-ipad"));
    // The two missing files are part of the total: with 12 addresses the message reads "2 of 12".
    // A smaller total than two would mean that the patch did not reach the document.
    ASSERT_GE(expected, 2);
    EXPECT_EQ(run(QStringLiteral("demo-ipad"), token),
              SystemCheckStatus::warning(QStringLiteral("2 of %1 event files are not saved on this computer. Connect to the "
                                                        "internet and run the check again.").arg(expected)));
}
