// The overlay row against the real stand-in service over HTTPS with the
// request log: the account's frames and the overlay library as the row asks
// for them, library copies (two quick picks make one copy), address picks,
// and uploads of real files through the event store.

#include "AwaitTask.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Content/OverlayManagerRowModel.h"
#include "Service/ContentStore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace overlay_row_test {

// Runs the row against a signed-in store and a content store that talk to the test service. Rows
// made here report through callbacks into choices and sentTypes, while queriesOf and copies read
// what reached the service, so a test can compare both ends. The callbacks capture the fixture, so
// a row must not outlive it. The service's log grows through a test, so a test that needs only its
// own requests takes a count first.
class OverlayRowTest : public SignedInStoreTest {
public:
    void SetUp() override {
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        content = std::make_unique<ContentStore>(ContentStore::Options{.client = client.get()});
    }
    void TearDown() override {
        // The content store was given the client as a raw pointer, so it goes before the base
        // class takes down its own state.
        content.reset();
        SignedInStoreTest::TearDown();
    }

    // A row on the test's stores; its choices are recorded.
    std::unique_ptr<OverlayManagerRowModel> makeRow(bool urlOnly = false, bool animated = false,
                                                    std::optional<QString> frameId = std::nullopt) {
        OverlayManagerRowModel::Setup setup;
        setup.type = urlOnly ? QStringLiteral("video") : QStringLiteral("gif");
        setup.urlOnly = urlOnly;
        setup.animated = animated;
        setup.frameId = std::move(frameId);
        OverlayManagerRowModel::useStores(setup, [this] { return store.get(); }, [this] { return content.get(); });
        // Assigned after useStores, so this is the upload the row ends up with. The type is
        // recorded before the call because the next statement moves it away; sentTypes therefore
        // stays empty when a row refuses a file by itself.
        setup.upload = [this](UploadBody data, QString mimeType, std::optional<QString> fileName) {
            sentTypes.append(mimeType);
            return store->uploadEventAsset(QStringLiteral("demo-dslr"), std::move(data), std::move(mimeType),
                                           std::move(fileName));
        };
        // All three callbacks write to one list with a prefix, so a test can check the kind, the
        // number and the order of choices together.
        setup.onChooseFrame = [this](const QString& id) { choices.append("frame " + id); };
        setup.onChooseUrl = [this](const QString& url) { choices.append("url " + url); };
        setup.onClear = [this] { choices.append("clear"); };
        return std::make_unique<OverlayManagerRowModel>(std::move(setup));
    }

    // Returns the query strings of the GET requests to exactly this path, in log order and with
    // duplicates kept.
    QStringList queriesOf(const QString& path) const {
        QStringList queries;
        for (const BoothServiceProcess::LoggedRequest& r : service->accessLog())
            if (r.method == QLatin1String("GET") && r.path == path) queries.append(r.query);
        return queries;
    }
    int copies() const { return service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/templates")); }

    std::unique_ptr<ContentStore> content;
    QStringList choices;
    QStringList sentTypes;
};

TEST_F(OverlayRowTest, EachKindOfRowLoadsItsOwnFramesAndItsLibraryOncePerShowing) {
    struct Case {
        bool urlOnly, animated;
        QString libraryQuery;
        int frameLoads;
    };
    // Only the row that isn't limited to addresses asks for the account's frames, hence 1, 0 and 0
    // loads; the library query narrows from none to "type=360" to "type=360-animated".
    const QList<Case> cases = {{false, false, "", 1}, {true, false, "type=360", 0}, {true, true, "type=360-animated", 0}};
    for (const Case& c : cases) {
        // The three cases share one log, so each notes its length first and mid() later drops the
        // earlier entries.
        const qsizetype framesBefore = queriesOf("/api/v1/device/templates").size();
        const qsizetype libraryBefore = queriesOf("/api/v1/device/overlay-library").size();
        const auto row = makeRow(c.urlOnly, c.animated);
        row->shown();
        // Showing the row again must not load again: the checks below allow one frame request at
        // most and exactly one library request.
        row->shown();
        ASSERT_TRUE(waitUntil([&] { return row->ownLoaded(); }));
        awaitTask(row->picker()->appearAndLoad());
        const QStringList frames = queriesOf("/api/v1/device/templates").mid(framesBefore);
        EXPECT_EQ(frames.size(), c.frameLoads);
        if (c.frameLoads) EXPECT_EQ(frames.first(), "overlayType=gif");
        EXPECT_EQ(queriesOf("/api/v1/device/overlay-library").mid(libraryBefore), QStringList{c.libraryQuery});
        EXPECT_FALSE(row->picker()->failed());
        ASSERT_GT(row->picker()->shownModel()->rowCount(), 0) << c.libraryQuery.toStdString();
        // The stand-in's 360 designs carry an address such a row can choose.
        const LibraryPickerEntry* first = row->picker()->shownModel()->entryAt(row->picker()->shownModel()->positionOf(0));
        ASSERT_TRUE(first && !first->variants.isEmpty());
        if (c.urlOnly) EXPECT_TRUE(OverlayManagerRowModel::urlOfPick(first->variants.first(), c.animated));
    }
}

TEST_F(OverlayRowTest, TwoPicksInOneTurnMakeOneCopyWhichIsChosenAndListedFirst) {
    const auto row = makeRow();
    row->shown();
    ASSERT_TRUE(waitUntil([&] { return row->ownLoaded(); }));
    awaitTask(row->picker()->appearAndLoad());
    // The sheet is opened first, so that finding it closed at the end shows the pick closed it.
    row->chooseTemplate();
    const int before = copies();
    LibraryPickerVariant variant;
    variant.id = QStringLiteral("ovl_gold_portrait");
    row->pickLibrary(variant);
    row->pickLibrary(variant);  // while the first copy runs: ignored
    // The event loop hasn't been entered since the picks, so the busy state must already be set
    // when pickLibrary returns.
    EXPECT_TRUE(row->busy());
    EXPECT_TRUE(row->picker()->busy());
    EXPECT_EQ(row->picker()->pickText(), QStringLiteral("Adding\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !row->busy(); }));
    EXPECT_EQ(copies() - before, 1);
    ASSERT_EQ(choices.size(), 1);
    // Asserted rather than expected, since first() on an empty list is not allowed.
    ASSERT_FALSE(row->own().isEmpty());
    EXPECT_EQ(choices.first(), "frame " + row->own().first().id);
    EXPECT_FALSE(row->pickerOpen());
    // The account holds the copy as a GIF overlay frame.
    const QJsonArray listed =
        service->send("GET", "device/templates?overlayType=gif", {}, token).json().value("templates").toArray();
    bool found = false;
    for (const QJsonValue& t : listed) found |= t.toObject().value("id").toString() == row->own().first().id;
    EXPECT_TRUE(found);
    // The owner's new frame id reloads the list; the card names the frame.
    row->update(row->own().first().id, QString(), std::nullopt);
    // The preview turns to "template" only when the reloaded list holds the frame, so the caption
    // is read after this wait.
    ASSERT_TRUE(waitUntil([&] { return row->previewKind() == "template"; }));
    EXPECT_TRUE(row->chosenCaption().endsWith(QStringLiteral(" \u00B7 1080\u00D71920")));
}

// The first block awaits a copy of an unknown design and checks that the row and its sheet show
// the same sentence. The second destroys a row while its copy runs and checks that no choice is
// reported.
TEST_F(OverlayRowTest, AFailedCopyKeepsTheSheetOpenWithTheSentenceAndAGoneRowWritesNothing) {
    {
        const auto row = makeRow();
        row->chooseTemplate();
        LibraryPickerVariant unknown;
        unknown.id = QStringLiteral("no-such-design");
        awaitTask(row->pickLibraryAndWait(unknown));
        EXPECT_EQ(row->errorText(), QStringLiteral("Couldn't add this overlay. Try again."));
        EXPECT_EQ(row->picker()->errorText(), row->errorText());
        EXPECT_TRUE(row->pickerOpen());
        EXPECT_FALSE(row->busy());
        row->chooseTemplate();  // "Choose a template" clears it
        EXPECT_FALSE(row->hasError());
    }
    {
        auto row = makeRow();
        LibraryPickerVariant variant;
        variant.id = QStringLiteral("ovl_gold_portrait");
        const int before = copies();
        row->pickLibrary(variant);
        row.reset();  // mid-copy
        // The request still reaches the service after the row is gone. Waiting for it, and then a
        // little longer for the answer, gives a late callback the chance to show up in choices.
        ASSERT_TRUE(waitUntil([&] { return copies() > before; }));
        QTest::qWait(200);
        EXPECT_TRUE(choices.isEmpty());
    }
}

TEST_F(OverlayRowTest, AddressPicksTakeOnlyWebAddresses) {
    // Builds one design element. An empty QString is a source that is present but blank, while
    // nullopt is no source at all; the cases use both.
    const auto image = [](const char* kind, std::optional<QString> src) {
        RemoteTemplateElement e;
        e.kind = QString::fromLatin1(kind);
        e.src = std::move(src);
        return e;
    };
    struct Case {
        bool animated;
        std::optional<QUrl> animatedUrl;
        QList<RemoteTemplateElement> elements;
        std::optional<QString> chosen;
    };
    const QString s = QStringLiteral("https://cdn.test/s.png");
    // A still row takes the first image element whose source is a web address: in the first case
    // the text element and the blank image are passed over and the third is chosen. An animated
    // row looks at animatedUrl alone, so the last case yields nothing although its image would do
    // for a still row.
    const QList<Case> cases = {
        {false, std::nullopt, {image("text", s), image("image", QString()), image("image", s)}, s},
        {false, std::nullopt, {image("image", "file:///etc/passwd"), image("image", "not a url"), image("image", s)}, s},
        {false, std::nullopt, {image("text", s), image("image", std::nullopt)}, std::nullopt},
        {false, std::nullopt, {image("image", "javascript:alert(1)")}, std::nullopt},
        {true, QUrl("https://cdn.test/a.mov"), {}, QStringLiteral("https://cdn.test/a.mov")},
        {true, QUrl("file:///tmp/a.mov"), {}, std::nullopt},
        {true, std::nullopt, {image("image", s)}, std::nullopt},
    };
    for (const Case& c : cases) {
        LibraryPickerVariant v;
        v.animatedUrl = c.animatedUrl;
        v.templateValue.elements = c.elements;
        // The rule is checked on its own first, then the same variant goes through a whole row,
        // which must agree.
        EXPECT_EQ(OverlayManagerRowModel::urlOfPick(v, c.animated), c.chosen);
        choices.clear();
        const auto row = makeRow(true, c.animated);
        row->chooseTemplate();
        awaitTask(row->pickLibraryAndWait(v));
        EXPECT_EQ(choices, c.chosen ? QStringList{"url " + *c.chosen} : QStringList{});
        // A usable address closes the sheet without an error; a refused one leaves it open with an
        // error.
        EXPECT_EQ(row->pickerOpen(), !c.chosen);
        EXPECT_EQ(row->hasError(), !c.chosen);
    }
    // Counted over the whole test: picking by address never posts a library copy.
    EXPECT_EQ(copies(), 0);
}

TEST_F(OverlayRowTest, UploadsSendTheTypeOfTheRowAndEveryFailureSaysSo) {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // The file is closed when it leaves this scope, so its bytes are written out before a
        // caller uses the returned path.
        return file.fileName();
    };
    QByteArray png;
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString stillPng = write("frame.png", png);
    const QString textAsPng = write("notes.png", "just some text, not a picture");
    const QString empty = write("empty.png", {});
    // PNG bytes under other names show that the type sent follows the file name and the kind of
    // row, not the content.
    const QString gifLike = write("loop.gif", png);
    const QString unknown = write("loop.xyz", png);
    // One byte over the limit, sparse on disk: refused before any of it is sent.
    const QString huge = write("huge.mp4", {});
    ASSERT_TRUE(QFile::resize(huge, OverlayManagerRowModel::uploadLimitBytes + 1));

    struct Case {
        bool animated;
        QString path;
        QString sentType;  // "" when nothing goes
        QString error;
    };
    // An empty sentType means the file is refused before the upload callback, and an empty error
    // means success. The second case passes the same picture as a file URL, and the last shows an
    // animated row falling back to "video/quicktime" for an ending it doesn't know.
    const QList<Case> cases = {
        {false, stillPng, "image/png", ""},
        {false, QUrl::fromLocalFile(stillPng).toString(), "image/png", ""},
        {false, textAsPng, "image/png", "Upload failed. Try again."},  // the service answers 415
        {false, empty, "", "That file is empty."},
        {true, huge, "", "That file is too big (over 100 MB)."},
        {false, dir.filePath("missing.png"), "", "Couldn't read that file."},
        {false, dir.path(), "", "Couldn't read that file."},
        {true, gifLike, "image/gif", ""},
        {true, unknown, "video/quicktime", ""},
    };
    for (const Case& c : cases) {
        sentTypes.clear();
        choices.clear();
        const auto row = makeRow(true, c.animated);
        awaitTask(row->uploadFileAndWait(c.path));
        // Comparing the whole list also catches a file sent twice.
        EXPECT_EQ(sentTypes, c.sentType.isEmpty() ? QStringList{} : QStringList{c.sentType}) << c.path.toStdString();
        EXPECT_EQ(row->errorText(), c.error) << c.path.toStdString();
        // The row must be idle again after failures as well as successes.
        EXPECT_FALSE(row->uploading());
        EXPECT_EQ(row->menuTitle(), QStringLiteral("Add overlay"));
        EXPECT_EQ(choices.size(), c.error.isEmpty() ? 1 : 0) << c.path.toStdString();
        if (c.error.isEmpty()) EXPECT_TRUE(choices.first().startsWith("url http"));
    }
    // During an upload the menu reads "Uploading…" and cannot open; a row
    // that goes mid-upload writes nothing.
    auto row = makeRow(true, false);
    row->uploadFile(stillPng);
    EXPECT_TRUE(row->uploading());
    EXPECT_EQ(row->menuTitle(), QStringLiteral("Uploading\u2026"));
    EXPECT_FALSE(row->menuEnabled());
    // The last case above succeeded and left its address in the list, which would spoil the
    // emptiness check below.
    choices.clear();
    row.reset();
    // The upload callback belongs to the fixture's store and can finish without the row, so the
    // wait leaves time for its answer to come in.
    QTest::qWait(500);
    EXPECT_TRUE(choices.isEmpty());
}

TEST_F(OverlayRowTest, TheCardFollowsTheChoiceAndTheBlockedNoteTheOwner) {
    // The frame id isn't in the account. Until the list has loaded the card says it is loading;
    // afterwards it falls back to a general text with no caption.
    const auto row = makeRow(false, false, QStringLiteral("deleted-frame"));
    EXPECT_EQ(row->previewKind(), "text");
    EXPECT_EQ(row->placeholderText(), QStringLiteral("Loading\u2026"));
    row->shown();
    ASSERT_TRUE(waitUntil([&] { return row->ownLoaded(); }));
    EXPECT_EQ(row->placeholderText(), QStringLiteral("Overlay selected"));
    EXPECT_EQ(row->chosenCaption(), QString());

    // One row serves all the cases, so each update must fully replace the state left by the one
    // before.
    const auto still = makeRow(true, false);
    struct Case {
        std::optional<QString> url;
        bool hasOverlay;
        QString kind;
    };
    // Any non-empty address counts as an overlay, but only a web address is drawn: "not a url"
    // gives hasOverlay true with a "text" preview, while nullopt and an empty string both mean no
    // overlay.
    const QList<Case> cases = {{std::nullopt, false, "text"},
                               {QString(), false, "text"},
                               {QStringLiteral("not a url"), true, "text"},
                               {QStringLiteral("file:///etc/passwd"), true, "text"},
                               {QStringLiteral("https://cdn.test/o.png"), true, "shaped"}};
    // Set once, the note outlasts the updates. It shows and disables the menu only while the row
    // has no overlay, so an existing one can still be changed or removed.
    still->setBlockedNote(QStringLiteral("Remove the other one first."));
    for (const Case& c : cases) {
        still->update(std::nullopt, c.url, std::nullopt);
        EXPECT_EQ(still->hasOverlay(), c.hasOverlay);
        EXPECT_EQ(still->previewKind(), c.kind);
        EXPECT_EQ(still->showsBlockedNote(), !c.hasOverlay);
        EXPECT_EQ(still->menuEnabled(), c.hasOverlay);
    }
    // With the note gone the empty row's menu opens again, so it was the note that held it shut.
    still->setBlockedNote(std::nullopt);
    still->update(std::nullopt, QString(), std::nullopt);
    EXPECT_TRUE(still->menuEnabled());
    EXPECT_EQ(OverlayManagerRowModel::uploadMimeType("a.png", false), "image/png");
    EXPECT_EQ(OverlayManagerRowModel::uploadMimeType("a.mov", true), "video/quicktime");
    EXPECT_EQ(OverlayManagerRowModel::uploadMimeType("a.mp4", true), "video/mp4");
    // Without an ending an animated row's file is taken as "video/quicktime", as with an unknown
    // one.
    EXPECT_EQ(OverlayManagerRowModel::uploadMimeType("a", true), "video/quicktime");
}

}  // namespace overlay_row_test
