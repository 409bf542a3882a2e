// The templates manager's "Upload Design": the file checks (a table of bad
// files, read off the GUI thread), the name and MIME rules, and the whole
// road against the real stand-in service over HTTPS: create, upload with
// slot detection, one photo slot per hole, update, reload, the editor open.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "HoledDesign.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Content/TemplatesManagerViewModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using Model = TemplatesManagerViewModel;

// This is the bitwise CRC-32 that PNG uses, taken lowest bit first. The term 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a
// branch. The cast to quint8 keeps bytes from 0x80 up from being sign-extended into the upper
// bits. The chunk builder below needs it because a PNG reader checks this sum on each chunk.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one PNG chunk: a big-endian length, the four-letter type, the data and a checksum. The
// length counts the data alone, while the checksum covers type and data. An empty IEND is
// therefore 12 bytes long: four of zero length, four of type and four of checksum.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return out + crc;
}

// A PNG whose header declares width × height; its picture data is a stub.
QByteArray declaredPng(quint32 width, quint32 height) {
    // Width takes bytes 0 to 3 and height bytes 4 to 7. Bytes 10 to 12 stay zero, which in PNG
    // means deflate compression, the standard filter set and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;   // bit depth
    header[9] = 6;   // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0')) +
           chunk("IEND", {});
}

// Returns the full path of the written file. The bytes are flushed when the local QFile is
// destroyed on return, so a caller can read the file straight away.
QString write(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Only the last dot splits a name, so "a.b.c.PNG" keeps "a.b.c". The type is image/png for a png
// suffix in either case, and image/jpeg for everything else, even "scan.webp" or a name without a
// suffix.
TEST(DesignUploadRules, NameAndMimeTypeComeFromTheFileName) {
    const struct {
        const char* file;
        const char* name;
        const char* mime;
    } cases[] = {
        {"Summer Party.final.png", "Summer Party.final", "image/png"},
        {"Logo.PNG", "Logo", "image/png"},
        {"a.b.c.PNG", "a.b.c", "image/png"},
        {"photo.jpg", "photo", "image/jpeg"},
        {"photo.jpeg", "photo", "image/jpeg"},
        {"scan.webp", "scan", "image/jpeg"},
        {"noextension", "noextension", "image/jpeg"},
        {".png", ".png", "image/jpeg"},   // a dot file: no extension
        {"trailing.", "trailing", "image/jpeg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Model::designName(QString::fromUtf8(c.file)), QString::fromUtf8(c.name)) << c.file;
        EXPECT_EQ(Model::designMimeType(QString::fromUtf8(c.file)), QString::fromUtf8(c.mime)) << c.file;
    }
}

TEST(DesignUploadRules, OnlyAFileThatDecodesAsAnImageIsSent) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"empty.png", QByteArray()},
        {"notes.png", QByteArray("just some text, renamed")},
        {"huge.png", declaredPng(20000, 20000)},   // refused before decoding
        {"zero.png", declaredPng(0, 100)},
        {"cut.png", HoledDesign::png().left(4000)},
    };
    // Each bad file carries a .png name, so the refusal has to come from the contents. The cut
    // file starts as a good design and ends after 4000 bytes.
    for (const auto& c : refused)
        EXPECT_FALSE(Model::readDesign(write(folder, QString::fromUtf8(c.name), c.bytes)).has_value()) << c.name;
    EXPECT_FALSE(Model::readDesign(folder.filePath(QStringLiteral("absent.png"))).has_value());
    // A folder's path exists but is no file, and gives an empty result just as the absent file
    // does.
    EXPECT_FALSE(Model::readDesign(folder.path()).has_value());

    // 2 GB that starts like a PNG: mapped, not read whole, and refused.
    QFile big(write(folder, QStringLiteral("big.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    // The qint64 cast makes the product 64-bit: 2147483648 is one more than a 32-bit int can hold.
    // Only the eight signature bytes were written; resizing supplies the rest of the length.
    ASSERT_TRUE(big.resize(qint64(2) * 1024 * 1024 * 1024));
    big.close();
    EXPECT_FALSE(Model::readDesign(big.fileName()).has_value());

    // The design's size is its pixel size, whatever its resolution says.
    const std::optional<Model::DesignFile> design =
        Model::readDesign(write(folder, QStringLiteral("a.b.c.PNG"), HoledDesign::png()));
    // Fatal on purpose, since the lines below dereference the optional.
    ASSERT_TRUE(design.has_value());
    EXPECT_EQ(design->width, 1200);
    EXPECT_EQ(design->height, 1800);
    EXPECT_EQ(design->name, QStringLiteral("a.b.c"));
    EXPECT_EQ(design->mimeType, QStringLiteral("image/png"));
    // The upload carries the file's own bytes, not a re-encoded picture.
    EXPECT_EQ(design->data, HoledDesign::png());
}

// The braces give x, y, width, height and corner radius in that order. Position in the list
// becomes slotIndex, counted from 0, and fractions such as 5.5 and 42.5 pass through without
// rounding.
TEST(DesignUploadRules, EachDetectedSlotBecomesANumberedPhotoSlot) {
    const QList<RemoteTemplateElement> elements =
        Model::designSlots({{10, 20, 300, 400, 0}, {5.5, 6.25, 7, 8, 42.5}});
    ASSERT_EQ(elements.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const RemoteTemplateElement& e = elements.at(i);
        EXPECT_EQ(e.kind, QStringLiteral("photoSlot"));
        EXPECT_EQ(e.slotIndex, i);
        EXPECT_EQ(e.rotation, 0);
        EXPECT_EQ(e.opacity, 100);
        EXPECT_EQ(e.shape, QStringLiteral("rect"));
        EXPECT_FALSE(e.id.isEmpty());
    }
    // Ids are made for each element separately; two slots of one design must not share one.
    EXPECT_NE(elements.at(0).id, elements.at(1).id);
    EXPECT_EQ(elements.at(1).x, 5.5);
    EXPECT_EQ(elements.at(1).y, 6.25);
    EXPECT_EQ(elements.at(1).radius, 42.5);
    EXPECT_EQ(elements.at(0).radius, 0.0);
    EXPECT_TRUE(Model::designSlots({}).isEmpty());
}

// Runs uploads against the service process and reads the results back from the service itself, so
// a check does not depend on what the model believes it sent.
class DesignUploadServiceTest : public SignedInStoreTest {
public:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // folder to write its designs to.
        ASSERT_TRUE(folder.isValid());
        startSignedIn({.demo = true, .tls = true, .accessLog = true, .testControls = true});
    }
    QJsonObject stored(const QString& id) const {
        return service->send("GET", QStringLiteral("device/templates/") + id, {}, token).json().value("template").toObject();
    }
    // uploadDesign takes a URL rather than a path, hence the conversion.
    QUrl file(const QString& name, const QByteArray& bytes) const { return QUrl::fromLocalFile(write(folder, name, bytes)); }
    // Matches the start of a path, which lets a test count requests for a template whose id it
    // does not know.
    int count(const QString& method, const QString& prefix) const { return service->countRequests(method, prefix); }

    // Each test gets its own fixture object and so its own folder, deleted only after the body has
    // ended.
    QTemporaryDir folder;
};

TEST_F(DesignUploadServiceTest, AThreeHoleDesignOpensAsAFullSizeTemplateWithThreePhotoSlots) {
    Model model(store.get());
    awaitTask(model.load());
    // The awaited task covers create, upload, update and reload, so everything below can be
    // checked without further waiting.
    awaitTask(model.uploadDesign(file(QStringLiteral("Gala Night.final.png"), HoledDesign::png())));
    EXPECT_TRUE(model.loadError().isEmpty()) << model.loadError().toStdString();
    ASSERT_FALSE(model.openTemplateID().isEmpty());
    const QJsonObject templ = stored(model.openTemplateID());
    EXPECT_EQ(templ.value("name").toString(), QStringLiteral("Gala Night.final"));
    EXPECT_EQ(templ.value("width").toInt(), 1200);   // pixels, not 288 points at 300 dpi
    EXPECT_EQ(templ.value("height").toInt(), 1800);
    EXPECT_TRUE(templ.value("backgroundImageUrl").toString().startsWith(QStringLiteral("https://")));
    const QJsonArray elements = templ.value("elements").toArray();
    ASSERT_EQ(elements.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const QJsonObject slot = elements.at(i).toObject();
        EXPECT_EQ(slot.value("kind").toString(), QStringLiteral("photoSlot"));
        EXPECT_EQ(slot.value("slotIndex").toInt(), i);
        // Slots come in the order of HoledDesign::holes(), so index i is compared with hole i. The
        // top edge may be off by one pixel and the detected radius by up to 13.
        EXPECT_NEAR(slot.value("y").toDouble(), HoledDesign::holes().at(i).rect.y(), 1);
        EXPECT_NEAR(slot.value("radius").toDouble(), HoledDesign::holes().at(i).radius, 13);
    }
    // Listed by the reload that ended the road; the request log holds one of each.
    bool listed = false;
    for (const RemoteTemplate& t : model.templates()->templates()) listed = listed || t.id == model.openTemplateID();
    EXPECT_TRUE(listed);
    const QString path = QStringLiteral("/api/v1/device/templates/") + model.openTemplateID();
    EXPECT_EQ(count(QStringLiteral("POST"), path + QStringLiteral("/upload")), 1);
    EXPECT_EQ(count(QStringLiteral("PATCH"), path), 1);
    // The count of one upload checked above is what ensures this loop meets a request to inspect.
    for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
        if (request.path == path + QStringLiteral("/upload")) {
            EXPECT_EQ(request.query, QStringLiteral("detectSlots=1"));
            EXPECT_EQ(request.contentType, QStringLiteral("image/png"));
        }
}

// JPEG has no transparency, so there are no holes to detect. An empty slot list is a normal
// outcome and not an error.
TEST_F(DesignUploadServiceTest, AJpegHasNoSlotsAndStillOpensWithItsPictureAsBackground) {
    Model model(store.get());
    awaitTask(model.uploadDesign(file(QStringLiteral("photo.jpeg"), HoledDesign::jpeg())));
    ASSERT_FALSE(model.openTemplateID().isEmpty());
    const QJsonObject templ = stored(model.openTemplateID());
    EXPECT_TRUE(templ.value("elements").toArray().isEmpty());
    EXPECT_FALSE(templ.value("backgroundImageUrl").toString().isEmpty());
    EXPECT_EQ(templ.value("width").toInt(), 1200);
}

TEST_F(DesignUploadServiceTest, ABadFileSendsNothingAndFailuresAreShown) {
    Model model(store.get());
    awaitTask(model.load());
    // Counted after the load and compared as a difference, so requests made earlier do not matter.
    const int posts = count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates"));
    awaitTask(model.uploadDesign(file(QStringLiteral("notes.png"), "not a picture")));
    awaitTask(model.uploadDesign(file(QStringLiteral("huge.png"), declaredPng(20000, 20000))));
    // A URL that is not a local file is ignored as quietly as the two bad files: no request, no
    // error text and no editor.
    awaitTask(model.uploadDesign(QUrl(QStringLiteral("https://example.com/a.png"))));
    EXPECT_EQ(count(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates")), posts);
    EXPECT_TRUE(model.loadError().isEmpty());
    EXPECT_TRUE(model.openTemplateID().isEmpty());

    // A failed update after the upload is shown after the reload; the editor
    // still opens on the new template.
    const BoothServiceProcess::Response armed = service->send(
        "POST", QStringLiteral("/test/next-patch"),
        QJsonDocument(QJsonObject{{"status", 422}, {"body", R"({"error":"The disk is full."})"}}).toJson());
    // The armed 422 answers the next PATCH. Create and upload are POSTs and pass untouched, so the
    // failure hits the update step alone.
    ASSERT_EQ(armed.status, 200);
    awaitTask(model.uploadDesign(file(QStringLiteral("Holes.png"), HoledDesign::png())));
    EXPECT_FALSE(model.loadError().isEmpty());
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.openTemplateID().isEmpty());

    // Signed out: the create fails with the signed-out sentence, nothing opens.
    Model other(store.get());
    // The store is the same one that worked a moment ago; taking the token out of the keyring is
    // enough to make its next call fail.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(other.uploadDesign(file(QStringLiteral("Holes.png"), HoledDesign::png())));
    EXPECT_EQ(other.loadError(), APIError::unauthorized().errorDescription());
    EXPECT_TRUE(other.openTemplateID().isEmpty());
}

TEST_F(DesignUploadServiceTest, TheRoadRunsToItsEndWhenTheScreenGoes) {
    auto model = std::make_unique<Model>(store.get());
    const QUrl design = file(QStringLiteral("Leaving.png"), HoledDesign::png());
    const int patches = count(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/templates/"));
    // A QCoro task starts running when called, so the upload is already under way when the model
    // is destroyed on the next line. From then on the coroutine may not touch the model; the
    // store, owned by the fixture, is still there.
    QCoro::Task<> road = model->uploadDesign(design);
    model.reset();
    awaitTask(std::move(road));
    // The PATCH follows create and upload, so one more of them shows that all three steps ran
    // after the model was gone.
    EXPECT_EQ(count(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/templates/")), patches + 1);
}

}  // namespace
