// The content hub's screen models against the real stand-in service over
// HTTPS with its demo content (the device token in the keyring of the
// private bus): what each screen lists, what its actions send (read back
// from the service's request log), and how failures stay on screen. Kept
// errors and overlapping loads come from a scripted peer.

#include "AwaitTask.h"
#include "ScriptedHttpPeer.h"
#include "SignedInStoreTest.h"
#include "TestMovies.h"
#include "WaitUntil.h"

#include "Content/AiPromptsScreenModel.h"
#include "Content/AttractScreensScreenModel.h"
#include "Content/FiltersScreenModel.h"
#include "Content/StickerSetsScreenModel.h"
#include "Platform/KeychainStore.h"
#include "ContentHubStoreOptions.h"
#include "Service/ContentStore.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <zip.h>

#include <memory>

namespace {

using Logged = BoothServiceProcess::LoggedRequest;

// Encodes a 16 by 16 picture filled with one colour. The QBuffer writes straight into `bytes`, so
// no file on disk is involved.
QByteArray pngOf(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A ZIP archive of `count` PNG pictures, written with libzip.
bool writeStickerZip(const QString& path, int count) {
    int error = 0;
    // ZIP_CREATE makes the file if it is missing and ZIP_TRUNCATE drops whatever an existing file
    // holds, so the result has only the pictures added below.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    QList<QByteArray> pictures;
    // The hue moves on by 30 degrees for each picture and wraps at 360: picture 1 gets 30, picture
    // 11 gets 330, and picture 12 gets 0 again, the colour of picture 0.
    for (int i = 0; i < count; ++i) pictures.append(pngOf(QColor::fromHsv(i * 30 % 360, 200, 220)));
    for (int i = 0; i < count; ++i) {
        // The last argument, 0, leaves the buffer's memory with the caller. libzip keeps only the
        // pointer and reads the bytes when the archive is closed, which is why all the pictures
        // sit in a list outside this loop.
        zip_source_t* source = zip_source_buffer(archive, pictures[i].constData(), zip_uint64_t(pictures[i].size()), 0);
        const QByteArray name = "sticker-" + QByteArray::number(i) + ".png";
        // A successful zip_file_add takes over the source. After a failure it still belongs to the
        // caller and has to be freed here; zip_source_free accepts null, so one branch serves both
        // failures.
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            // Drops the archive without writing it, so a failure leaves no half-filled file
            // behind.
            zip_discard(archive);
            return false;
        }
    }
    // Only closing writes the file, so its result decides whether the archive exists.
    return zip_close(archive) == 0;   // the pictures must live until here
}

// The smallest useful colour table in the .cube text format: two points per axis give 2 * 2 * 2 =
// 8 rows, and each corner maps to itself, so the filter changes no colour.
QByteArray identityCube() {
    QByteArray text = "LUT_3D_SIZE 2\n";
    // The format wants red to change fastest and blue slowest, hence blue in the outer loop. The
    // rows run 0 0 0, then 1 0 0, then 0 1 0, and end with 1 1 1.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                text += QByteArray::number(r) + ' ' + QByteArray::number(g) + ' ' + QByteArray::number(b) + '\n';
    return text;
}

// Fixture for the tests against the service. On top of the signed-in base it adds a content store,
// a temporary folder for the files to upload, and helpers that read the request log. Tests take
// logSize() as a mark, act, and then ask sent() what was requested after that mark.
class ContentHubScreensTest : public SignedInStoreTest {
protected:
    void SetUp() override {
        // The demo content gives the lists something to show, and sent() and logSize() depend on
        // the access log being switched on.
        startSignedIn({.demo = true, .tls = true, .accessLog = true});
        // The store is built on the base fixture's client through a plain pointer, so the client
        // must be there first and must outlive the store.
        content = std::make_unique<ContentStore>(contentHubStoreOptions(client.get()));
        ASSERT_TRUE(files.isValid());
    }
    void TearDown() override {
        // The store goes before the base fixture is torn down, because it was built on that
        // fixture's client.
        content.reset();
        SignedInStoreTest::TearDown();
    }

    // The requests logged since `before`, with `method` and a path under
    // "/api/v1/" + `path`.
    QList<Logged> sent(qsizetype before, const QString& method, const QString& path) const {
        // `before` is an index into the log. As logSize() is also the index of the next entry, a
        // mark taken before an action selects just what came later; a mark at the end of the log
        // gives an empty list. The path is compared as a prefix, so "device/sticker-sets" also
        // matches requests for a single set below it.
        QList<Logged> out;
        const QList<Logged> log = service->accessLog();
        for (qsizetype i = before; i < log.size(); ++i)
            if (log[i].method == method && log[i].path.startsWith(QStringLiteral("/api/v1/") + path)) out.append(log[i]);
        return out;
    }
    qsizetype logSize() const { return service->accessLog().size(); }

    // Writes a file into the temporary folder and returns its path. The QFile is closed when it
    // goes out of scope, so the bytes are on disk before the caller uses the path. EXPECT is used
    // because ASSERT cannot return from a function that yields a value.
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    std::unique_ptr<ContentStore> content;
    // Removes itself and the files in it when the fixture is destroyed, so each test starts with
    // an empty folder.
    QTemporaryDir files;
};

// Works for any list model whose items() have a `name`, so the tests for sets, filters and prompts
// can share it.
template <typename Model>
QStringList names(const Model& list) {
    QStringList out;
    for (const auto& item : list.items()) out << item.name;
    return out;
}

// --- Sticker sets.

TEST_F(ContentHubScreensTest, StickerSetsListTheAccountsOwnAndTheLibrarysSets) {
    StickerSetsScreenModel screen(content.get());
    // The tester follows the model's signals while the load fills it and aborts the test if rows
    // and signals disagree.
    QAbstractItemModelTester tester(screen.stickerSets(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A new screen counts as loading before load() has been called, so an empty list is not taken
    // for a final answer.
    EXPECT_TRUE(screen.loading());
    awaitTask(screen.load());
    EXPECT_FALSE(screen.loading());
    EXPECT_TRUE(screen.error().isEmpty());
    const QList<StickerSet>& sets = screen.stickerSets()->items();
    ASSERT_FALSE(sets.isEmpty());
    // The account's own sets and the library's arrive in one list; only the flag tells them apart.
    const auto library = std::find_if(sets.begin(), sets.end(), [](const StickerSet& s) { return s.isLibrary; });
    ASSERT_NE(library, sets.end());
    EXPECT_EQ(library->stickers.size(), 12);
    EXPECT_EQ(StickerSetListModel::title(*library), library->name + " (public)");
    EXPECT_EQ(StickerSetListModel::countText(*library), "12 stickers");
    // QString() compares equal to any empty string, so this checks that no sticker lacks its
    // preview address.
    EXPECT_EQ(StickerSetListModel::previewUrls(*library).count(QString()), 0);
    // A library set cannot be deleted here.
    screen.requestDelete(library->id);
    EXPECT_FALSE(screen.hasDeleteTarget());
}

TEST_F(ContentHubScreensTest, ASetIsCreatedFromItsNameAndArchiveThenTheListReloads) {
    StickerSetsScreenModel screen(content.get());
    awaitTask(screen.load());
    // The demo account may already have sets, so the test compares with the starting count and not
    // with a fixed number.
    const int before = screen.stickerSets()->count();
    const QString zip = files.filePath("party.zip");
    ASSERT_TRUE(writeStickerZip(zip, 3));

    screen.openCreate();
    screen.setNewName("  \t ");
    EXPECT_FALSE(screen.canCreate());
    screen.chooseZip(QUrl::fromLocalFile(zip));
    EXPECT_EQ(screen.zipButtonTitle(), "party.zip");
    EXPECT_FALSE(screen.canCreate()) << "a name of blanks only";
    screen.setNewName("  Party Props\n ");
    EXPECT_TRUE(screen.canCreate());

    // Taken after the first load, so the single GET counted below can only be the reload that
    // follows the creation.
    const qsizetype mark = logSize();
    awaitTask(screen.create());
    EXPECT_TRUE(screen.createError().isEmpty()) << screen.createError().toStdString();
    EXPECT_FALSE(screen.creating());
    EXPECT_FALSE(screen.createOpen());
    // A successful creation also resets the form, so the next opening does not offer the old name
    // and archive again.
    EXPECT_TRUE(screen.newName().isEmpty());
    EXPECT_FALSE(screen.hasZip());
    ASSERT_EQ(sent(mark, "POST", "device/sticker-sets").size(), 2);   // the set, then its archive
    EXPECT_EQ(sent(mark, "GET", "device/sticker-sets").size(), 1);
    ASSERT_EQ(screen.stickerSets()->count(), before + 1);
    // Found by prefix, because the stored name still ends in a line break. "  Party Props\n "
    // loses its two leading spaces and the one after the break, where trimming stops.
    const auto made = std::find_if(screen.stickerSets()->items().begin(), screen.stickerSets()->items().end(),
                                   [](const StickerSet& s) { return s.name.startsWith("Party Props"); });
    ASSERT_NE(made, screen.stickerSets()->items().end());
    // Spaces and tabs go, the line break stays.
    EXPECT_EQ(made->name, "Party Props\n");
    EXPECT_EQ(made->stickers.size(), 3);
}

// Creation takes two steps and is not undone when the second fails: the set already exists on the
// service when its archive is refused. The sheet keeps its input so that the user can try again.
TEST_F(ContentHubScreensTest, AnEmptyArchiveLeavesItsEmptySetAndTheErrorInTheSheet) {
    StickerSetsScreenModel screen(content.get());
    awaitTask(screen.load());
    const int before = screen.stickerSets()->count();
    screen.openCreate();
    screen.setNewName("Empty");
    screen.chooseZip(QUrl::fromLocalFile(file("empty.zip", {})));
    ASSERT_TRUE(screen.hasZip()) << "a 0-byte file is read, and the service judges it";
    EXPECT_TRUE(screen.canCreate());

    const qsizetype mark = logSize();
    awaitTask(screen.create());
    EXPECT_FALSE(screen.createError().isEmpty());
    EXPECT_TRUE(screen.createOpen());
    EXPECT_EQ(screen.newName(), "Empty");
    EXPECT_TRUE(screen.hasZip());
    EXPECT_TRUE(screen.canCreate());
    EXPECT_EQ(sent(mark, "GET", "device/sticker-sets").size(), 0) << "the list is not reloaded";
    // The service already holds the new set at this point, but without a reload the screen still
    // shows the old count.
    EXPECT_EQ(screen.stickerSets()->count(), before);

    // Create again: a second empty set; both show after the next load.
    awaitTask(screen.create());
    // The mark lies before both tries, and each try posts the set and then its archive: 2 * 2 = 4.
    EXPECT_EQ(sent(mark, "POST", "device/sticker-sets").size(), 4);
    awaitTask(screen.load());
    // Both tries used the same name, and the service keeps them as two separate sets.
    EXPECT_EQ(names(*screen.stickerSets()).count("Empty"), 2);

    // "Cancel" clears the form and the error for the next opening.
    screen.closeCreate();
    screen.openCreate();
    EXPECT_TRUE(screen.createError().isEmpty());
    EXPECT_TRUE(screen.newName().isEmpty());
    EXPECT_FALSE(screen.hasZip());
}

TEST_F(ContentHubScreensTest, AnUnreadableArchiveKeepsCreateDisabledAndASecondChoiceReplacesTheFirst) {
    StickerSetsScreenModel screen(content.get());
    screen.setNewName("Props");
    screen.chooseZip(QUrl::fromLocalFile(files.filePath("missing.zip")));
    // The title shows the chosen file's name even when reading it failed; hasZip() tells whether
    // there is content to send, and canCreate() depends on that.
    EXPECT_EQ(screen.zipButtonTitle(), "missing.zip");
    EXPECT_FALSE(screen.hasZip());
    EXPECT_FALSE(screen.canCreate());
    const QString zip = files.filePath("second.zip");
    ASSERT_TRUE(writeStickerZip(zip, 1));
    screen.chooseZip(QUrl::fromLocalFile(zip));
    EXPECT_EQ(screen.zipButtonTitle(), "second.zip");
    EXPECT_TRUE(screen.canCreate());
    // A cancelled choice changes nothing.
    screen.chooseZip(QUrl());
    EXPECT_EQ(screen.zipButtonTitle(), "second.zip");
}

TEST_F(ContentHubScreensTest, CancelDuringACreationClosesTheSheetAndTheCreationRunsOn) {
    StickerSetsScreenModel screen(content.get());
    awaitTask(screen.load());
    const QString zip = files.filePath("late.zip");
    ASSERT_TRUE(writeStickerZip(zip, 2));
    screen.openCreate();
    screen.setNewName("Late Set");
    screen.chooseZip(QUrl::fromLocalFile(zip));
    // The coroutine runs at once up to its first suspension, so the busy state can be checked
    // before anything is awaited. Holding the task lets the test finish it later.
    QCoro::Task<> creation = screen.create();
    EXPECT_TRUE(screen.creating());
    // While a creation runs, the button is off even though name and archive are still filled in,
    // which prevents a second set from a double click.
    EXPECT_FALSE(screen.canCreate());
    EXPECT_EQ(screen.createButtonTitle(), "Creating…");
    // Closing only hides the sheet. It does not cancel the task held above, which goes on to
    // create the set and reload the list.
    screen.closeCreate();
    EXPECT_FALSE(screen.createOpen());
    awaitTask(std::move(creation));
    EXPECT_FALSE(screen.creating());
    EXPECT_TRUE(names(*screen.stickerSets()).contains("Late Set"));
}

TEST_F(ContentHubScreensTest, DeletingASetAsksFirstAndActsOnTheNamedSet) {
    StickerSetsScreenModel screen(content.get());
    awaitTask(screen.load());
    // Made through the store and not through the screen, so the screen learns of it only with the
    // next load. The markup in the name shows that the alert's title takes it over unchanged.
    StickerSet made = awaitTask(content->createStickerSet("Doomed <b>set</b>", std::nullopt));
    awaitTask(screen.load());

    screen.requestDelete(made.id);
    ASSERT_TRUE(screen.hasDeleteTarget());
    EXPECT_EQ(screen.deleteTitle(), "Delete \"Doomed <b>set</b>\"?");
    qsizetype mark = logSize();
    screen.cancelDelete();
    EXPECT_FALSE(screen.hasDeleteTarget());
    EXPECT_TRUE(sent(mark, "DELETE", "device/sticker-sets").isEmpty());

    screen.requestDelete(made.id);
    mark = logSize();
    // Starts the deletion without handing back a task to await, so the outcome has to be polled
    // for below.
    screen.confirmDelete();
    EXPECT_FALSE(screen.hasDeleteTarget()) << "the alert closes at once";
    // Both conditions are needed: the GET can be in the log before its answer has reached the
    // list, and loading() is still false until the reload begins.
    ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/sticker-sets").isEmpty() && !screen.loading(); }));
    const QList<Logged> deletes = sent(mark, "DELETE", "device/sticker-sets");
    ASSERT_EQ(deletes.size(), 1);
    // The full path is compared because sent() matches prefixes only and would also accept the
    // deletion of another set.
    EXPECT_EQ(deletes[0].path, "/api/v1/device/sticker-sets/" + made.id);
    EXPECT_FALSE(names(*screen.stickerSets()).contains(made.name));
}

TEST_F(ContentHubScreensTest, TheDetailSheetDeletesItsSetClosesAndReloads) {
    StickerSetsScreenModel screen(content.get());
    StickerSet made = awaitTask(content->createStickerSet("Detail Set", std::nullopt));
    awaitTask(screen.load());
    screen.openStickerSet(made.id);
    // A QPointer turns null if the sheet's model is destroyed, so the checks further down can tell
    // a closed sheet from one that is still open.
    QPointer<StickerSetDetailHostModel> detail = screen.openSet();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->name(), "Detail Set");
    EXPECT_TRUE(detail->stickerUrls().isEmpty());
    EXPECT_FALSE(detail->isLibrary());
    // Only raises the question; the request is sent by deleteSet().
    detail->requestDelete();
    EXPECT_TRUE(detail->deleteConfirm());
    const qsizetype mark = logSize();
    // Runs up to its first suspension, so the sheet already shows the deletion as running on the
    // next line.
    QCoro::Task<> deletion = detail->deleteSet();
    EXPECT_TRUE(detail->deleting());
    EXPECT_EQ(detail->deleteButtonTitle(), "Deleting…");
    awaitTask(std::move(deletion));
    EXPECT_EQ(screen.openSet(), nullptr) << "the sheet closed";
    // The sheet is closed once the deletion is done, but the list is reloaded by the screen on its
    // own, so that has to be waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/sticker-sets").isEmpty() && !screen.loading(); }));
    EXPECT_FALSE(names(*screen.stickerSets()).contains("Detail Set"));

    // A failed deletion keeps the sheet open with the error, "Delete" usable.
    const StickerSet other = awaitTask(content->createStickerSet("Other Set", std::nullopt));
    awaitTask(screen.load());
    screen.openStickerSet(other.id);
    detail = screen.openSet();
    ASSERT_TRUE(detail);
    awaitTask(content->deleteStickerSet(other.id));   // gone behind the sheet's back
    // The service no longer has this set, so the sheet's own deletion is refused.
    awaitTask(detail->deleteSet());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->error().isEmpty());
    EXPECT_FALSE(detail->deleting());
    // It must be the same model as before, not a new sheet opened in its place.
    EXPECT_EQ(screen.openSet(), detail.data());
}

// --- Colour filters.

TEST_F(ContentHubScreensTest, ACubeFileIsUploadedUnderItsNameWithoutTheLastExtension) {
    FiltersScreenModel screen(content.get());
    QAbstractItemModelTester tester(screen.filters(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    awaitTask(screen.load());
    EXPECT_TRUE(screen.error().isEmpty());
    ASSERT_FALSE(screen.filters()->items().isEmpty());
    EXPECT_TRUE(std::any_of(screen.filters()->items().begin(), screen.filters()->items().end(),
                            [](const FilterItem& f) { return f.isLibrary; }));

    const qsizetype mark = logSize();
    // Only the last extension is cut off: "a.b.cube" becomes "a.b", not "a".
    awaitTask(screen.uploadCube(QUrl::fromLocalFile(file("a.b.cube", identityCube()))));
    EXPECT_TRUE(screen.uploadError().isEmpty()) << screen.uploadError().toStdString();
    EXPECT_FALSE(screen.uploading());
    EXPECT_EQ(sent(mark, "GET", "device/filters").size(), 1);
    const auto made = std::find_if(screen.filters()->items().begin(), screen.filters()->items().end(),
                                   [](const FilterItem& f) { return f.name == "a.b"; });
    ASSERT_NE(made, screen.filters()->items().end());
    EXPECT_EQ(FilterListModel::kindText(*made), "Custom LUT");
}

TEST_F(ContentHubScreensTest, FilterUploadFailuresShowInTheUploadBanner) {
    FiltersScreenModel screen(content.get());
    awaitTask(screen.load());
    qsizetype mark = logSize();
    // The file does not exist, so the upload ends while reading it. The whole log is compared,
    // which rules out a request of any kind.
    awaitTask(screen.uploadCube(QUrl::fromLocalFile(files.filePath("gone.cube"))));
    EXPECT_EQ(screen.uploadError(), "Couldn't read that file.");
    EXPECT_EQ(logSize(), mark) << "nothing sent";

    // This file can be read but holds no colour table, so the message must differ from the one for
    // a failed read.
    awaitTask(screen.uploadCube(QUrl::fromLocalFile(file("bad.cube", "not a cube at all"))));
    EXPECT_FALSE(screen.uploadError().isEmpty());
    EXPECT_NE(screen.uploadError(), "Couldn't read that file.");
    EXPECT_TRUE(sent(mark, "GET", "device/filters").isEmpty()) << "a refused upload reloads nothing";
    EXPECT_TRUE(screen.error().isEmpty()) << "the two banners are apart";
}

TEST_F(ContentHubScreensTest, RenamingSendsTheTrimmedNameAndBlanksSendNothing) {
    FiltersScreenModel screen(content.get());
    // Uploaded through the store, so the rename starts from a known name on a filter that belongs
    // to the account.
    FilterItem made = awaitTask(content->uploadFilter("Before", identityCube()));
    awaitTask(screen.load());

    screen.startRename(made.id);
    EXPECT_EQ(screen.renamingID(), made.id);
    EXPECT_EQ(screen.renameValue(), "Before");
    screen.setRenameValue(" \t ");
    qsizetype mark = logSize();
    // Blanks end the editing just like a cancel: the row leaves rename mode and the old name
    // stays.
    screen.commitRename();
    EXPECT_TRUE(screen.renamingID().isEmpty());
    EXPECT_EQ(logSize(), mark);

    screen.startRename(made.id);
    screen.setRenameValue("  After\t");
    mark = logSize();
    // Calls the awaitable rename directly, so that the request and the reload are over before the
    // checks. The new name comes from the edit field, where "  After\t" is trimmed to "After".
    awaitTask(screen.rename(*screen.filters()->find(made.id)));
    EXPECT_EQ(sent(mark, "PATCH", "device/filters/" + made.id).size(), 1);
    EXPECT_EQ(screen.filters()->find(made.id)->name, "After");

    // Library filters are neither renamed nor deleted.
    const auto library = std::find_if(screen.filters()->items().begin(), screen.filters()->items().end(),
                                      [](const FilterItem& f) { return f.isLibrary; });
    ASSERT_NE(library, screen.filters()->items().end());
    // For a library filter the request is ignored, so renamingID() stays empty and no edit field
    // opens.
    screen.startRename(library->id);
    EXPECT_TRUE(screen.renamingID().isEmpty());
    screen.requestDelete(library->id);
    EXPECT_FALSE(screen.hasDeleteTarget());

    // Deleting: the alert names the filter; "Cancel" sends nothing.
    screen.requestDelete(made.id);
    mark = logSize();
    screen.cancelDelete();
    EXPECT_EQ(logSize(), mark);
    screen.requestDelete(made.id);
    // The target is taken out of the alert and handed on as a value. The deletion therefore
    // concerns this filter, whatever the edit field holds in the meantime.
    const std::optional<FilterItem> target = screen.deleteTarget();
    screen.setRenameValue("unrelated");
    awaitTask(screen.deleteFilter(target));
    EXPECT_EQ(sent(mark, "DELETE", "device/filters/" + made.id).size(), 1);
    EXPECT_FALSE(screen.filters()->find(made.id));
}

// --- AI prompts.

TEST_F(ContentHubScreensTest, PromptsAreTheAccountsOwnAndCreatedTrimmed) {
    AiPromptsScreenModel screen(content.get());
    EXPECT_EQ(screen.contentState(), AiPromptsScreenModel::ContentState::Loading);
    qsizetype mark = logSize();
    awaitTask(screen.load());
    const QList<Logged> fetches = sent(mark, "GET", "device/ai-prompts");
    ASSERT_EQ(fetches.size(), 1);
    // Without this scope the request would not be limited to the account's own prompts, which are
    // all this screen is meant to list.
    EXPECT_EQ(QUrlQuery(fetches[0].query).queryItemValue("scope"), "mine");
    // The demo account may or may not have prompts, so the expected state follows from the count.
    const int before = screen.prompts()->count();
    EXPECT_EQ(screen.contentState(), before > 0 ? AiPromptsScreenModel::ContentState::Grid
                                                : AiPromptsScreenModel::ContentState::Empty);

    screen.openCreate();
    QPointer<AiPromptCreateSheetModel> sheet = screen.createSheet();
    ASSERT_TRUE(sheet);
    sheet->setName("  ");
    sheet->setPromptText("Watercolour");
    EXPECT_FALSE(sheet->canCreate());
    sheet->setName(" Watercolour\t");
    // Only spaces and tabs are treated as blanks, so a lone line break passes as prompt text while
    // the name of two spaces above did not.
    sheet->setPromptText("\n");
    EXPECT_TRUE(sheet->canCreate()) << "a line break counts as text";
    // The leading tab and space and the trailing space are removed before sending; the check on
    // promptText below expects the bare sentence.
    sheet->setPromptText("\t Paint the guest in watercolour. ");
    mark = logSize();
    awaitTask(sheet->create());
    EXPECT_FALSE(screen.createOpen());
    EXPECT_EQ(screen.createSheet(), nullptr);
    // The sheet's task ends with the creation, while the reload is started by the screen, so the
    // test polls until it has been sent and answered.
    ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/ai-prompts").isEmpty() && !screen.loading(); }));
    ASSERT_EQ(screen.prompts()->count(), before + 1);
    const auto made = std::find_if(screen.prompts()->items().begin(), screen.prompts()->items().end(),
                                   [](const RemoteAiPrompt& p) { return p.name == "Watercolour"; });
    ASSERT_NE(made, screen.prompts()->items().end());
    EXPECT_EQ(made->promptText, "Paint the guest in watercolour.");

    // Delete the prompt the alert names.
    screen.requestDelete(made->id);
    EXPECT_EQ(screen.deleteTitle(), "Delete \"Watercolour\"?");
    mark = logSize();
    // Awaiting this covers the reload as well, which is why the count can be compared straight
    // afterwards.
    awaitTask(screen.deleteItem(screen.deleteTargetId()));
    EXPECT_EQ(sent(mark, "DELETE", "device/ai-prompts/" + made->id).size(), 1);
    EXPECT_EQ(screen.prompts()->count(), before);
}

TEST_F(ContentHubScreensTest, CancelWhileAPromptIsCreatedStillReloadsTheList) {
    AiPromptsScreenModel screen(content.get());
    awaitTask(screen.load());
    screen.openCreate();
    AiPromptCreateSheetModel* sheet = screen.createSheet();
    sheet->setName("Late Prompt");
    sheet->setPromptText("Late text");
    // Starts the creation and returns at its first suspension, so the sheet can be closed while
    // the request is under way.
    QCoro::Task<> creation = sheet->create();
    EXPECT_EQ(sheet->createButtonTitle(), "Creating…");
    const qsizetype mark = logSize();
    // After this the test no longer touches `sheet`, because the screen may let go of a closed
    // sheet.
    sheet->close();
    EXPECT_FALSE(screen.createOpen());
    awaitTask(std::move(creation));
    // The prompt is created although the sheet was cancelled, so the list has to be fetched again
    // or it would miss an item the service has.
    ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/ai-prompts").isEmpty() && !screen.loading(); }));
    EXPECT_TRUE(names(*screen.prompts()).contains("Late Prompt"));
    // The next opening starts empty.
    screen.openCreate();
    EXPECT_TRUE(screen.createSheet()->name().isEmpty());
}

// --- Attract screens.

TEST_F(ContentHubScreensTest, AScreenIsCreatedAtItsOrientationsCanvas) {
    AttractScreensScreenModel screen(content.get());
    awaitTask(screen.load());
    ASSERT_FALSE(screen.screens()->items().isEmpty()) << "the demo account has attract screens";

    // The two canvases are the same size turned by 90 degrees: an untouched sheet gives the
    // portrait 2064 by 2752, and "landscape" swaps the sides to 2752 by 2064.
    const struct {
        const char* name;
        const char* orientation;  // "" leaves it as it starts
        qint64 width;
        qint64 height;
    } cases[] = {{"Portrait one", "", 2064, 2752}, {"Landscape one", "landscape", 2752, 2064}};
    for (const auto& c : cases) {
        screen.openCreate();
        AttractScreenCreateSheetModel* sheet = screen.createSheet();
        EXPECT_EQ(sheet->orientation(), "portrait");
        EXPECT_EQ(sheet->closeButtonTitle(), "Cancel");
        // A video is uploaded to a path that contains the screen's id, so the picker stays off
        // until the creation has supplied one.
        EXPECT_FALSE(sheet->pickerEnabled());
        sheet->setName(QStringLiteral("  %1 ").arg(QLatin1String(c.name)));
        if (*c.orientation) sheet->setOrientation(QLatin1String(c.orientation));
        // Unlike the sheet for prompts, this one stays open after creating, so that a video can
        // still be added.
        awaitTask(sheet->create());
        ASSERT_TRUE(sheet->isCreated()) << sheet->error().toStdString();
        EXPECT_EQ(sheet->closeButtonTitle(), "Done");
        EXPECT_TRUE(sheet->pickerEnabled());
        // Copied before close(), since the sheet must not be relied on once it is closed.
        const QString createdId = sheet->createdId();
        const qsizetype mark = logSize();
        sheet->close();   // "Done": closes, then reloads
        EXPECT_FALSE(screen.createOpen());
        ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/attract-screens").isEmpty() && !screen.loading(); }));
        const std::optional<RemoteAttractScreen> listed = screen.screens()->find(createdId);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->name, QLatin1String(c.name));
        EXPECT_EQ(listed->width, c.width);
        EXPECT_EQ(listed->height, c.height);
        // No video was chosen in either case, so the listed screen has no background address.
        EXPECT_FALSE(listed->backgroundVideoUrl);
    }
}

TEST_F(ContentHubScreensTest, AVideoIsStreamedAndAttachedOnceAndAnM4vGoesAsOctetStream) {
    const QString mp4 = files.filePath("clip.mp4");
    ASSERT_TRUE(TestMovies::make(mp4, TestMovies::Clip{}));
    const QString m4v = files.filePath("clip.m4v");
    // The same bytes under another extension: the difference in content type checked below can
    // only come from the file name.
    ASSERT_TRUE(QFile::copy(mp4, m4v));

    AttractScreensScreenModel screen(content.get());
    awaitTask(screen.load());
    screen.openCreate();
    QPointer<AttractScreenCreateSheetModel> sheet = screen.createSheet();
    sheet->setName("With video");
    // Before the screen exists the picker does nothing.
    qsizetype mark = logSize();
    sheet->chooseVideo(QUrl::fromLocalFile(m4v));
    EXPECT_FALSE(sheet->uploadingVideo());
    EXPECT_EQ(logSize(), mark);
    awaitTask(sheet->create());
    ASSERT_TRUE(sheet->isCreated());

    mark = logSize();
    // The upload runs in the background with no task to await; the busy flag is set before the
    // call returns, which is what the checks below rely on.
    sheet->chooseVideo(QUrl::fromLocalFile(m4v));
    EXPECT_TRUE(sheet->uploadingVideo());
    EXPECT_EQ(sheet->pickerTitle(), "Uploading…");
    EXPECT_FALSE(sheet->pickerEnabled());
    ASSERT_TRUE(waitUntil([&] { return !sheet->uploadingVideo(); }, 20000));
    EXPECT_TRUE(sheet->hasVideo());
    // The id is part of the path, so an upload to any other screen would not be counted.
    const QList<Logged> uploads = sent(mark, "POST", "device/attract-screens/" + sheet->createdId() + "/upload");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].contentType, "application/octet-stream");
    // The logged size equals the file's size, so the body is the bare file with no form wrapping
    // around it.
    EXPECT_EQ(uploads[0].size, QFileInfo(m4v).size());
    // The upload alone does not change the screen; this single PATCH attaches the uploaded video
    // to it. The busy flag falls only after both, so no further wait is needed.
    EXPECT_EQ(sent(mark, "PATCH", "device/attract-screens/" + sheet->createdId()).size(), 1);

    // One video per sheet.
    mark = logSize();
    // The sheet already has its video, so this choice is ignored, even though the file is a
    // different one.
    sheet->chooseVideo(QUrl::fromLocalFile(mp4));
    EXPECT_EQ(logSize(), mark);

    const QString createdId = sheet->createdId();
    sheet->close();
    // The screen was created after the last load, so finding it in the list proves that the reload
    // has arrived.
    ASSERT_TRUE(waitUntil([&] { return screen.screens()->find(createdId) && !screen.loading(); }));
    EXPECT_TRUE(screen.screens()->find(createdId)->backgroundVideoUrl);

    // An .mp4 goes as video/mp4; an unreadable file is dropped silently.
    screen.openCreate();
    sheet = screen.createSheet();
    sheet->setName("Mp4");
    awaitTask(sheet->create());
    mark = logSize();
    // The failed choice must not use up the sheet's one video: the busy flag stays off, and the
    // valid file on the next choice is still accepted. The mark lies before both, so the single
    // upload counted below also shows that this one sent nothing.
    sheet->chooseVideo(QUrl::fromLocalFile(files.filePath("missing.mp4")));
    EXPECT_FALSE(sheet->uploadingVideo());
    sheet->chooseVideo(QUrl::fromLocalFile(mp4));
    ASSERT_TRUE(waitUntil([&] { return !sheet->uploadingVideo(); }, 20000));
    const QList<Logged> mp4Uploads = sent(mark, "POST", "device/attract-screens/" + sheet->createdId() + "/upload");
    ASSERT_EQ(mp4Uploads.size(), 1);
    EXPECT_EQ(mp4Uploads[0].contentType, "video/mp4");
}

TEST_F(ContentHubScreensTest, CancelBeforeCreatingReloadsNothingAndAFailureKeepsTheSheet) {
    AttractScreensScreenModel screen(content.get());
    awaitTask(screen.load());
    screen.openCreate();
    qsizetype mark = logSize();
    // Nothing was created, so closing has no reason to fetch the list again.
    screen.createSheet()->close();
    EXPECT_FALSE(screen.createOpen());
    // Gives a reload queued on the event loop the chance to start, so that the empty result below
    // means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent(mark, "GET", "device/attract-screens").isEmpty());

    // A failed creation (here: signed out meanwhile): the banner, with
    // "Cancel" and "Create" in place; a new try clears it first.
    screen.openCreate();
    AttractScreenCreateSheetModel* sheet = screen.createSheet();
    sheet->setName("Offline");
    // The store looks for the token in the keyring when it makes a request, so removing it here
    // makes the next creation fail without touching the service.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(sheet->create());
    EXPECT_FALSE(sheet->isCreated());
    EXPECT_FALSE(sheet->error().isEmpty());
    EXPECT_EQ(sheet->closeButtonTitle(), "Cancel");
    EXPECT_TRUE(sheet->canCreate());
    QString error;
    // Puts the base fixture's token back, which is enough for the same sheet to succeed on the
    // second try with its name still filled in.
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error));
    awaitTask(sheet->create());
    EXPECT_TRUE(sheet->isCreated());
    EXPECT_TRUE(sheet->error().isEmpty());
}

TEST_F(ContentHubScreensTest, DeletingAnAttractScreenAsksFirst) {
    AttractScreensScreenModel screen(content.get());
    // Made through the store with a portrait canvas and no optional parts, since only the deletion
    // matters here.
    const RemoteAttractScreen made = awaitTask(content->createAttractScreen(
        "Doomed", "portrait", 2064, 2752, std::nullopt, std::nullopt, std::nullopt));
    awaitTask(screen.load());
    screen.requestDelete(made.id);
    EXPECT_EQ(screen.deleteTitle(), "Delete \"Doomed\"?");
    qsizetype mark = logSize();
    screen.cancelDelete();
    // The whole log is compared, so neither a deletion nor a reload may have followed the cancel.
    EXPECT_EQ(logSize(), mark);
    screen.requestDelete(made.id);
    mark = logSize();
    screen.confirmDelete();
    // confirmDelete() returns no task, so the end of the reload is the sign that the deletion is
    // over.
    ASSERT_TRUE(waitUntil([&] { return !sent(mark, "GET", "device/attract-screens").isEmpty() && !screen.loading(); }));
    EXPECT_EQ(sent(mark, "DELETE", "device/attract-screens/" + made.id).size(), 1);
    EXPECT_FALSE(screen.screens()->find(made.id));
    EXPECT_FALSE(screen.hasDeleteTarget());
}

// --- Failures that stay, and loads that overlap (a scripted peer).

class ContentHubPeerTest : public ::testing::Test {
protected:
    // Starts the peer first, because the client needs its origin as the base address. A failed
    // ASSERT in here leaves only this helper, not the test that called it.
    void start(ScriptedHttpPeer::Responder respond) {
        peer = std::make_unique<ScriptedHttpPeer>(std::move(respond));
        ASSERT_TRUE(peer->listening());
        client = SignedInStoreTest::makeClient(peer->origin() + "/api/v1");
        ContentStore::Options options = contentHubStoreOptions(client.get());
        // Replaces the token lookup with a fixed value, so these tests need neither a keyring nor
        // a signed-in account.
        options.token = [] { return std::optional<QString>("token"); };
        content = std::make_unique<ContentStore>(options);
    }
    // Members are destroyed in reverse order, so the store goes before the client it uses, and the
    // client before the peer it talks to.
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<ContentStore> content;
};

// An answer with exactly one set, "s1", that differs only in its name. The name is pasted into the
// JSON without escaping, so it must not contain quotes or backslashes.
QByteArray setsAnswer(const QString& name) {
    return QByteArray(R"({"stickerSets":[{"id":"s1","name":")") + name.toUtf8() +
           R"(","isLibrary":false,"stickers":[]}]})";
}

TEST_F(ContentHubPeerTest, ARefusedLoadStaysOnScreenAfterLaterSuccessesAndKeepsTheList) {
    bool failing = false;
    QString next = QStringLiteral("Set 1");
    // The lambda captures by reference, so changing `failing` or `next` between two loads changes
    // what the peer answers next.
    start([&](const ScriptedHttpPeer::Request&) {
        if (failing) return ScriptedHttpPeer::reply(403, R"({"error":"Not allowed right now."})");
        return ScriptedHttpPeer::reply(200, setsAnswer(next));
    });
    StickerSetsScreenModel screen(content.get());
    awaitTask(screen.load());
    EXPECT_EQ(names(*screen.stickerSets()), QStringList{"Set 1"});
    failing = true;
    awaitTask(screen.load());
    failing = false;
    // The new name is set only after the refused load. The list must still read "Set 1" now and
    // turn to "Set 3" with the next successful load.
    next = QStringLiteral("Set 3");
    EXPECT_FALSE(screen.error().isEmpty());
    EXPECT_FALSE(screen.loading());
    EXPECT_EQ(names(*screen.stickerSets()), QStringList{"Set 1"}) << "the old list stays";
    const QString error = screen.error();
    awaitTask(screen.load());
    EXPECT_EQ(names(*screen.stickerSets()), QStringList{"Set 3"});
    // A successful load replaces the list but does not clear the error, so the user still sees
    // that something failed.
    EXPECT_EQ(screen.error(), error);
}

TEST_F(ContentHubPeerTest, OfTwoOverlappingLoadsTheLaterOnesListShows) {
    int calls = 0;
    start([&](const ScriptedHttpPeer::Request&) {
        ++calls;
        ScriptedHttpPeer::Answer answer = ScriptedHttpPeer::reply(200, setsAnswer(QStringLiteral("Set %1").arg(calls)));
        // Reverses the order of the answers: request 2 gets "Set 2" at once, while "Set 1" for
        // request 1 comes 400 ms late.
        if (calls == 1) answer.delayMs = 400;   // the first answers last
        return answer;
    });
    StickerSetsScreenModel screen(content.get());
    QCoro::Task<> first = screen.load();
    // Waits until the first request has reached the peer. Otherwise the second could arrive first
    // and the numbering of the answers would be swapped.
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    QCoro::Task<> second = screen.load();
    awaitTask(std::move(second));
    EXPECT_EQ(names(*screen.stickerSets()), QStringList{"Set 2"});
    // The later load alone decides the busy state; the first one is still waiting for its answer
    // here.
    EXPECT_FALSE(screen.loading());
    // The late answer "Set 1" now arrives and has to be dropped, or it would overwrite the newer
    // list.
    awaitTask(std::move(first));
    EXPECT_EQ(names(*screen.stickerSets()), QStringList{"Set 2"});
    EXPECT_FALSE(screen.loading());
}

TEST_F(ContentHubPeerTest, AFailedDeletionShowsTheBannerAndKeepsTheItem) {
    start([&](const ScriptedHttpPeer::Request& request) {
        // Only the deletion fails; every other request gets the same list, so the item is there
        // before and after.
        if (request.method == "DELETE") return ScriptedHttpPeer::reply(500, R"({"error":"Could not delete."})");
        return ScriptedHttpPeer::reply(
            200, R"({"attractScreens":[{"id":"a1","name":"Kept","width":1080,"height":1920,"liveView":false,)"
                 R"("backgroundColor":"#000000","elements":[]}]})");
    });
    AttractScreensScreenModel screen(content.get());
    awaitTask(screen.load());
    screen.requestDelete("a1");
    // Awaits the deletion of the id the alert holds, the same value a confirmation would act on.
    awaitTask(screen.deleteItem(screen.deleteTargetId()));
    // The banner shows the text from the answer's "error" field, not a general message for status
    // 500.
    EXPECT_EQ(screen.error(), "Could not delete.");
    EXPECT_TRUE(screen.screens()->find("a1"));
    awaitTask(screen.load());
    EXPECT_EQ(screen.error(), "Could not delete.");
    // The alert's target is gone although the deletion failed; a new try has to start with
    // requestDelete() again.
    EXPECT_FALSE(screen.hasDeleteTarget());
}

}  // namespace
