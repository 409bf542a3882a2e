// The asset upload row: file names read back from addresses, the size checks
// before any read, uploads and their failures against the stand-in service
// over HTTPS (its request log shows what was sent), and the row in QML.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "DebugLogLines.h"
#include "InlineQmlView.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"
#include "UI/AssetUploadActions.h"
#include "UI/AssetUploadRowModel.h"
#include "UI/MacFilePickerModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace asset_upload_row_test {

// Exactly 32 hex digits, the first sixteen with small letters and the rest with capitals, so each
// address built from it covers both cases. The addresses have the form digits, hyphen, escaped
// file name.
const QString hex32 = QStringLiteral("0123456789abcdef0123456789ABCDEF");

// Runs a tool to its end and reports a failure with the tool's error output. The failure is not
// fatal by itself; callers wrap the result in ASSERT_TRUE to stop the test.
bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started, so a missing tool
    // ends up here as well as a slow one or a non-zero exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A real song: two seconds of tone, MP3 with an ID3 tag.
bool makeSong(const QString& path) {
    // The source ends after 50 buffers, which lets the pipeline finish and the tool exit; without
    // a limit it would run into the timeout.
    return runTool(QStringLiteral("gst-launch-1.0"),
                   {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=50"),
                    QStringLiteral("!"), QStringLiteral("lamemp3enc"), QStringLiteral("!"), QStringLiteral("id3v2mux"),
                    QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
}

// A sparse file of `size` bytes (nothing written, nothing read).
bool sparse(const QString& path, qint64 size) {
    // On an existing file this only changes the length: growing keeps the old content and adds a
    // hole that reads as zeros. The tests use that to blow up a real song, and a size of 0 to get
    // an empty file.
    return runTool(QStringLiteral("truncate"), {QStringLiteral("-s"), QString::number(size), path});
}

// The last access time, in nanoseconds; reading the file moves it forward
// once it is older than the last change (the disk is mounted relatime).
qint64 accessTime(const QString& path) {
    // Asking for the status does not count as reading, so the probe leaves the time it measures
    // alone. A failed call gives -1. Seconds times 10^9 fits: the year 2000 is about 9.5 * 10^17,
    // well under the qint64 limit of about 9.2 * 10^18.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return qint64(info.st_atim.tv_sec) * 1000000000 + info.st_atim.tv_nsec;
}

// Only the access time is set back, the modification time stays recent. That puts the file in the
// state where relatime records the next read; otherwise a read could leave the time unchanged and
// go unnoticed.
bool makeAccessTimeOld(const QString& path) {
    return runTool(QStringLiteral("touch"), {QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral("2000-01-01"), path});
}

}  // namespace asset_upload_row_test

using namespace asset_upload_row_test;

// A name comes back only for an http or https address whose last part is 32 hex digits, a hyphen
// and a name that decodes cleanly. Whatever deviates gives no name rather than a partly decoded
// one.
TEST(AssetUploadRow, RecoversTheNameOnlyFromAPlainServiceAddress) {
    struct Case {
        const char* label;
        std::optional<QString> url;
        std::optional<QString> name;
    };
    const QString base = QStringLiteral("https://booth.example/media/");
    // Some near misses: with "a-song.mp3" after the digits, the 33rd character is "a" where the
    // hyphen is due. "%C3%A9" is valid UTF-8 for é, while a lone "%E9" is not. "%4" at the end
    // lacks its second digit. "..%2Fpasswd" would decode to a path with a slash. "-.mp3" has an
    // extension but no name before it.
    const QList<Case> cases = {
        {"escaped space and extension", base + hex32 + QStringLiteral("-Intro%20Clip.mp4"), QStringLiteral("Intro Clip.mp4")},
        {"capital hex digits", base + hex32.toUpper() + QStringLiteral("-song.mp3"), QStringLiteral("song.mp3")},
        {"one letter", base + hex32 + QStringLiteral("-a.wav"), QStringLiteral("a.wav")},
        {"no extension", base + hex32 + QStringLiteral("-notes"), QStringLiteral("notes")},
        {"plain http", QStringLiteral("http://127.0.0.1:8080/media/") + hex32 + QStringLiteral("-x.png"), QStringLiteral("x.png")},
        {"query and fragment ignored", base + hex32 + QStringLiteral("-b.mp3?v=2#t"), QStringLiteral("b.mp3")},
        {"escaped non-ASCII", base + hex32 + QStringLiteral("-Caf%C3%A9.m4a"), QStringLiteral("Caf\u00e9.m4a")},
        {"none", std::nullopt, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"not a URL", QStringLiteral("::not a url"), std::nullopt},
        {"a UUID name", base + QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF.png"), std::nullopt},
        {"33 characters", base + hex32 + QStringLiteral("0.mp4"), std::nullopt},
        {"33 hex digits then a name", base + hex32 + QStringLiteral("a-song.mp3"), std::nullopt},
        {"underscore as 33rd", base + hex32 + QStringLiteral("_song.mp3"), std::nullopt},
        {"a non-hex digit", base + QStringLiteral("g") + hex32.mid(1) + QStringLiteral("-song.mp3"), std::nullopt},
        {"nothing after the hyphen", base + hex32 + QStringLiteral("-.mp3"), std::nullopt},
        {"a local file", QStringLiteral("file:///etc/") + hex32 + QStringLiteral("-passwd"), std::nullopt},
        {"file:///etc/passwd", QStringLiteral("file:///etc/passwd"), std::nullopt},
        {"javascript", QStringLiteral("javascript:alert('") + hex32 + QStringLiteral("-x.mp3')"), std::nullopt},
        {"an escaped NUL", base + hex32 + QStringLiteral("-a%00b.mp3"), std::nullopt},
        {"an escaped line break", base + hex32 + QStringLiteral("-a%0Ab.mp3"), std::nullopt},
        {"an escaped slash", base + hex32 + QStringLiteral("-..%2Fpasswd"), std::nullopt},
        {"a bad escape", base + hex32 + QStringLiteral("-a%zzb.mp3"), std::nullopt},
        {"a cut escape", base + hex32 + QStringLiteral("-ab.mp%4"), std::nullopt},
        {"escapes that are not UTF-8", base + hex32 + QStringLiteral("-a%E9b.mp3"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetUploadRowModel::recoverFileName(c.url), c.name) << c.label;
}

// Two separate rules meet here: the label depends only on whether there is an address, while
// loading a picture also depends on its scheme and on the kind.
TEST(AssetUploadRow, TileLoadsOnlyWebAddressesAndTheButtonsFollowTheAddress) {
    struct Case {
        const char* label;
        AssetUploadRowModel::Kind kind;
        QString url;
        // Empty when the tile shows the picture itself; otherwise the placeholder's symbol.
        QString symbol;
        bool loads;
        QString choose;
    };
    const QString web = QStringLiteral("https://booth.example/media/") + hex32 + QStringLiteral("-logo.png");
    // A file: or javascript: address still gives "Replace", since something is set, but the tile
    // keeps its placeholder and gets no image address. A song never loads an image, even from a
    // web address; it only switches from the note to the waveform.
    const QList<Case> cases = {
        {"media with a web address", AssetUploadRowModel::Kind::media, web, QString(), true, QStringLiteral("Replace")},
        {"media without an address", AssetUploadRowModel::Kind::media, QString(), QStringLiteral("photo"), false, QStringLiteral("Upload")},
        {"media with a local file", AssetUploadRowModel::Kind::media, QStringLiteral("file:///etc/passwd"), QStringLiteral("photo"), false,
         QStringLiteral("Replace")},
        {"media with a script", AssetUploadRowModel::Kind::media, QStringLiteral("javascript:alert(1)"), QStringLiteral("photo"), false,
         QStringLiteral("Replace")},
        {"a picture with a web address", AssetUploadRowModel::Kind::picture, web, QString(), true, QStringLiteral("Replace")},
        {"a picture without an address", AssetUploadRowModel::Kind::picture, QString(), QStringLiteral("photo"), false,
         QStringLiteral("Upload")},
        {"a song", AssetUploadRowModel::Kind::audio, web, QStringLiteral("waveform"), false, QStringLiteral("Replace")},
        {"no song", AssetUploadRowModel::Kind::audio, QString(), QStringLiteral("music.note"), false, QStringLiteral("Upload")},
    };
    // Both operations finish at once and do nothing, as only their presence matters: the first
    // object can upload and remove, the second can only upload.
    AssetUploadActions withRemove([](UploadBody, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; },
                                  []() -> QCoro::Task<void> { co_return; });
    AssetUploadActions uploadOnly([](UploadBody, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; });
    for (const Case& c : cases) {
        AssetUploadRowModel model;
        model.setKind(c.kind);
        model.setUrlValue(c.url);
        model.setActions(&withRemove);
        EXPECT_EQ(model.tileSymbol(), c.symbol) << c.label;
        EXPECT_EQ(model.tileImageUrl().isEmpty(), !c.loads) << c.label;
        EXPECT_EQ(model.chooseLabel(), c.choose) << c.label;
        EXPECT_EQ(model.showsRemove(), !c.url.isEmpty()) << c.label;
        // Same model and same address, but no remove operation any more, so the button must go. It
        // needs both an address and an operation.
        model.setActions(&uploadOnly);
        EXPECT_FALSE(model.showsRemove()) << c.label;
    }
}

TEST(AssetUploadRow, APictureRowOffersOnlyPicturesWhereAMediaRowAlsoOffersMovies) {
    const struct {
        const char* name;
        AssetUploadRowModel::Kind kind;
        QString filter;
    } cases[] = {
        {"picture", AssetUploadRowModel::Kind::picture, QStringLiteral("Supported files (*.png *.jpg *.jpeg *.heic)")},
        {"media", AssetUploadRowModel::Kind::media,
         QStringLiteral("Supported files (*.png *.jpg *.jpeg *.heic *.mov *.mp4 *.m4v)")},
    };
    for (const auto& c : cases) {
        AssetUploadRowModel model;
        // Set by its text name, as QML does it, and then read back both as enum value and as text.
        model.setKindName(QString::fromLatin1(c.name));
        EXPECT_EQ(model.kind(), c.kind) << c.name;
        EXPECT_EQ(model.kindName(), QString::fromLatin1(c.name));
        // The row's content types are passed through a real picker, so the check covers the filter
        // text the dialog gets and not just the list of types.
        MacFilePickerModel picker;
        picker.setContentTypes(model.chooserContentTypes());
        EXPECT_EQ(picker.nameFilters(), QStringList{c.filter}) << c.name;
    }
}

TEST(AssetUploadRow, TheAudioDialogOffersEveryAudioPatternOfTheMimeDatabase) {
    const QStringList filters = AssetUploadRowModel::audioNameFilters();
    // Fatal, because the checks below take the first filter.
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : {"*.mp3", "*.m4a", "*.wav", "*.flac", "*.aiff", "*.aac"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(filters.first().contains(QLatin1String("*.png")));
}

// The operation runs to its end inside uploadPickedMedia(), so only the minimum display time keeps
// the row in its uploading state. The checks in the middle look at that stretch, the ones after
// the wait at what remains.
TEST(AssetUploadRow, AnUploadThatAnswersAtOnceStillShowsUploadingAndFailuresGetTheirSentence) {
    struct Case {
        const char* label;
        // Runs inside the upload operation: throws for a failure, does nothing for a success.
        std::function<void()> fail;
        QString error;
    };
    // Only the text of a service refusal is passed on as it is. A network error, a missing sign-in
    // and a foreign exception all end in the row's general sentence, without their own details.
    const QList<Case> cases = {
        {"success", [] {}, QString()},
        {"a service refusal", [] { throw APIError::server(QStringLiteral("That file is too big (over 25 MB).")); },
         QStringLiteral("That file is too big (over 25 MB).")},
        {"no connection", [] { throw APIError::network({QNetworkReply::ConnectionRefusedError, QStringLiteral("refused"), false}); },
         QStringLiteral("Couldn't upload that file. Try again.")},
        {"signed out", [] { throw APIError::unauthorized(); }, QStringLiteral("Couldn't upload that file. Try again.")},
        {"anything else", [] { throw std::runtime_error("disk"); }, QStringLiteral("Couldn't upload that file. Try again.")},
    };
    for (const Case& c : cases) {
        QByteArray sent;
        AssetUploadActions actions([&](UploadBody data, QString, std::optional<QString>) -> QCoro::Task<void> {
            // Recorded before the possible throw, so the failing cases also show which bytes
            // arrived.
            sent = data.bytes;
            c.fail();
            co_return;
        });
        AssetUploadRowModel model;
        // Long enough for the checks that follow to run while the row still reports an upload.
        model.setTiming({.minimumUploading = std::chrono::milliseconds(150)});
        model.setActions(&actions);
        // Leaves an old sentence behind, which the new upload has to clear; in the success case
        // the error must be empty straight away.
        model.refusePick(QStringLiteral("an older error"));
        model.uploadPickedMedia("bytes", QStringLiteral("image/png"));
        // The operation has ended, yet the row still shows it running.
        EXPECT_EQ(sent, QByteArray("bytes")) << c.label;
        EXPECT_TRUE(model.uploading()) << c.label;
        EXPECT_EQ(model.chooseLabel(), QStringLiteral("Uploading\u2026")) << c.label;
        EXPECT_EQ(model.uploadError(), c.error) << c.label;
        // Were this second upload let in, the recorded bytes would become "again".
        model.uploadPickedMedia("again", QStringLiteral("image/png"));   // the button is disabled meanwhile
        EXPECT_EQ(sent, QByteArray("bytes")) << c.label;
        ASSERT_TRUE(waitUntil([&] { return !model.uploading(); })) << c.label;
        // Not "Replace", even after a success: the model does not set its own address, that is
        // left to the owner of the actions, and here nobody does it.
        EXPECT_EQ(model.chooseLabel(), QStringLiteral("Upload")) << c.label;
        EXPECT_EQ(model.uploadError(), c.error) << c.label;
    }
}

TEST(AssetUploadRow, AFailedRemovalIsIgnoredAndForgetsTheUploadedName) {
    bool release = false;
    AssetUploadActions actions([](UploadBody, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; },
                               [&]() -> QCoro::Task<void> {
                                   // Suspends first, so that remove() returns while the removal is
                                   // still running and the "Removing…" state can be seen. The
                                   // exception then comes out of the event loop, where the model
                                   // has to catch it.
                                   co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                                   if (!release) throw APIError::server(QStringLiteral("no"));
                               });
    AssetUploadRowModel model;
    model.setTiming({.minimumUploading = std::chrono::milliseconds(0)});
    model.setKind(AssetUploadRowModel::Kind::audio);
    model.setActions(&actions);
    model.setUrlValue(QStringLiteral("https://booth.example/media/") + hex32 + QStringLiteral("-old.mp3"));
    // The operation leaves the address alone, so from here on the uploaded name (new.mp3) and the
    // name in the address (old.mp3) differ. The file line prefers the uploaded one.
    awaitTask(model.performUpload(QByteArray("x"), QStringLiteral("application/octet-stream"), QStringLiteral("new.mp3")));
    ASSERT_TRUE(waitUntil([&] { return !model.uploading(); }));
    EXPECT_EQ(model.fileLine(), QStringLiteral("new.mp3"));

    model.remove();
    EXPECT_TRUE(model.removing());
    EXPECT_EQ(model.removeLabel(), QStringLiteral("Removing\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !model.removing(); }));
    EXPECT_EQ(model.removeLabel(), QStringLiteral("Remove"));
    // A failed removal leaves no sentence on the row, unlike a failed upload.
    EXPECT_TRUE(model.uploadError().isEmpty());
    // The address is the screen's and still names the old file.
    EXPECT_EQ(model.fileLine(), QStringLiteral("old.mp3"));
}

TEST(AssetUploadRow, AFailingAudioDialogWritesOneDebugLine) {
    AssetUploadRowModel model;
    model.audioImporterFailed(QStringLiteral("the portal went away"));
    // Compares the whole list, so a second line with the same start would fail the test too. The
    // user sees nothing of this failure, as the next check shows.
    EXPECT_EQ(boothDebugLines(QStringLiteral("DEBUG: AssetUploadRow audio fileImporter")),
              QStringList{QStringLiteral("DEBUG: AssetUploadRow audio fileImporter \u2014 picker failed: the portal went away")});
    EXPECT_TRUE(model.uploadError().isEmpty());
}

TEST(AssetUploadRow, TheRowLaysOutItsTileAndShowsTheFileLinePlain) {
    InlineQmlView view;
    AssetUploadActions actions([](UploadBody, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; },
                               []() -> QCoro::Task<void> { co_return; });
    // Has to be set before the view is created, because the QML below binds its actions to this
    // name.
    view.loader.engine().rootContext()->setContextProperty(QStringLiteral("rowActions"), &actions);
    // arg() replaces only the lowest numbered marker, so %1 becomes the hex digits while %3C, %3E
    // and %20 stay in place as URL escapes.
    ASSERT_TRUE(view.create(QStringLiteral(R"(
        import QtQuick
        import Vorquillane
        AssetUploadRow {
            width: 480
            label: "Background music"
            hint: "MP3 or M4A."
            kind: "audio"
            urlValue: "https://127.0.0.1:1/media/%1-%3Cb%3EBold%3Ci%3E%20song.mp3"
            actions: rowActions
        }
    )").arg(hex32).toUtf8(), 520, 240));
    auto* tile = view.child<QQuickItem>("assetTile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width(), 150);
    EXPECT_EQ(tile->height(), 84);
    auto* fileLine = view.child<QQuickItem>("assetFileLine");
    ASSERT_TRUE(fileLine);
    // The escapes are decoded to angle brackets and shown as typed. Plain text format keeps a file
    // name from being rendered as markup, and eliding in the middle keeps the extension visible
    // when the name is too long.
    EXPECT_EQ(fileLine->property("text").toString(), QStringLiteral("<b>Bold<i> song.mp3"));
    EXPECT_EQ(fileLine->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(fileLine->property("elide").toInt(), int(Qt::ElideMiddle));
    auto* remove = view.child<QQuickItem>("assetRemove");
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_FALSE(view.child<QQuickItem>("assetTileImage")->isVisible());
}

// Against the stand-in over HTTPS: the row's upload goes through the event
// store, as the settings tabs do it, and the request log shows what was sent.
class AssetUploadRowServiceTest : public ::testing::Test {
protected:
    // The order matters: the service must run before its certificate and token can be used, the CA
    // file is set before the trust is installed, and the token is stored before the first upload.
    // A fatal failure here makes gtest skip the test body, but TearDown() still runs.
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        ServiceTrust::install();
        const QString token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey), &error)) << error.toStdString();
        client = std::make_unique<APIClient>(QUrl(service->apiBase()));
        // The store gets a plain pointer to the client, so the client has to outlive it. The short
        // retry delay keeps the tests with failing uploads quick.
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get(),
                                                                 .uploadRetryDelay = std::chrono::milliseconds(50)});
        // The screen's side: upload through the store, keep the new address.
        actions = std::make_unique<AssetUploadActions>(
            [this](UploadBody data, QString mimeType, std::optional<QString> fileName) -> QCoro::Task<void> {
                // If this throws, the two lines after it are skipped, so a failed upload leaves
                // both the address and the row as they were.
                const QString url = co_await store->uploadEventAsset(QStringLiteral("demo-ipad"), data, mimeType, fileName);
                address = url;
                // The row is looked up when the upload is done, not when it starts, since tests
                // replace it; it may also be empty.
                if (row) row->setUrlValue(url);
            });
        ASSERT_TRUE(files.isValid());
    }
    // The row goes first because it points to the actions, whose upload uses the store. Removing
    // the token keeps later tests from being signed in by this one.
    void TearDown() override {
        row.reset();
        store.reset();
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
    }

    // Gives the new row nothing but the kind, the actions and the last address, like a screen that
    // is built anew. What it then knows about the file can come only from the address.
    std::unique_ptr<AssetUploadRowModel> newRow(AssetUploadRowModel::Kind kind) {
        auto model = std::make_unique<AssetUploadRowModel>();
        model->setTiming({.minimumUploading = std::chrono::milliseconds(0)});
        model->setKind(kind);
        model->setActions(actions.get());
        model->setUrlValue(address);
        return model;
    }
    // Waits for the end of an upload, good or bad; the tests then look at the error. The long
    // limit leaves room for bodies of tens of megabytes.
    bool settle() { return waitUntil([&] { return !row->uploading(); }, 60000); }
    // Counts requests whatever their outcome, so a refused upload counts as well.
    int uploads() const { return service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/events/demo-ipad/upload-asset")); }
    QString path(const QString& name) const { return files.filePath(name); }

    // Fetches the address with a network manager of its own, apart from the client under test. The
    // status is not checked: a failed download shows up because its bytes differ from the expected
    // ones. Deletion of the reply is deferred, so it can still be read on the last line.
    QByteArray served(const QString& url) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        QCoro::waitFor(qCoro(reply).waitForFinished());
        reply->deleteLater();
        return reply->readAll();
    }

    // Members are destroyed from the bottom up, so the row goes before the actions, these before
    // the store, then the client and the service last. Keep this order when adding members.
    std::unique_ptr<BoothServiceProcess> service;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    std::unique_ptr<AssetUploadActions> actions;
    std::unique_ptr<AssetUploadRowModel> row;
    QTemporaryDir files;
    // Plays the part of the screen's stored setting: written after each successful upload and
    // handed to each new row.
    QString address;
};

TEST_F(AssetUploadRowServiceTest, ASongKeepsItsOwnNameAndTheRebuiltRowReadsItBackFromTheAddress) {
    // Space, parentheses and "#" all have to survive the trip through the address; a bare "#"
    // would start a fragment and cut the name short.
    const QString song = path(QStringLiteral("Garden Party #1 (live).mp3"));
    ASSERT_TRUE(makeSong(song));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    row = newRow(AssetUploadRowModel::Kind::audio);
    EXPECT_EQ(row->tileSymbol(), QStringLiteral("music.note"));
    row->pickAudio(QUrl::fromLocalFile(song));
    EXPECT_EQ(row->fileLine(), QStringLiteral("Uploading Garden Party #1 (live).mp3\u2026"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(row->uploadError().isEmpty()) << row->uploadError().toStdString();
    EXPECT_EQ(row->fileLine(), QStringLiteral("Garden Party #1 (live).mp3"));
    EXPECT_EQ(row->tileSymbol(), QStringLiteral("waveform"));
    EXPECT_EQ(row->chooseLabel(), QStringLiteral("Replace"));

    const QList<BoothServiceProcess::LoggedRequest> log = service->accessLog();
    // Fatal, as the search below is dereferenced without a check for a missing entry.
    ASSERT_EQ(uploads(), 1);
    const auto upload = std::find_if(log.cbegin(), log.cend(), [](const auto& r) { return r.path.endsWith(QLatin1String("upload-asset")); });
    EXPECT_EQ(upload->status, 200);
    EXPECT_EQ(upload->contentType, QStringLiteral("application/octet-stream"));
    // Equal sizes mean that the request body is the file alone, with no form wrapping around it.
    EXPECT_EQ(upload->size, bytes.size());
    EXPECT_EQ(served(address), bytes);

    // A rebuilt row has only the address.
    row = newRow(AssetUploadRowModel::Kind::audio);
    EXPECT_EQ(row->fileLine(), QStringLiteral("Garden Party #1 (live).mp3"));
}

TEST_F(AssetUploadRowServiceTest, AVideoOverTheMediaLimitIsRefusedUnreadAndNothingIsSent) {
    const QString clip = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(sparse(clip, 30 * 1024 * 1024));
    ASSERT_TRUE(makeAccessTimeOld(clip));
    // Taken after the time was set back, so any read by the picker would move it.
    const qint64 before = accessTime(clip);

    row = newRow(AssetUploadRowModel::Kind::media);
    MacFilePickerModel picker;
    // The size check is the picker's; the row only supplies the limit. The picker does not follow
    // later changes, so it is set again further down.
    picker.setLimitBytes(row->mediaLimitBytes());
    QObject::connect(&picker, &MacFilePickerModel::picked, row.get(), &AssetUploadRowModel::uploadPickedMedia);
    QObject::connect(&picker, &MacFilePickerModel::refused, row.get(), &AssetUploadRowModel::refusePick);
    QSignalSpy picked(&picker, &MacFilePickerModel::picked);
    picker.pick(QUrl::fromLocalFile(clip));
    EXPECT_EQ(row->uploadError(), QStringLiteral("That file is too big (over 25 MB)."));
    EXPECT_EQ(picked.count(), 0);
    // Shows that the refusal came from the file's size alone, without reading its content.
    EXPECT_EQ(accessTime(clip), before);
    EXPECT_FALSE(row->uploading());
    EXPECT_EQ(uploads(), 0);

    // The digital host's clips may be larger: the same file is read and sent,
    // and the service's refusal of its bytes (no video in them) is shown.
    row->setMediaLimitBytes(100 * 1024 * 1024);
    picker.setLimitBytes(row->mediaLimitBytes());
    picker.pick(QUrl::fromLocalFile(clip));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_TRUE(row->uploadError().isEmpty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(row->uploadError(), QStringLiteral("Couldn't upload that file."));
    // Just one request: a refusal by the service is not tried again.
    ASSERT_EQ(uploads(), 1);
    EXPECT_EQ(service->accessLog().last().status, 415);
    EXPECT_EQ(service->accessLog().last().size, 30 * 1024 * 1024);
}

TEST_F(AssetUploadRowServiceTest, AClipIsHandedOnByItsPathAndSentFromDisk) {
    // An MP4 header, then 40 MiB the file system holds as a hole.
    const QString clip = path(QStringLiteral("host.mp4"));
    ASSERT_TRUE(sparse(clip, 40 * 1024 * 1024));
    {
        // ReadWrite leaves the 40 MiB in place, where WriteOnly would cut the file to nothing. The
        // block closes the file, so the header is written out before the file is hashed and sent.
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The length is given because the literal contains zero bytes: 4 plus the 8 of "ftypmp42"
        // make 12. The literal is split since "f" is a hex digit and would otherwise be read as
        // part of \x18.
        file.write(QByteArray("\x00\x00\x00\x18" "ftypmp42", 12));
    }
    QFile reference(clip);
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    QCryptographicHash expected(QCryptographicHash::Sha256);
    expected.addData(&reference);

    row = newRow(AssetUploadRowModel::Kind::media);
    row->setMediaLimitBytes(100 * 1024 * 1024);
    MacFilePickerModel picker;
    picker.setLimitBytes(row->mediaLimitBytes());
    // With this on, the picker announces a video through pickedFile, by path, instead of through
    // picked with its bytes. Both signals are connected, so only the spies tell which way was
    // taken.
    picker.setProperty("streamsVideos", true);
    QObject::connect(&picker, &MacFilePickerModel::picked, row.get(), &AssetUploadRowModel::uploadPickedMedia);
    QObject::connect(&picker, &MacFilePickerModel::pickedFile, row.get(), &AssetUploadRowModel::uploadPickedFile);
    QSignalSpy picked(&picker, &MacFilePickerModel::picked);
    QSignalSpy pickedFile(&picker, &MacFilePickerModel::pickedFile);
    picker.pick(QUrl::fromLocalFile(clip));
    EXPECT_EQ(picked.count(), 0) << "no bytes of the clip were read";
    ASSERT_EQ(pickedFile.count(), 1);
    EXPECT_EQ(pickedFile.first().at(1).toString(), QStringLiteral("video/mp4"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(row->uploadError().isEmpty()) << row->uploadError().toStdString();
    ASSERT_EQ(uploads(), 1);
    EXPECT_EQ(service->accessLog().last().status, 200);
    EXPECT_EQ(service->accessLog().last().contentType, QStringLiteral("video/mp4"));
    EXPECT_EQ(service->accessLog().last().size, 40 * 1024 * 1024);
    // Compares digests rather than bytes, which keeps the message of a failed check short.
    EXPECT_EQ(QCryptographicHash::hash(served(address), QCryptographicHash::Sha256), expected.result());

    // A clip gone before its send fails with the upload's sentence and sends
    // nothing.
    row->uploadPickedFile(path(QStringLiteral("gone.mp4")), QStringLiteral("video/mp4"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row->uploadError(), QStringLiteral("Couldn't upload that file."));
    // Still the one request from before, so the missing file was noticed before anything was sent.
    EXPECT_EQ(uploads(), 1);
}

TEST_F(AssetUploadRowServiceTest, ASongOfExactly50MiBIsSentAndOneByteMoreIsRefusedUnread) {
    const QString song = path(QStringLiteral("song.mp3"));
    ASSERT_TRUE(makeSong(song));
    const QString exact = path(QStringLiteral("exact.mp3"));
    const QString over = path(QStringLiteral("over.mp3"));
    ASSERT_TRUE(QFile::copy(song, exact) && QFile::copy(song, over));
    // 52428800 is 50 * 1024 * 1024, so the limit itself is still allowed. Both files start as
    // copies of a real song and are only lengthened, so the service still finds a song at their
    // beginning.
    ASSERT_TRUE(sparse(exact, 52428800) && sparse(over, 52428801));
    // Comes after the copying and lengthening, which touch the files themselves.
    ASSERT_TRUE(makeAccessTimeOld(over) && makeAccessTimeOld(exact));
    const qint64 overBefore = accessTime(over);
    const qint64 exactBefore = accessTime(exact);

    row = newRow(AssetUploadRowModel::Kind::audio);
    row->pickAudio(QUrl::fromLocalFile(over));
    EXPECT_EQ(row->uploadError(), QStringLiteral("That song is too big (over 50 MB). Use an MP3 or M4A."));
    EXPECT_FALSE(row->uploading());
    EXPECT_EQ(accessTime(over), overBefore);
    EXPECT_EQ(uploads(), 0);

    row->pickAudio(QUrl::fromLocalFile(exact));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(row->uploadError().isEmpty()) << row->uploadError().toStdString();
    // The counterpart to the check on the larger file: on a disk that records no access times,
    // that one would pass without proving anything, and this one fails.
    EXPECT_NE(accessTime(exact), exactBefore);   // the probe sees reads
    ASSERT_EQ(uploads(), 1);
    EXPECT_EQ(service->accessLog().last().status, 200);
    EXPECT_EQ(service->accessLog().last().size, 52428800);
    EXPECT_EQ(row->fileLine(), QStringLiteral("exact.mp3"));
}

TEST_F(AssetUploadRowServiceTest, FilesThatCannotBeReadAreRefusedWithTheRowsSentenceAndSendNothing) {
    const QString gone = path(QStringLiteral("gone.mp3"));
    ASSERT_TRUE(makeSong(gone));
    const QString empty = path(QStringLiteral("empty.mp3"));
    ASSERT_TRUE(sparse(empty, 0));
    const QString emptyLogo = path(QStringLiteral("logo.png"));
    ASSERT_TRUE(sparse(emptyLogo, 0));
    const QString folder = path(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString unreadable = path(QStringLiteral("locked.mp3"));
    ASSERT_TRUE(makeSong(unreadable));
    // No permissions at all: the file exists and has content, but opening it fails for an ordinary
    // user.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::remove(gone));   // picked, then gone before reading

    const struct {
        QString file;
        QString sentence;
    } cases[] = {
        {gone, QStringLiteral("Couldn't read that file.")},
        {empty, QStringLiteral("That file is empty.")},
        {emptyLogo, QStringLiteral("That file is empty.")},
        {folder, QStringLiteral("Couldn't read that file.")},
        {unreadable, QStringLiteral("Couldn't read that file.")},
    };
    for (const auto& c : cases) {
        // Five files with three kinds give fifteen rounds. Songs go straight to the row, the other
        // kinds through a picker, and both ways must end in the same sentence.
        for (const auto kind : {AssetUploadRowModel::Kind::audio, AssetUploadRowModel::Kind::media,
                                AssetUploadRowModel::Kind::picture}) {
            SCOPED_TRACE(c.file.toStdString() + ", kind " + std::to_string(int(kind)));
            row = newRow(kind);
            // The row's picker as the view wires it.
            MacFilePickerModel picker;
            picker.setProperty("streamsVideos", true);
            // Only refusals reach the row; picked is merely watched. So nothing the picker accepts
            // can turn into an upload in this test.
            QObject::connect(&picker, &MacFilePickerModel::refused, row.get(), &AssetUploadRowModel::refusePick);
            QSignalSpy picked(&picker, &MacFilePickerModel::picked);
            if (kind == AssetUploadRowModel::Kind::audio) row->pickAudio(QUrl::fromLocalFile(c.file));
            else picker.pick(QUrl::fromLocalFile(c.file));
            if (c.file == unreadable && ::geteuid() == 0) {
                // Permissions do not hold the superuser back: the file is read.
                if (row->uploading()) {
                    // Lets the upload end before the next round replaces the row.
                    ASSERT_TRUE(settle());
                }
                continue;
            }
            EXPECT_FALSE(row->uploading());
            EXPECT_EQ(row->uploadError(), c.sentence);
            EXPECT_EQ(picked.count(), 0);
        }
    }
    // As root the locked song can be read. Only the audio round then sends it, since the picker's
    // signal is not connected to an upload in the other two, which makes one request.
    const int sentByRoot = ::geteuid() == 0 ? 1 : 0;
    EXPECT_EQ(uploads(), sentByRoot);
}

TEST_F(AssetUploadRowServiceTest, TheServicesRefusalsAndALostConnectionGetTheirSentences) {
    // A PNG over the service's 25 MiB for images, let through by a larger
    // limit on this side: the service answers 413.
    QByteArray bigPng("\x89PNG\r\n\x1a\n", 8);
    // Keeps the eight signature bytes and fills up with zeros to 26 MiB, one more than the service
    // takes. The row is called directly, without a picker, so no size check comes before the send.
    bigPng.resize(26 * 1024 * 1024, '\0');
    row = newRow(AssetUploadRowModel::Kind::media);
    row->uploadPickedMedia(bigPng, QStringLiteral("image/png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row->uploadError(), QStringLiteral("Couldn't upload that file."));
    EXPECT_EQ(service->accessLog().last().status, 413);

    // Bytes that are no image, video or song: 415.
    row->uploadPickedMedia("plain text, not a picture", QStringLiteral("image/png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row->uploadError(), QStringLiteral("Couldn't upload that file."));
    // The upload was declared as image/png and still refused, so the service goes by the bytes and
    // not by the stated type.
    EXPECT_EQ(service->accessLog().last().status, 415);
    // Asks the service without the row in between, to see the answer itself: it carries a code and
    // an error text, while the row showed its own wording.
    const BoothServiceProcess::Response answer =
        service->send("POST", QStringLiteral("device/events/demo-ipad/upload-asset"), "plain", service->signInDemoDevice());
    EXPECT_EQ(answer.status, 415);
    EXPECT_EQ(answer.json().value(QStringLiteral("code")).toString(), QStringLiteral("unsupported_media_type"));
    EXPECT_FALSE(answer.json().value(QStringLiteral("error")).toString().isEmpty());

    // No service at all: the row's own sentence.
    service->stop();
    // Comes last because the service is gone from here on. The bytes are the start of a PNG, and
    // what fails now is the connection; only then does the sentence invite another try.
    row->uploadPickedMedia(QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(row->uploadError(), QStringLiteral("Couldn't upload that file. Try again."));
}
