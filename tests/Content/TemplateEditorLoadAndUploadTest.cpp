// The editor screen against the real stand-in service over HTTPS: loading
// through the screen, a drag that reaches the service, and the image and
// overlay video uploads with their MIME types and failures.

#include "TemplateEditorServiceFixture.h"

#include "QmlViewLoader.h"
#include "TestMovies.h"

#include "Content/TemplateEditorInspectorModel.h"
#include "Content/TemplateEditorViewState.h"

#include <QBuffer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Encodes a real 64×48 picture in memory. The format has to be named, since a buffer has no file
// extension from which QImage could take it.
QByteArray screenServicePicture(const char* format) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor("#3366CC"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Writes the bytes under the given name and returns a local file URL. A failed write is reported
// but does not stop the test. The file is closed on return, so its data is on disk before an
// upload reads it.
QUrl screenServiceFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << name.toStdString();
    return QUrl::fromLocalFile(path);
}

// Adds to the service tests a view of the uploads taken from the service's own access log, and a
// temporary folder for files to send, which is removed with the test.
class TemplateEditorScreenServiceTest : public TemplateEditorServiceTest {
protected:
    // The uploads of the template logged since `from`.
    QList<BoothServiceProcess::LoggedRequest> uploads(const QString& id, qsizetype from = 0) const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const auto& request : service->accessLog())
            if (request.method == QLatin1String("POST") &&
                request.path == QStringLiteral("/api/v1/device/templates/") + id + QStringLiteral("/upload"))
                found.append(request);
        // `from` counts matching uploads, not lines of the log. After two uploads, from = 2 leaves
        // just the later ones, or an empty list if there are none.
        return found.mid(from);
    }
    QTemporaryDir files;
};

}  // namespace

TEST_F(TemplateEditorScreenServiceTest, TheScreenLoadsAndADragReachesTheService) {
    const QString id = createTemplate();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplateEditorView"),
                            {{"store", QVariant::fromValue(store.get())}, {"templateID", id}}, 1180, 1136, &error))
        << error.toStdString();
    // The load runs over the network, so the title item is polled for instead of being expected
    // right after the view is created.
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("toolbarTitle")) != nullptr; }, 10000));
    EXPECT_EQ(loader.item(QStringLiteral("toolbarTitle"))->property("text").toString(), "Editor");
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("element-N2")) != nullptr; }, 5000));

    // N2 is a 100-pixel box at (20, 20); the canvas is drawn at scale 0.5.
    QQuickItem* element = loader.item(QStringLiteral("element-N2"));
    // Taken from the drawn item, so the press lands in the middle of the box at whatever scale the
    // canvas is drawn.
    const QPoint from = element->mapToScene(QPointF(element->width() / 2, element->height() / 2)).toPoint();
    QTest::mousePress(loader.window(), Qt::LeftButton, {}, from);
    // Six moves of (25, 50) add up to the release point at (150, 300), so the drag passes through
    // steps in between as a hand would make it.
    for (int step = 1; step <= 6; ++step) QTest::mouseMove(loader.window(), from + QPoint(step * 25, step * 50));
    QTest::mouseRelease(loader.window(), Qt::LeftButton, {}, from + QPoint(150, 300));

    ASSERT_TRUE(waitUntil([&] { return patches(id) >= 1; }, 5000));
    // Polls what the service has stored, not the screen's model, until N2 is where the drag left
    // it.
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonValue& value : stored(id).value("elements").toArray()) {
            const QJsonObject e = value.toObject();
            // 150 by 300 screen pixels at scale 0.5 are 300 by 600 on the canvas; from (20, 20)
            // that gives (320, 620).
            if (e.value("id").toString() == "N2") return e.value("x").toDouble() == 320 && e.value("y").toDouble() == 620;
        }
        return false;
    }, 5000)) << QJsonDocument(stored(id)).toJson().toStdString();
}

TEST_F(TemplateEditorScreenServiceTest, AnUnknownTemplateShowsTheLoadErrorAlone) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplateEditorView"),
                            {{"store", QVariant::fromValue(store.get())}, {"templateID", "no-such-template"}}, 1180,
                            900, &error))
        << error.toStdString();
    // The item may be missing until the load has failed, hence the null check inside the poll.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* text = loader.item(QStringLiteral("loadErrorText"));
        return text && text->isVisible();
    }, 10000));
    EXPECT_FALSE(loader.item(QStringLiteral("loadErrorText"))->property("text").toString().isEmpty());
    // The toolbar is not just hidden: after a failed load the item does not exist.
    EXPECT_EQ(loader.item(QStringLiteral("toolbarRow")), nullptr);
}

TEST_F(TemplateEditorScreenServiceTest, ImageUploadsAddAnImageElementByTheirType) {
    const QString id = createTemplate();
    std::unique_ptr<TemplateEditorViewModel> model = open(id);
    TemplateEditorViewState state(model.get());

    // The upper-case .PNG checks that the type is found whatever the case of the extension.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* sentAs;
    } files_[] = {{"shot.PNG", screenServicePicture("PNG"), "image/png"},
                  {"shot.jpeg", screenServicePicture("JPEG"), "image/jpeg"}};
    for (const auto& f : files_) {
        const qsizetype before = model->elements().size();
        // Runs the upload to its end, so the model and the access log can be read on the next
        // lines without polling.
        awaitTask(state.uploadImageElement(screenServiceFile(files, QLatin1String(f.name), f.bytes)));
        ASSERT_EQ(model->elements().size(), before + 1) << f.name;
        const RemoteTemplateElement& added = model->elements().last();
        EXPECT_EQ(added.kind, "image");
        // The place and size are fixed: the 64×48 picture still becomes a 200×200 element at (100,
        // 100).
        EXPECT_EQ((QList<double>{added.x, added.y, added.w, added.h}), (QList<double>{100, 100, 200, 200}));
        EXPECT_TRUE(added.src->startsWith("https://")) << added.src->toStdString();
        EXPECT_EQ(model->selectedElementID(), added.id);
        EXPECT_EQ(uploads(id).last().contentType, QLatin1String(f.sentAs));
        // An image is sent without a query, whereas the overlay video further down is marked with
        // video=1.
        EXPECT_TRUE(uploads(id).last().query.isEmpty());
    }
    model->undo();
    // Two elements from the template plus two uploads make four; one undo takes back just the last
    // upload and leaves three.
    EXPECT_EQ(model->elements().size(), 3);

    // A text file named .png (refused by the service), an empty file and a
    // missing one change nothing.
    const qsizetype sent = uploads(id).size();
    awaitTask(state.uploadImageElement(screenServiceFile(files, "notes.png", "just text, no picture")));
    awaitTask(state.uploadImageElement(screenServiceFile(files, "empty.png", QByteArray())));
    awaitTask(state.uploadImageElement(QUrl::fromLocalFile(files.filePath("missing.png"))));
    EXPECT_EQ(model->elements().size(), 3);
    // Three attempts but one POST: the text file reaches the service and gets 415, while the empty
    // and the missing file are stopped before anything is sent.
    ASSERT_EQ(uploads(id, sent).size(), 1);
    EXPECT_EQ(uploads(id, sent).first().status, 415);
}

TEST_F(TemplateEditorScreenServiceTest, OverlayVideoUploadsSetTheBackgroundOnlyInTheModeTheyStartedIn) {
    const QString id = createTemplate();
    std::unique_ptr<TemplateEditorViewModel> model = open(id);
    TemplateEditorViewState state(model.get());
    const QString mp4 = files.filePath("clip.mp4");
    ASSERT_TRUE(TestMovies::make(mp4, TestMovies::Clip{.frames = 30}));
    const QString mov = files.filePath("clip.MOV");
    // The same bytes under another extension. They go out as video/quicktime here and as video/mp4
    // below, so the type follows the name and not the content.
    ASSERT_TRUE(QFile::copy(mp4, mov));

    model->setLayoutMode(TemplateLayoutMode::gifPortrait);
    awaitTask(state.uploadOverlayVideo(QUrl::fromLocalFile(mov)));
    // An ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(model->backgroundImageUrl());
    EXPECT_TRUE(model->backgroundImageUrl()->startsWith("https://"));
    EXPECT_EQ(uploads(id).last().contentType, "video/quicktime");
    EXPECT_EQ(uploads(id).last().query, "video=1");
    EXPECT_EQ(state.background(), TemplateEditorViewState::Background::Video) << model->backgroundImageUrl()->toStdString();

    model->setLayoutMode(TemplateLayoutMode::normal);
    awaitTask(state.uploadOverlayVideo(QUrl::fromLocalFile(mp4)));
    EXPECT_EQ(uploads(id).last().contentType, "video/mp4");
    ASSERT_TRUE(model->backgroundImageUrl());
    EXPECT_FALSE(model->canUndo()) << "the new background is no undo step";

    // Switched to another mode before the answer: the answer is dropped.
    model->setBackgroundImageUrl(std::nullopt);
    // A QCoro task starts running when it is called, up to its first wait. Holding it instead of
    // awaiting it lets the mode change while the upload is under way.
    QCoro::Task<> upload = state.uploadOverlayVideo(QUrl::fromLocalFile(mp4));
    model->setLayoutMode(TemplateLayoutMode::videoPortrait);
    awaitTask(std::move(upload));
    // Back to the mode the upload started in, to see that its answer was not kept there for later.
    model->setLayoutMode(TemplateLayoutMode::normal);
    EXPECT_FALSE(model->backgroundImageUrl()) << model->backgroundImageUrl().value_or("").toStdString();
    EXPECT_TRUE(settle(*model));
}

TEST_F(TemplateEditorScreenServiceTest, ALoadDroppedBeforeItsAnswerAppliesNothingAndTheNextOneDoes) {
    const QString id = createTemplate();
    const QString templatePath = QStringLiteral("/api/v1/device/templates/") + id;
    TemplateEditorViewModel model(store.get(), id, clock.options(fonts.get()));

    // Dropped while the template is on its way: the answer arrives and is
    // ignored, and the load asks for nothing more.
    QCoro::Task<> dropped = model.load();
    // load() has already sent its request by now, as the one GET counted below shows; cancelling
    // does not call the request back but makes the load ignore its answer.
    model.cancelLoad();
    awaitTask(std::move(dropped));
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), templatePath), 1);
    EXPECT_FALSE(model.templ().has_value());
    EXPECT_FALSE(model.loadError().has_value());
    EXPECT_EQ(model.elementList()->rowCount(), 0);
    // The output sizes and fonts are asked for after the template has arrived, so zero requests
    // show that the dropped load went no further.
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), templatePath + QStringLiteral("/output-sizes")), 0);
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/fonts")), 0);

    // A dropped load of an unknown template shows no error either.
    TemplateEditorViewModel unknown(store.get(), QStringLiteral("no-such-template"), clock.options(fonts.get()));
    QCoro::Task<> failing = unknown.load();
    unknown.cancelLoad();
    awaitTask(std::move(failing));
    // The service's refusal would normally become the load error; for a dropped load it is
    // swallowed like any other answer.
    EXPECT_FALSE(unknown.loadError().has_value());

    // Of two overlapping loads only the newer one applies; it applies all.
    QCoro::Task<> older = model.load();
    QCoro::Task<> newer = model.load();
    // The newer load is awaited first and the older one after it, so the checks below also cover
    // an older load that ends late: it must neither overwrite the data nor disturb isLoading.
    awaitTask(std::move(newer));
    awaitTask(std::move(older));
    ASSERT_TRUE(model.templ().has_value());
    EXPECT_EQ(model.templ()->name, "Editor");
    EXPECT_EQ(model.elementList()->rowCount(), 2);
    EXPECT_FALSE(model.isLoading());
    // One font request for three loads of this model: the cancelled one and the older one both
    // stopped after the template.
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/fonts")), 1);
}

TEST_F(TemplateEditorScreenServiceTest, AHiddenOrGoneScreenTakesNothingFromItsLoadAndLoadsAgainWhenShown) {
    const QString id = createTemplate();
    const QString templatePath = QStringLiteral("/api/v1/device/templates/") + id;

    TemplateEditorViewState state;
    // This state is given no model; it makes its own from the store and the template ID, so both
    // are set before the model is read.
    state.setStore(store.get());
    state.setTemplateID(id);
    TemplateEditorViewModel* model = state.viewModel();
    ASSERT_NE(model, nullptr);
    state.setShown(true);
    // Hidden at once, while the load that showing it began is still waiting for its answer.
    state.setShown(false);
    ASSERT_TRUE(waitUntil([&] { return service->countRequests(QStringLiteral("GET"), templatePath) == 1; }, 10000));
    // The answer comes and goes without filling the hidden screen's model.
    EXPECT_FALSE(waitUntil([&] { return model->templ().has_value() || !model->isLoading(); }, 1500));
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/fonts")), 0);

    // Shown again: a load of its own that applies.
    state.setShown(true);
    ASSERT_TRUE(waitUntil([&] { return model->templ().has_value() && !model->isLoading(); }, 10000));
    EXPECT_EQ(state.title(), "Editor");
    // At least one more GET: with a saved copy the client waits less and,
    // on a busy machine, may ask a second time.
    EXPECT_GE(service->countRequests(QStringLiteral("GET"), templatePath), 2);

    // A screen that goes while its model waits to save: the model lives on
    // for the save, but a load begun by the screen fills nothing.
    QPointer<TemplateEditorViewModel> kept;
    {
        TemplateEditorViewState other;
        other.setStore(store.get());
        other.setTemplateID(id);
        // A guarded pointer, which turns null when the model is destroyed, so the checks after the
        // block can ask whether it still lives.
        kept = other.viewModel();
        ASSERT_TRUE(kept);
        other.setShown(true);
        // Scheduled before the block ends, since the waiting save is what keeps the model alive
        // once its screen has gone.
        kept->scheduleAutosave();
    }
    ASSERT_TRUE(kept);
    ASSERT_TRUE(waitUntil([&] { return service->countRequests(QStringLiteral("GET"), templatePath) == 3; }, 10000));
    // (The model may go once its save has run; gone, it holds nothing either.)
    EXPECT_FALSE(waitUntil([&] { return kept && kept->templ().has_value(); }, 1500));
    // The single font request belongs to the load of the screen shown again; neither the hidden
    // nor the destroyed screen got that far.
    EXPECT_EQ(service->countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/device/fonts")), 1);
}

TEST_F(TemplateEditorScreenServiceTest, FontFilesChosenOnTheScreenArriveUnderTheirNamesAndADoubleDeleteRemovesOnce) {
    const QString id = createTemplate();
    TemplateEditorViewState state;
    state.setStore(store.get());
    state.setTemplateID(id);
    TemplateEditorViewModel* model = state.viewModel();
    state.setShown(true);
    // The demo account's own fonts arrive with the load.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading() && !model->customFonts().isEmpty(); }, 10000));
    TemplateEditorInspectorModel inspector;
    inspector.setViewModel(model);
    // Read after the wait above, so that the demo fonts are in the list; it is the baseline for
    // the comparisons to come.
    const QStringList demoFonts = inspector.customFontNames();
    // Asks the service directly, so each change is checked there as well as in the inspector's
    // list.
    const auto serviceFonts = [&] { return send("GET", QStringLiteral("device/fonts")).json().value("fonts").toArray().size(); };
    const qsizetype before = serviceFonts();

    // Needs the DejaVu fonts installed at this path, since the service must be given a real font.
    QFile woff2(QStringLiteral("/usr/share/fonts/woff2/dejavu/DejaVuSansMono.woff2"));
    ASSERT_TRUE(woff2.open(QIODevice::ReadOnly));
    // The characters &, =, #, + and the space have a meaning of their own in URLs and form data.
    // The name must come back whole, with just the extension removed.
    const QUrl odd = screenServiceFile(files, QStringLiteral("a&b=c #1+.woff2"), woff2.readAll());
    awaitTask(state.uploadFontFile(odd));
    ASSERT_FALSE(model->saveError().has_value()) << model->saveError()->toStdString();
    EXPECT_EQ(inspector.customFontNames(), demoFonts + QStringList{QStringLiteral("a&b=c #1+")});
    EXPECT_EQ(serviceFonts(), before + 1);

    // A picture named like a font is refused and reported; an empty file is not read.
    const QUrl fake = screenServiceFile(files, QStringLiteral("Fake.ttf"), screenServicePicture("PNG"));
    awaitTask(state.uploadFontFile(fake));
    EXPECT_EQ(model->saveError(), QStringLiteral("Couldn't upload that font."));
    // Counted after the refused picture, so any further POST would have to come from the empty
    // file.
    const int posts = service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/fonts"));
    awaitTask(state.uploadFontFile(screenServiceFile(files, QStringLiteral("Empty.otf"), QByteArray())));
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/fonts")), posts);
    EXPECT_EQ(inspector.customFontNames().size(), demoFonts.size() + 1);

    // Two presses of the trash button: two deletes, the second refused.
    const int row = int(inspector.customFontNames().indexOf(QStringLiteral("a&b=c #1+")));
    // Both calls are made before the event loop runs again, so the second is given the same row
    // while the first delete is still unanswered.
    state.deleteFont(row);
    state.deleteFont(row);
    ASSERT_TRUE(waitUntil([&] {
        return service->countRequests(QStringLiteral("DELETE"), QStringLiteral("/api/v1/device/fonts/")) == 2 &&
               inspector.customFontNames() == demoFonts;
    }, 10000));
    // The count is back to where it started, so the second delete took no other font with it.
    EXPECT_EQ(serviceFonts(), before);
}
