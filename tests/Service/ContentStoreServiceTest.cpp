// The content store against the stand-in service over HTTPS: what each call
// sends (read back from the service's request log), what it returns, and its
// failures.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/ContentStore.h"
#include "Service/HttpTransfer.h"
#include "Service/OfflineCache.h"
#include "Service/ServiceTrust.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Runs a ContentStore, through a real APIClient, against a service process started anew for each
// test, and judges it from three sides: the values returned, the APIError thrown, and the requests
// the service logged. SetUp prepares the shared state in order: settings, trust, an empty offline
// cache, the device token, then client and store. The tests go through finish() when a call should
// succeed and apiErrorOf() when it should fail. The log grows for the whole test, so a check takes
// its length beforehand or reads its last entry right after the call. The ZIP and cube builders
// make input that is valid or wrong in one chosen way.
class ContentStoreServiceTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early, and GoogleTest then skips the test body but still
    // runs TearDown. That is why TearDown must cope with a store that was never made.
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        // Both settings are in place before ServiceTrust::install() and before the client is
        // built. The origin differs with the running service, so it has to be read from this
        // test's process.
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        ServiceTrust::install();
        // Lists saved by an earlier test would otherwise still be there, and since the store can
        // answer from saved lists when the service is out of reach, a test could pass on old data.
        QDir(OfflineCache::root()).removeRecursively();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        // The token goes under the same key that NoTokenSendsNothing removes. Without this entry
        // the store's calls end as unauthorized and no request goes out.
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), timing);
        // The store gets a plain pointer while the fixture keeps ownership, so the client has to
        // outlive the store.
        store = std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()});
    }

    void TearDown() override {
        // The store goes first because it holds a pointer to the client. Resetting an empty
        // pointer does nothing, so this also works after a SetUp that stopped early.
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        QDir(OfflineCache::root()).removeRecursively();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

    // Waits for the task and hands back its result. An APIError is not caught here: it leaves the
    // test body as an exception, which GoogleTest reports as a failure, so a call expected to
    // succeed needs no error check of its own.
    template <typename T>
    static T finish(QCoro::Task<T> task) {
        return awaitTask(std::move(task));
    }

    // Turns a thrown APIError into a value, with nullopt meaning that the call succeeded. The
    // result of a successful call is dropped, and an exception of another type passes through.
    // Callers must check has_value() before they read the error.
    template <typename T>
    static std::optional<APIError> apiErrorOf(QCoro::Task<T>&& task) {
        try {
            awaitTask(std::move(task));
        } catch (const APIError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Keeps the names in the order they were sent and drops the values, so "type=360-animated"
    // gives {"type"}. A name sent twice appears twice, and an empty query gives an empty list.
    static QStringList queryNames(const QString& query) {
        QStringList names;
        for (const auto& [name, value] : QUrlQuery(query).queryItems()) names << name;
        return names;
    }

    // Encodes a small solid picture in memory. The same input goes in each time, which the byte
    // comparison in UploadedBodiesArriveByteForByte relies on when it calls this twice.
    static QByteArray png() {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // An identity cube LUT of the given size, as text.
    static QByteArray identityCube(int size) {
        // The size must be at least 2, because each coordinate is divided by size - 1. After the
        // two header lines come size cubed rows: 8 for size 2, 4913 for size 17.
        QByteArray text = "TITLE \"identity\"\nLUT_3D_SIZE " + QByteArray::number(size) + "\n";
        // Red has to change fastest, as the .cube format orders its rows. For size 2 the first
        // rows are 0 0 0 and 1 0 0, and the last is 1 1 1. Swapping the loops would still give a
        // valid cube, but not the identity.
        for (int b = 0; b < size; ++b)
            for (int g = 0; g < size; ++g)
                for (int r = 0; r < size; ++r)
                    text += QByteArray::number(double(r) / (size - 1), 'f', 6) + ' ' +
                            QByteArray::number(double(g) / (size - 1), 'f', 6) + ' ' +
                            QByteArray::number(double(b) / (size - 1), 'f', 6) + '\n';
        return text;
    }

    // Members are destroyed in reverse order, so the store goes before the client it points to,
    // and the client before the service it talks to. Keep this order when adding members.
    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<ContentStore> store;
};

// A ZIP archive of stored (uncompressed) entries, written here so a test can
// make any entry name, size or file kind.
struct ZipEntry {
    // Written into the archive as it stands, with no cleaning or checking, which is what lets a
    // test use names such as "../x.png" or "/abs.png".
    QByteArray name;
    QByteArray bytes;
    // When set, the entry is marked as a link by its Unix mode, and bytes then holds the path the
    // link points to.
    bool symbolicLink = false;
};

// The CRC-32 that ZIP uses, worked out bit by bit without a table. Empty input gives 0, since the
// starting value of all ones is simply inverted at the end.
quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte of 0xFF would otherwise widen to
        // 0xFFFFFFFF and disturb the upper 24 bits.
        crc ^= quint8(c);
        // Subtracting the low bit from zero gives a mask of all ones when the bit is set and zero
        // when it is not, so the polynomial is mixed in only for a set bit, with no branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds the archive in two buffers side by side: the local headers with their data, and the
// central directory. They are joined at the end with the closing record. Name lengths and the
// entry count are cut to 16 bits and sizes to 32, so larger input would give wrong fields.
QByteArray zipOf(const QList<ZipEntry>& entries) {
    // ZIP numbers are little-endian, so the low byte goes first. Through u32, the value 0x04034b50
    // comes out as the bytes 50 4b 03 04, which begin with "PK".
    const auto u16 = [](QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&u16](QByteArray& out, quint32 v) { u16(out, quint16(v & 0xFFFF)); u16(out, quint16(v >> 16)); };
    QByteArray archive, directory;
    for (const ZipEntry& entry : entries) {
        // Must be taken before the header is appended: the directory has to point at the start of
        // this entry's local header. It is 0 for the first entry.
        const quint32 offset = quint32(archive.size());
        const quint32 crc = crc32Of(entry.bytes);
        // The local header: signature, version needed, flags, method, time and date. Method 0
        // means stored, so the data follows as it is, and the two size fields after the checksum
        // are equal.
        u32(archive, 0x04034b50); u16(archive, 20); u16(archive, 0); u16(archive, 0); u16(archive, 0); u16(archive, 0);
        u32(archive, crc); u32(archive, quint32(entry.bytes.size())); u32(archive, quint32(entry.bytes.size()));
        u16(archive, quint16(entry.name.size())); u16(archive, 0);
        archive += entry.name + entry.bytes;
        // The high byte 3 names Unix as the system the entry was made on. It tells a reader to
        // take the upper half of the external attributes as a Unix file mode, without which the
        // link mark set below would mean nothing.
        u32(directory, 0x02014b50); u16(directory, quint16((3 << 8) | 20)); u16(directory, 20); u16(directory, 0);
        u16(directory, 0); u16(directory, 0); u16(directory, 0);
        u32(directory, crc); u32(directory, quint32(entry.bytes.size())); u32(directory, quint32(entry.bytes.size()));
        u16(directory, quint16(entry.name.size())); u16(directory, 0); u16(directory, 0); u16(directory, 0); u16(directory, 0);
        // The mode sits in the upper 16 bits: octal 0120777 is a symbolic link and 0100644 a
        // regular file. The offset that follows ties the directory entry to its local header.
        u32(directory, quint32(entry.symbolicLink ? 0120777 : 0100644) << 16); u32(directory, offset);
        directory += entry.name;
    }
    QByteArray end;
    // The closing record gives the entry count twice, for this disk and in total, then the
    // directory's length and its start. The directory starts where the local entries end, hence
    // archive.size().
    u32(end, 0x06054b50); u16(end, 0); u16(end, 0); u16(end, quint16(entries.size())); u16(end, quint16(entries.size()));
    u32(end, quint32(directory.size())); u32(end, quint32(archive.size())); u16(end, 0);
    return archive + directory + end;
}

// The request a row expects. The path may hold a placeholder such as %T, which the loop replaces
// after the row has run, because ids are known only then.
struct Sent {
    QString method;
    QString path;  // below /api/v1/
    QStringList queryNames;
    // Must be written in sorted order, because the logged keys are sorted before the comparison.
    // It stays empty for requests without a JSON object, such as raw uploads.
    QStringList bodyKeys;
    // Compared as a prefix, and not checked at all when empty.
    QString contentType;
};

}  // namespace

// Every operation of the families the table covers, run in order against the
// stand-in; each row checks the one request it sent and what came back.
TEST_F(ContentStoreServiceTest, EachOperationSendsItsRequest) {
    // The lambdas capture these by reference, and earlier rows fill them for later ones:
    // createTemplate sets templateId, which the update and delete rows then use. Moving a row
    // above the one that creates its item would send an empty id.
    QString templateId, screenId, promptId, uploadedUrl, filterId, setId;
    RemoteAttractScreen fromVariant;
    // Holds characters that have a meaning in a query (+, &, =, #, %) and some outside ASCII. It
    // travels both in a JSON body, as a prompt name, and in the query, as a filter name, so a
    // missing escape on either way shows up as a changed name.
    const QString oddName = QStringLiteral("C+ Film & co=1#x% é 🎞");
    ContentStore::TemplateBackgroundRemovalUpdate removal;
    // Three fields are set here, yet the row expects six keys in the body: fields left unset are
    // sent too.
    removal.backgroundRemovalEnabled = true;
    removal.backgroundRemovalMode = QStringLiteral("auto");
    removal.backgroundSelectionMode = QStringLiteral("guest");

    const struct Row {
        const char* name;
        std::function<void()> run;
        Sent sent;
    } rows[] = {
        {"fetchTemplates", [&] { EXPECT_FALSE(finish(store->fetchTemplates()).isEmpty()); },
         {"GET", "device/templates", {}, {}, ""}},
        {"createTemplate",
         [&] {
             const RemoteTemplate t = finish(store->createTemplate(QStringLiteral("Card"), 1200, 1800));
             EXPECT_EQ(t.width, 1200);
             templateId = t.id;
         },
         {"POST", "device/templates", {}, {"height", "name", "width"}, "application/json"}},
        {"updateTemplateBackgroundRemoval",
         [&] {
             const RemoteTemplate t = finish(store->updateTemplateBackgroundRemoval(templateId, removal));
             EXPECT_EQ(t.id, templateId);
         },
         {"PATCH", "device/templates/%T", {},
          {"backgroundRemovalEnabled", "backgroundRemovalMode", "backgroundRemovalSensitivity",
           "backgroundRemovalSmoothness", "backgroundSelectionMode", "backgrounds"},
          "application/json"}},
        {"deleteTemplate", [&] { finish(store->deleteTemplate(templateId)); }, {"DELETE", "device/templates/%T", {}, {}, ""}},
        {"fetchLibraryTemplates, first page",
         [&] {
             // The three library rows tell absent from empty. An empty search and no cursor send
             // no query, a search of one space is still sent, and an empty cursor is sent because
             // the optional holds a value.
             const auto page = finish(store->fetchLibraryTemplates(QString(), std::nullopt));
             EXPECT_FALSE(page.first.isEmpty());
         },
         {"GET", "device/templates/library", {}, {}, ""}},
        {"fetchLibraryTemplates, blank search",
         [&] { finish(store->fetchLibraryTemplates(QStringLiteral(" "), std::nullopt)); },
         {"GET", "device/templates/library", {"search"}, {}, ""}},
        {"fetchLibraryTemplates, empty cursor",
         [&] { finish(store->fetchLibraryTemplates(QString(), QString())); },
         {"GET", "device/templates/library", {"cursor"}, {}, ""}},
        {"useLibraryTemplate",
         [&] { EXPECT_FALSE(finish(store->useLibraryTemplate(QStringLiteral("lib_two_up"))).id.isEmpty()); },
         {"POST", "device/templates/library/lib_two_up/use", {}, {}, "application/json"}},
        {"fetchOverlayLibrary, no type",
         [&] { EXPECT_FALSE(finish(store->fetchOverlayLibrary(std::nullopt)).overlays.isEmpty()); },
         {"GET", "device/overlay-library", {}, {}, ""}},
        {"fetchOverlayLibrary, 360-animated",
         [&] {
             const OverlayLibraryResponse answer = finish(store->fetchOverlayLibrary(QStringLiteral("360-animated")));
             // An ASSERT inside a lambda leaves just that lambda. The loop below still goes on to
             // check the request this row sent.
             ASSERT_EQ(answer.overlays.size(), 1);
             EXPECT_EQ(answer.overlays[0].name, "Sparkle Loop");
         },
         {"GET", "device/overlay-library", {"type"}, {}, ""}},
        {"copyOverlayFromLibrary",
         [&] {
             // Copying from the library uses the same route as creating a template. The keys in
             // the body are what tells the two apart.
             const RemoteTemplate t = finish(store->copyOverlayFromLibrary(QStringLiteral("ovl_spin_portrait"), QStringLiteral("360")));
             EXPECT_EQ(t.overlayType, QStringLiteral("360"));
             EXPECT_EQ(t.width, 1080);
         },
         {"POST", "device/templates", {}, {"copyFromLibraryId", "overlayType"}, "application/json"}},
        {"fetchLayoutLibrary, all", [&] { EXPECT_EQ(finish(store->fetchLayoutLibrary(false)).layouts.size(), 3); },
         {"GET", "device/layout-library", {}, {}, ""}},
        {"fetchLayoutLibrary, square only",
         [&] {
             for (const LibraryDesign& design : finish(store->fetchLayoutLibrary(true)).layouts)
                 for (const LibraryVariant& v : design.variants) EXPECT_EQ(v.width, v.height) << design.name.toStdString();
         },
         {"GET", "device/layout-library", {"squareOnly"}, {}, ""}},
        {"fetchAiPrompts, no scope", [&] { EXPECT_FALSE(finish(store->fetchAiPrompts(std::nullopt)).isEmpty()); },
         {"GET", "device/ai-prompts", {}, {}, ""}},
        {"createAiPrompt",
         [&] {
             const RemoteAiPrompt p = finish(store->createAiPrompt(oddName, QStringLiteral("  ")));
             EXPECT_EQ(p.name, oddName);
             // A prompt of two spaces must come back untouched, so neither side may trim it.
             EXPECT_EQ(p.promptText, "  ");
             promptId = p.id;
         },
         {"POST", "device/ai-prompts", {}, {"name", "promptText"}, "application/json"}},
        {"fetchAiPrompts, mine",
         [&] {
             bool found = false;
             // The id and the name must match on the same item, which shows that the odd name
             // survived being stored and listed, not just echoed in the create answer.
             for (const RemoteAiPrompt& p : finish(store->fetchAiPrompts(QStringLiteral("mine"))))
                 found = found || (p.id == promptId && p.name == oddName);
             EXPECT_TRUE(found);
         },
         {"GET", "device/ai-prompts", {"scope"}, {}, ""}},
        {"deleteAiPrompt", [&] { finish(store->deleteAiPrompt(promptId)); }, {"DELETE", "device/ai-prompts/%P", {}, {}, ""}},
        {"fetchFilters",
         [&] {
             QStringList ids;
             bool library = false;
             for (const FilterItem& f : finish(store->fetchFilters())) {
                 ids << f.id;
                 library = library || f.isLibrary;
             }
             EXPECT_TRUE(ids.contains("flt_demo_mono")) << ids.join(',').toStdString();
             EXPECT_TRUE(ids.contains("flt_demo_warm_cube"));
             EXPECT_TRUE(library);
         },
         {"GET", "device/filters", {}, {}, ""}},
        {"uploadFilter",
         [&] {
             // The cube itself is the request body, so the name goes in the query and the row
             // expects no body keys.
             const FilterItem f = finish(store->uploadFilter(oddName, identityCube(17)));
             EXPECT_EQ(f.name, oddName);
             EXPECT_TRUE(f.cubeUrl.has_value());
             EXPECT_FALSE(f.isLibrary);
             filterId = f.id;
         },
         {"POST", "device/filters/upload", {"name"}, {}, "text/plain"}},
        {"renameFilter",
         [&] {
             // Two calls run here, and the loop looks at the last request logged, so the row
             // describes the list fetch. The rename is judged by the name that the list returns.
             finish(store->renameFilter(filterId, QStringLiteral("  ")));
             for (const FilterItem& f : finish(store->fetchFilters()))
                 if (f.id == filterId) EXPECT_EQ(f.name, "  ");
         },
         {"GET", "device/filters", {}, {}, ""}},
        {"deleteFilter", [&] { finish(store->deleteFilter(filterId)); }, {"DELETE", "device/filters/%F", {}, {}, ""}},
        {"fetchStickerSets",
         [&] {
             bool twelve = false;
             // Passes when at least one library set has exactly twelve stickers, wherever it
             // stands in the list.
             for (const StickerSet& set : finish(store->fetchStickerSets()))
                 twelve = twelve || (set.isLibrary && set.stickers.size() == 12);
             EXPECT_TRUE(twelve);
         },
         {"GET", "device/sticker-sets", {}, {}, ""}},
        {"createStickerSet",
         [&] {
             const StickerSet set = finish(store->createStickerSet(QStringLiteral("Mine"), std::nullopt));
             EXPECT_TRUE(set.stickers.isEmpty());
             setId = set.id;
         },
         {"POST", "device/sticker-sets", {}, {"name"}, "application/json"}},
        {"uploadStickerZip",
         [&] {
             // Five entries go in and two stickers come out: a.png and sub/b.png. The text file,
             // the __MACOSX copy and the dot file are passed over without failing the upload, and
             // a picture in a subfolder counts.
             const QByteArray zip = zipOf({{"a.png", png()}, {"notes.txt", "hello"}, {"__MACOSX/._a.png", png()},
                                          {".hidden.png", png()}, {"sub/b.png", png()}});
             const StickerSet set = finish(store->uploadStickerZip(setId, zip));
             EXPECT_EQ(set.id, setId);
             EXPECT_EQ(set.stickers.size(), 2);
         },
         {"POST", "device/sticker-sets/%X/upload-zip", {}, {}, "application/zip"}},
        {"deleteStickerSet", [&] { finish(store->deleteStickerSet(setId)); }, {"DELETE", "device/sticker-sets/%X", {}, {}, ""}},
        {"fetchAttractScreens", [&] { EXPECT_FALSE(finish(store->fetchAttractScreens()).isEmpty()); },
         {"GET", "device/attract-screens", {}, {}, ""}},
        {"createAttractScreen",
         [&] {
             // The three values left as nullopt must be missing from the body, which is why the
             // row lists just four keys.
             const RemoteAttractScreen s = finish(store->createAttractScreen(QStringLiteral("Idle"), QStringLiteral("portrait"),
                                                                              2064, 2752, std::nullopt, std::nullopt, std::nullopt));
             EXPECT_EQ(s.width, 2064);
             screenId = s.id;
         },
         {"POST", "device/attract-screens", {}, {"height", "name", "orientation", "width"}, "application/json"}},
        {"uploadAttractScreenAsset",
         [&] {
             // The returned address is kept because the next two rows set it as the screen's video
             // and then as its image.
             uploadedUrl = finish(store->uploadAttractScreenAsset(screenId, png(), QStringLiteral("image/png")));
             EXPECT_TRUE(uploadedUrl.startsWith(service->origin() + QStringLiteral("/media/"))) << uploadedUrl.toStdString();
         },
         {"POST", "device/attract-screens/%S/upload", {}, {}, "image/png"}},
        {"setAttractScreenVideo", [&] { finish(store->setAttractScreenVideo(screenId, uploadedUrl)); },
         {"PATCH", "device/attract-screens/%S", {}, {"backgroundVideoUrl"}, "application/json"}},
        {"setAttractScreenImage",
         [&] {
             finish(store->setAttractScreenImage(screenId, uploadedUrl, 2064, 2752));
             for (const RemoteAttractScreen& s : finish(store->fetchAttractScreens())) {
                 if (s.id != screenId) continue;
                 ASSERT_EQ(s.elements.size(), 1);
                 EXPECT_EQ(s.elements[0].w, 2064);
                 EXPECT_EQ(s.elements[0].h, 2752);
                 // The video was set by the row before. Setting an image must leave it in place,
                 // so this depends on the order of the two rows.
                 EXPECT_EQ(s.backgroundVideoUrl, uploadedUrl);
             }
         },
         {"GET", "device/attract-screens", {}, {}, ""}},
        {"fetchAttractLibrary",
         [&] {
             const auto library = finish(store->fetchAttractLibrary(QStringLiteral("landscape")));
             ASSERT_FALSE(library.albums.isEmpty());
             for (const auto& album : library.albums)
                 for (const auto& v : album.variants) EXPECT_EQ(v.orientation, "landscape");
         },
         {"GET", "device/attract-library", {"orientation"}, {}, ""}},
        {"useAttractLibraryVariant",
         [&] {
             fromVariant = finish(store->useAttractLibraryVariant(QStringLiteral("var_glow_portrait")));
             EXPECT_EQ(fromVariant.height, 1920);
             EXPECT_TRUE(fromVariant.backgroundVideoUrl.has_value());
         },
         {"POST", "device/attract-library/use", {}, {"variantId"}, "application/json"}},
        {"deleteAttractScreen", [&] { finish(store->deleteAttractScreen(screenId)); },
         {"DELETE", "device/attract-screens/%S", {}, {}, ""}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the row runs, so that a row that sends nothing is noticed instead of being
        // matched against the previous row's request.
        const qsizetype before = service->accessLog().size();
        row.run();
        // A copy of the log, which keeps the request reference below valid while the checks run.
        const auto log = service->accessLog();
        // An ASSERT here, in the test body, ends the whole test: later rows need the ids that this
        // one should have produced.
        ASSERT_GT(log.size(), before);
        const auto& request = log.last();
        QString path = QString::fromUtf8(row.sent.path.toUtf8());
        // Done after the run, on a copy of the expected path. With an id of "abc",
        // "device/templates/%T" becomes "device/templates/abc". A row that needs another id needs
        // another placeholder here.
        path.replace(QStringLiteral("%T"), templateId).replace(QStringLiteral("%S"), screenId).replace(QStringLiteral("%P"), promptId);
        path.replace(QStringLiteral("%F"), filterId).replace(QStringLiteral("%X"), setId);
        EXPECT_EQ(request.method, row.sent.method);
        EXPECT_EQ(request.path, QStringLiteral("/api/v1/") + path);
        // The order of the names counts as well, unlike for the body keys, which are sorted first.
        EXPECT_EQ(queryNames(request.query), row.sent.queryNames) << request.query.toStdString();
        QStringList keys = request.keys;
        keys.sort();
        EXPECT_EQ(keys, row.sent.bodyKeys);
        // A prefix is enough, so a parameter after the type, such as a charset, does not fail the
        // row.
        if (!row.sent.contentType.isEmpty()) EXPECT_TRUE(request.contentType.startsWith(row.sent.contentType))
            << request.contentType.toStdString();
        EXPECT_EQ(request.status, 200);
    }
    // The library's "use" body is an empty object, not an empty body.
    for (const auto& request : service->accessLog())
        if (request.path.endsWith(QStringLiteral("/use")) && request.path.contains(QStringLiteral("templates/library")))
            EXPECT_EQ(request.size, 2);
}

// Without a token nothing is sent; the token is read on every call.
TEST_F(ContentStoreServiceTest, NoTokenSendsNothing) {
    // This call succeeds with the token, so the failures below cannot come from a broken setup. It
    // also fetches the list that is asked for again without a token, which must then fail as
    // unauthorized and not be answered from a saved copy.
    finish(store->fetchAttractScreens());
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const qsizetype before = service->accessLog().size();
    // The calls return tasks of different types, and wrapping each in a function gives them one
    // type. A task is created when its entry is called, which is after the token is gone.
    const std::function<std::optional<APIError>()> calls[] = {
        [&] { return apiErrorOf(store->fetchTemplates()); },
        [&] { return apiErrorOf(store->createTemplate("a", 1, 1)); },
        [&] { return apiErrorOf(store->deleteTemplate("a")); },
        [&] { return apiErrorOf(store->fetchLibraryTemplates("", std::nullopt)); },
        [&] { return apiErrorOf(store->useLibraryTemplate("a")); },
        [&] { return apiErrorOf(store->updateTemplateBackgroundRemoval("a", {})); },
        [&] { return apiErrorOf(store->fetchOverlayLibrary(std::nullopt)); },
        [&] { return apiErrorOf(store->copyOverlayFromLibrary("a", "")); },
        [&] { return apiErrorOf(store->fetchLayoutLibrary(true)); },
        [&] { return apiErrorOf(store->fetchFilters()); },
        [&] { return apiErrorOf(store->uploadFilter("a", "LUT_3D_SIZE 2")); },
        [&] { return apiErrorOf(store->renameFilter("a", "b")); },
        [&] { return apiErrorOf(store->deleteFilter("a")); },
        [&] { return apiErrorOf(store->fetchAiPrompts("mine")); },
        [&] { return apiErrorOf(store->createAiPrompt("a", "b")); },
        [&] { return apiErrorOf(store->deleteAiPrompt("a")); },
        [&] { return apiErrorOf(store->fetchStickerSets()); },
        [&] { return apiErrorOf(store->createStickerSet("a", std::nullopt)); },
        [&] { return apiErrorOf(store->deleteStickerSet("a")); },
        [&] { return apiErrorOf(store->uploadStickerZip("a", "PK")); },
        [&] { return apiErrorOf(store->fetchAttractScreens()); },
        [&] { return apiErrorOf(store->createAttractScreen("a", "portrait", 1, 1, {}, {}, {})); },
        [&] { return apiErrorOf(store->deleteAttractScreen("a")); },
        [&] { return apiErrorOf(store->uploadAttractScreenAsset("a", QByteArray("x"), "image/png")); },
        [&] { return apiErrorOf(store->setAttractScreenVideo("a", "u")); },
        [&] { return apiErrorOf(store->setAttractScreenImage("a", "u", 1, 1)); },
        [&] { return apiErrorOf(store->fetchAttractLibrary("portrait")); },
        [&] { return apiErrorOf(store->useAttractLibraryVariant("a")); },
    };
    int index = 0;
    for (const auto& call : calls) {
        const std::optional<APIError> error = call();
        ASSERT_TRUE(error.has_value()) << "operation " << index;
        EXPECT_EQ(error->kind(), APIError::Kind::unauthorized) << "operation " << index;
        EXPECT_EQ(error->errorDescription(), "You've been signed out. Please sign in again.");
        ++index;
    }
    // A guard on the table's length: an operation added to or dropped from the list has to be
    // matched here.
    EXPECT_EQ(index, 28);
    EXPECT_EQ(service->accessLog().size(), before);
}

// Ids go as one path segment: none reaches another route.
TEST_F(ContentStoreServiceTest, IdsStayOnePathSegment) {
    // Each id would change the address if it were pasted in raw: "../x" climbs a level, "a/b" adds
    // a segment, and "x?y#z" starts a query and a fragment.
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("x?y#z")}) {
        SCOPED_TRACE(id.toStdString());
        const std::optional<APIError> error = apiErrorOf(store->deleteAttractScreen(id));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), APIError::Kind::server);
        // This text comes from the attract screen route, so the request arrived there with an id
        // that it did not know.
        EXPECT_EQ(error->errorDescription(), "Attract screen not found.");
        const auto request = service->accessLog().last();
        EXPECT_TRUE(request.path.startsWith(QStringLiteral("/api/v1/device/attract-screens/"))) << request.path.toStdString();
        // The five slashes are those of /api/v1/device/attract-screens/ followed by one segment. A
        // raw "a/b" would make six.
        EXPECT_EQ(request.path.count(QLatin1Char('/')), 5) << request.path.toStdString();
        EXPECT_TRUE(request.query.isEmpty());
    }
}

// Refused cubes and archives: the service's own text reaches the caller,
// and nothing is kept of them.
TEST_F(ContentStoreServiceTest, RefusedCubesAndArchives) {
    // Returns the refusal's text, or "(accepted)" when the upload went through, so that good and
    // bad cubes fit in one table. The checks are EXPECTs because an ASSERT cannot be used in a
    // function that returns a value.
    const auto filterRefusal = [&](const QByteArray& cube) {
        const std::optional<APIError> error = apiErrorOf(store->uploadFilter(QStringLiteral("Bad"), cube));
        if (!error) return QStringLiteral("(accepted)");
        EXPECT_EQ(error->kind(), APIError::Kind::server);
        EXPECT_FALSE(error->code().has_value());
        return error->errorDescription();
    };
    // Shared by the cubes whose size or row count is wrong. Sizes 1 and 129 lie just outside the
    // range it names.
    const QString notCube = QStringLiteral(
        "That isn't a .cube LUT: it needs LUT_3D_SIZE from 2 to 128 and that size cubed rows of three numbers.");
    QByteArray nan = identityCube(2);
    // Only the last row of a size 2 cube is all ones, so one row changes and the count stays at 8.
    // The refusal must therefore come from the value and not from a missing row.
    nan.replace("1.000000 1.000000 1.000000", "1.0 nan 1.0");
    QByteArray short2 = identityCube(2);
    // Cuts off the last row. The search starts before the final newline and finds the one that
    // ends the row above, and what follows it is removed. Seven rows remain where size 2 needs
    // eight.
    short2.chop(short2.size() - short2.lastIndexOf("\n", short2.size() - 2) - 1);
    const struct {
        const char* name;
        QByteArray cube;
        QString refusal;
    } cubes[] = {
        {"not UTF-8", QByteArray("LUT_3D_SIZE 2\n\xff\xfe\n"), QStringLiteral("The cube file must be UTF-8 text.")},
        {"no size", QByteArray("0 0 0\n1 1 1\n"), notCube},
        {"size 1", QByteArray("LUT_3D_SIZE 1\n0 0 0\n"), notCube},
        {"size 129", QByteArray("LUT_3D_SIZE 129\n0 0 0\n"), notCube},
        {"a row short", short2, notCube},
        {"NaN", nan, QStringLiteral("Every value of the cube must be a finite number.")},
        {"too large", QByteArray(17 * 1024 * 1024, ' '), QStringLiteral("The request body is too large.")},
        {"2³ accepted", identityCube(2), QStringLiteral("(accepted)")},
    };
    for (const auto& c : cubes) EXPECT_EQ(filterRefusal(c.cube), c.refusal) << c.name;

    const StickerSet set = finish(store->createStickerSet(QStringLiteral("Archive"), QList<Sticker>{}));
    // Counts the files in the service's own media folder, so that leftovers show even if no answer
    // mentions them.
    const auto mediaFiles = [&] { return QDir(service->dataPath() + QStringLiteral("/media")).entryList(QDir::Files).size(); };
    // Taken after the cubes, because one of them was accepted. From here on just the archives
    // could add a file.
    const qsizetype filesBefore = mediaFiles();
    QList<ZipEntry> tooMany;
    // One entry over the limit. None of them is a picture, yet the expected refusal is about the
    // count, so that check has to come before the search for pictures.
    for (int i = 0; i < 501; ++i) tooMany.append({"p" + QByteArray::number(i) + ".txt", "x"});
    QByteArray truncated = zipOf({{"a.png", png()}});
    // The closing record is 22 bytes long, so this removes the directory's size and offset and the
    // comment length, while the signature and the entry counts remain.
    truncated.chop(10);
    const struct {
        const char* name;
        QByteArray zip;
        QString refusal;
    } archives[] = {
        {"parent folder", zipOf({{"../x.png", png()}}), QStringLiteral("The ZIP file holds a path outside its folder.")},
        {"absolute", zipOf({{"/abs.png", png()}}), QStringLiteral("The ZIP file holds a path outside its folder.")},
        {"symbolic link", zipOf({{"link.png", "/etc/passwd", true}}), QStringLiteral("The ZIP file holds a symbolic link.")},
        {"501 entries", zipOf(tooMany), QStringLiteral("The ZIP file holds more than 500 entries.")},
        {"no pictures", zipOf({{"a.txt", "text"}}), QStringLiteral("The ZIP file holds no PNG, JPEG, GIF or WebP pictures.")},
        {"truncated", truncated, QStringLiteral("That isn't a ZIP file, or it is damaged.")},
        {"not a ZIP", QByteArray("plain bytes"), QStringLiteral("That isn't a ZIP file, or it is damaged.")},
    };
    for (const auto& c : archives) {
        const std::optional<APIError> error = apiErrorOf(store->uploadStickerZip(set.id, c.zip));
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->errorDescription(), c.refusal) << c.name;
        EXPECT_EQ(service->accessLog().last().status, 422) << c.name;
    }
    EXPECT_EQ(mediaFiles(), filesBefore);
    // The set was created empty and must still be empty: a refused archive may not leave some of
    // its pictures behind.
    for (const StickerSet& s : finish(store->fetchStickerSets()))
        if (s.id == set.id) EXPECT_TRUE(s.stickers.isEmpty());

    // Library items cannot be changed.
    const std::optional<APIError> library = apiErrorOf(store->deleteFilter(QStringLiteral("flt_lib_vivid")));
    ASSERT_TRUE(library.has_value());
    EXPECT_EQ(library->errorDescription(), "Library filters can't be changed.");
}

// Deletions ignore "ok"; an upload's refusal shows the service's own text.
TEST_F(ContentStoreServiceTest, RefusalsAndDecodingFailures) {
    const std::optional<APIError> missing = apiErrorOf(store->deleteAiPrompt(QStringLiteral("nope")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->errorDescription(), "Prompt not found.");

    // Gives the optional values that the table test leaves out, and checks that they come back in
    // the created screen.
    const RemoteAttractScreen screen =
        finish(store->createAttractScreen("Idle", "landscape", 1920, 1080, QStringLiteral("#101010"), std::nullopt, true));
    EXPECT_TRUE(screen.liveView);
    EXPECT_EQ(screen.backgroundColor, "#101010");
    const std::optional<APIError> notMedia =
        apiErrorOf(store->uploadAttractScreenAsset(screen.id, QByteArray("plain text"), QStringLiteral("text/plain")));
    ASSERT_TRUE(notMedia.has_value());
    EXPECT_EQ(notMedia->kind(), APIError::Kind::server);
    EXPECT_FALSE(notMedia->code().has_value());
    EXPECT_EQ(notMedia->errorDescription(),
              "The file must be a PNG, JPEG, GIF or WebP image or an MP4, QuickTime or WebM video.");
    const std::optional<APIError> unknownVariant = apiErrorOf(store->useAttractLibraryVariant(QStringLiteral("nope")));
    ASSERT_TRUE(unknownVariant.has_value());
    EXPECT_EQ(unknownVariant->errorDescription(), "Library design not found.");
}

// Offline: the saved lists are served, the libraries need the service.
TEST_F(ContentStoreServiceTest, OfflineServesSavedListsOnly) {
    // Fetching while the service runs is what fills the saved copies. The results are kept to
    // compare with what is served after the stop.
    const auto screens = finish(store->fetchAttractScreens());
    const auto templates = finish(store->fetchTemplates());
    const auto mine = finish(store->fetchAiPrompts(QStringLiteral("mine")));
    const auto filters = finish(store->fetchFilters());
    const auto sets = finish(store->fetchStickerSets());
    // Fetched online as well, yet expected to fail below: having been fetched once does not make a
    // library available offline.
    finish(store->fetchOverlayLibrary(std::nullopt));
    finish(store->fetchAttractLibrary(QStringLiteral("portrait")));
    service->stop();

    EXPECT_EQ(finish(store->fetchAttractScreens()).size(), screens.size());
    EXPECT_EQ(finish(store->fetchTemplates()).size(), templates.size());
    EXPECT_EQ(finish(store->fetchAiPrompts(QStringLiteral("mine"))).size(), mine.size());
    EXPECT_EQ(finish(store->fetchFilters()), filters);
    EXPECT_EQ(finish(store->fetchStickerSets()), sets);
    const QString offline = QStringLiteral("Couldn't reach the server. Check your connection and try again.");
    // The list saved for "mine" must not stand in for the list without a scope.
    const std::optional<APIError> unscoped = apiErrorOf(store->fetchAiPrompts(std::nullopt));
    const std::optional<APIError> overlays = apiErrorOf(store->fetchOverlayLibrary(std::nullopt));
    const std::optional<APIError> layouts = apiErrorOf(store->fetchLayoutLibrary(false));
    const std::optional<APIError> attract = apiErrorOf(store->fetchAttractLibrary(QStringLiteral("portrait")));
    const std::optional<APIError> page = apiErrorOf(store->fetchLibraryTemplates(QString(), std::nullopt));
    for (const auto& error : {unscoped, overlays, layouts, attract, page}) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->errorDescription(), offline);
    }
}

// A movie goes out streamed from its file over TLS: the service gets it byte
// for byte (the body size it logged is the file's) and serves the same bytes
// back; a picture's bytes from memory likewise.
TEST_F(ContentStoreServiceTest, UploadedBodiesArriveByteForByte) {
    const RemoteAttractScreen screen = finish(store->createAttractScreen(QStringLiteral("Streamed"), QStringLiteral("portrait"),
                                                                         1024, 1366, std::nullopt, std::nullopt, std::nullopt));
    // An MP4's first box, then random bytes: several blocks of the stream and
    // not a multiple of one.
    QByteArray movie(3 * 1024 * 1024 + 12344, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run. The length, 3158072, is a multiple of 4, so
    // the fill by 32-bit words covers the whole array and leaves nothing uninitialised.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(movie.data()), movie.size() / 4);
    // Comes after the fill, which would otherwise overwrite it. The length is given because the
    // data contains zero bytes, and the literal is split because "\x20f" would be read as one
    // longer hex escape.
    std::memcpy(movie.data(), "\0\0\0\x20" "ftypisom\0\0\x02\0", 16);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(movie), movie.size());
    // Closing writes out what is still buffered, so the upload finds the complete file on disk.
    file.close();

    const struct {
        const char* name;
        UploadBody body;
        QByteArray bytes;
        QString type;
    } bodies[] = {
        {"movie from its file", UploadBody::file(path), movie, QStringLiteral("video/mp4")},
        {"picture from memory", png(), png(), QStringLiteral("image/png")},
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.name);
        const QString url = finish(store->uploadAttractScreenAsset(screen.id, body.body, body.type));
        const auto logged = service->accessLog().last();
        EXPECT_EQ(logged.path, QStringLiteral("/api/v1/device/attract-screens/") + screen.id + QStringLiteral("/upload"));
        EXPECT_EQ(logged.status, 200);
        EXPECT_EQ(logged.size, body.bytes.size());
        EXPECT_EQ(logged.contentType, body.type);
        // Fetches the returned address directly through the client's session, past the store, to
        // compare what the service really serves.
        const HttpOutcome served = finish(sendHttpRequest(client->session(), QNetworkRequest(QUrl(url)), "GET", QByteArray(),
                                                          std::chrono::milliseconds(10000)));
        ASSERT_TRUE(served.ok());
        EXPECT_EQ(served.body.size(), body.bytes.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data. The
        // check above already reports differing sizes.
        EXPECT_TRUE(served.body == body.bytes) << "the served bytes differ";
    }
}

// A movie cut short after its upload began cannot be sent whole: the upload
// fails with its sentence, is not sent again, and the service records no
// upload.
TEST_F(ContentStoreServiceTest, AMovieCutShortDuringItsUploadFails) {
    const RemoteAttractScreen screen = finish(store->createAttractScreen(QStringLiteral("Cut"), QStringLiteral("portrait"),
                                                                         1024, 1366, std::nullopt, std::nullopt, std::nullopt));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\0\0\0\x20" "ftypisom\0\0\x02\0", 16));
    // Extends the file to 40 MiB without building that much data in memory.
    ASSERT_TRUE(file.resize(40 * 1024 * 1024));
    file.close();
    const qsizetype before = service->accessLog().size();

    // The upload opens the file and takes its length at once, then reads it
    // as it goes out.
    QCoro::Task<QString> upload = store->uploadAttractScreenAsset(screen.id, UploadBody::file(path), QStringLiteral("video/mp4"));
    // Must stand between starting the upload and waiting for it. The length already taken is 40
    // MiB, but 1 MiB is left to read. Cut before the call, the file would simply be a smaller one
    // that could be sent whole.
    ASSERT_TRUE(QFile::resize(path, 1024 * 1024));
    // A task cannot be copied, so it is moved into the helper, and upload must not be used after
    // this.
    const std::optional<APIError> error = apiErrorOf(std::move(upload));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), APIError::Kind::server);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("Couldn't upload that file."));
    EXPECT_EQ(service->accessLog().size(), before) << "nothing whole reached the service";
}
