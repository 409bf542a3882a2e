// The templates manager's model: the export file and its proposed name, and
// loading, duplicating and deleting against the real stand-in service over
// HTTPS with the device's token in the keyring of the private bus (the
// service's request log tells what was sent). The overlap of two loads comes
// from a scripted peer that answers the first one late.

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "SignedInStoreTest.h"
#include "ScriptedHttpPeer.h"
#include "WaitUntil.h"

#include "Content/JSONFileDocument.h"
#include "Content/TemplatesManagerViewModel.h"
#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Model = TemplatesManagerViewModel;

// Reads up to the terminating zero. Characters beyond U+FFFF, such as \U0001F389, become two
// UTF-16 units, so the names built here also test that such pairs are handled as one character.
QString wide(const char16_t* text) { return QString::fromUtf16(text); }

// Keeps the model's row order, so comparing two of these lists checks the order of the cards as
// well as their presence.
QStringList ids(const TemplateCardListModel* cards) {
    QStringList out;
    for (const RemoteTemplate& templ : cards->templates()) out << templ.id;
    return out;
}

// Holds one photo slot, so that a comparison of whole templates also covers elements nested inside
// a layout.
RemoteAiTemplateLayout layout(qint64 width, qint64 height, const QString& colour) {
    RemoteAiTemplateLayout canvas;
    canvas.backgroundColor = colour;
    canvas.width = width;
    canvas.height = height;
    canvas.elements = {RemoteTemplateElement::newPhotoSlot(10, 20, 300, 400, 0)};
    return canvas;
}

// --- The export file.

TEST(TemplateExport, TheProposedNameKeepsLettersNumbersSpacesAndHyphens) {
    // 300 bytes in UTF-8, cut to 200 letters. The accented name below is also 300 bytes but has
    // only 150 characters, and is cut to 100: the limit counts bytes, not characters.
    const QString longName = QString(300, u'a');
    const QString accents = QString(150, QChar(0x00E9));   // é: two bytes each
    // Refused characters are dropped, not replaced: "Wedding / 2024!" loses the slash and keeps
    // the spaces on both sides of it, hence two in a row. Outer spaces are trimmed, inner ones
    // stay. Trimming has to come after the cut too: 199 letters followed by " b" are cut to 200
    // bytes ending in a space, which then goes. If nothing is left, the name is "template".
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("Wedding / 2024!"), QStringLiteral("Wedding  2024.json")},
        {QStringLiteral("    "), QStringLiteral("template.json")},
        {QStringLiteral("!?/*.,"), QStringLiteral("template.json")},
        {QString(), QStringLiteral("template.json")},
        {wide(u"\u00C9t\u00E9-Menu"), wide(u"\u00C9t\u00E9-Menu.json")},
        {QStringLiteral("a_b.c"), QStringLiteral("abc.json")},
        {wide(u"Party \U0001F389 time \u2728"), QStringLiteral("Party  time.json")},
        {wide(u"\U0001F389\U0001F389"), QStringLiteral("template.json")},
        {QStringLiteral("../x"), QStringLiteral("x.json")},
        {QStringLiteral("  Gala  Night  "), QStringLiteral("Gala  Night.json")},
        {wide(u"\u0664\u0662 \u6625 \u0391\u03B2"), wide(u"\u0664\u0662 \u6625 \u0391\u03B2.json")},   // other scripts
        {QStringLiteral("tab\there\nnewline"), QStringLiteral("tabherenewline.json")},
        // Cut to 200 bytes of UTF-8, on whole characters.
        {longName, QString(200, u'a') + QStringLiteral(".json")},
        {accents, QString(100, QChar(0x00E9)) + QStringLiteral(".json")},
        {QString(199, u'a') + QChar(0x00E9), QString(199, u'a') + QStringLiteral(".json")},
        {QString(199, u'a') + QStringLiteral(" b"), QString(199, u'a') + QStringLiteral(".json")},
    };
    for (const auto& c : cases) {
        const QString proposed = Model::exportFilename(c.name);
        EXPECT_EQ(proposed, c.expected) << c.name.left(40).toStdString();
        // 200 bytes of name plus the five of ".json".
        EXPECT_LE(proposed.toUtf8().size(), 205);
    }
}

TEST(TemplateExport, TheFileIsTheTemplatesJsonIndentedWithSortedKeysAndTheSameEveryTime) {
    RemoteTemplate templ;
    templ.id = QStringLiteral("tpl_1");
    templ.name = QStringLiteral("Gala");
    templ.printerBrand = QStringLiteral("Lumo");
    templ.elements = {RemoteTemplateElement::newPhotoSlot(1, 2, 3, 4, 0)};
    templ.gifPortraitLayout = layout(720, 1280, QStringLiteral("#000000"));
    // Encoded twice from the same value, to show that the key order does not vary between calls.
    const std::optional<QByteArray> first = Model::exportData(templ);
    const std::optional<QByteArray> second = Model::exportData(templ);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(first->contains("\n    \""));   // indented
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*first, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // Parsing the file back must give the template's own JSON, so indenting and sorting neither
    // lose nor change a value.
    EXPECT_EQ(document.object(), templ.toJson());
    // The top-level keys appear in sorted order.
    QStringList keys;
    // Exactly four spaces before the quote pick out the top level, since nested keys are indented
    // further. MultilineOption lets ^ match at each line start and not just at the start of the
    // text.
    const QRegularExpression topKey(QStringLiteral("^    \"([^\"]+)\":"), QRegularExpression::MultilineOption);
    for (auto it = topKey.globalMatch(QString::fromUtf8(*first)); it.hasNext();) keys << it.next().captured(1);
    // Checked first, because a pattern that missed some keys could still yield a sorted list.
    ASSERT_EQ(keys.size(), templ.toJson().size());
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
}

// JSON has no form for NaN or infinity, and Qt's writer would put null in their place. The export
// is refused as a whole instead of producing a file that differs from the template.
TEST(TemplateExport, ATemplateHoldingANumberJsonCannotWriteIsNotExported) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        RemoteTemplate templ;
        templ.id = QStringLiteral("tpl_nan");
        templ.name = QStringLiteral("Broken");
        RemoteTemplateElement slot = RemoteTemplateElement::newPhotoSlot(1, 2, 3, 4, 0);
        slot.x = bad;
        templ.aiLandscapeLayout = layout(1800, 1200, QStringLiteral("#FFFFFF"));
        // The bad number sits in an element of a layout, not in the template's own elements, so
        // the check has to reach down to nested values.
        templ.aiLandscapeLayout->elements = {slot};
        EXPECT_FALSE(Model::exportData(templ).has_value());

        Model model;
        QSignalSpy exporting(&model, &Model::isExportingDownloadChanged);
        // A refused download leaves the model as it was: the default file name rather than
        // "Broken.json", no document, and no change signal, not even a brief switch on and off.
        model.download(templ);
        EXPECT_FALSE(model.isExportingDownload());
        EXPECT_EQ(model.downloadFilename(), QStringLiteral("template.json"));
        EXPECT_FALSE(model.downloadDocument().has_value());
        EXPECT_EQ(exporting.count(), 0);
    }
}

TEST(TemplateExport, ADownloadProposesTheNameAndTheChosenFileGetsTheBytes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RemoteTemplate templ;
    templ.id = QStringLiteral("tpl_2");
    templ.name = QStringLiteral("Wedding / 2024!");
    Model model;
    // The download only prepares the document and its name; nothing reaches the disk until
    // saveDownload gets a file.
    model.download(templ);
    EXPECT_TRUE(model.isExportingDownload());
    EXPECT_EQ(model.downloadFilename(), QStringLiteral("Wedding  2024.json"));
    // Joins the chosen folder and the cleaned name into the URL that is offered for saving.
    const QUrl proposed = model.proposedDownloadFile(QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(proposed, QUrl::fromLocalFile(folder.filePath(QStringLiteral("Wedding  2024.json"))));

    // Saved over an older file: the same bytes as the encoding.
    QFile older(proposed.toLocalFile());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // Old contents give the save something to replace; the comparison below would fail if any of
    // them stayed behind.
    older.write("old contents that are longer than nothing");
    older.close();
    model.saveDownload(proposed);
    EXPECT_FALSE(model.isExportingDownload());
    EXPECT_TRUE(model.loadError().isEmpty());
    EXPECT_EQ(JSONFileDocument::read(proposed.toLocalFile()).data, *Model::exportData(templ));

    // A failed write is shown; the file there stays whole.
    model.download(templ);
    // The parent folders do not exist and are not created, so the write fails. The export still
    // ends, leaving the model ready for another download.
    model.saveDownload(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing/folder/x.json"))));
    EXPECT_FALSE(model.isExportingDownload());
    EXPECT_TRUE(model.loadError().startsWith(QStringLiteral("Couldn't save the file"))) << model.loadError().toStdString();

    // A cancelled panel is silent.
    Model quiet;
    quiet.download(templ);
    // An empty URL is how a cancelled choice arrives. It ends the export like a save does, but
    // sets no error.
    quiet.saveDownload(QUrl());
    EXPECT_FALSE(quiet.isExportingDownload());
    EXPECT_TRUE(quiet.loadError().isEmpty());
}

// A folder, an absent file and an empty file all read as empty bytes. A caller cannot tell them
// apart by the data alone.
TEST(TemplateExport, ReadingSomethingThatIsNotARegularFileGivesNoBytes) {
    QTemporaryDir folder;
    EXPECT_TRUE(JSONFileDocument::read(folder.path()).data.isEmpty());
    EXPECT_TRUE(JSONFileDocument::read(folder.filePath(QStringLiteral("absent.json"))).data.isEmpty());
    QFile empty(folder.filePath(QStringLiteral("empty.json")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_TRUE(JSONFileDocument::read(empty.fileName()).data.isEmpty());
}

// --- The cards.

TEST(TemplateCards, SizeTextAndThumbnailFit) {
    EXPECT_EQ(TemplateCardListModel::sizeText(1200, 1800), wide(u"1200\u00D71800px"));
    // The picture is scaled to fit a box of 240 by 208, keeping its proportions. For 1200 × 1800
    // the height is the tighter side: 208 / 1800 gives a width of about 138.7. For 1800 × 1200 it
    // is the width: 240 / 1800 gives a height of 160.
    EXPECT_EQ(TemplateCardListModel::thumbnailSize(1200, 1800), QSizeF(208.0 * 1200 / 1800, 208));
    EXPECT_EQ(TemplateCardListModel::thumbnailSize(1800, 1200), QSizeF(240, 160));
    EXPECT_EQ(TemplateCardListModel::thumbnailSize(240, 208), QSizeF(240, 208));
    EXPECT_EQ(TemplateCardListModel::thumbnailSize(600, 0), QSizeF(240, 240.0 / 600));   // height 0 counts as 1
    // Unlike the height, a width of 0 is not raised to 1, so the result is an empty size.
    EXPECT_TRUE(TemplateCardListModel::thumbnailSize(0, 600).isEmpty());
}

// --- Against the stand-in service.

class TemplatesManagerServiceTest : public SignedInStoreTest {
public:
    void SetUp() override { startSignedIn({.demo = true, .tls = true, .accessLog = true, .testControls = true}); }

    // Goes through the store and not through the model under test, so a model shows the new
    // template only after its next load. Without an overlay type the result is a print template,
    // with one it is an overlay frame.
    RemoteTemplate create(const QString& name, std::optional<QString> overlayType = std::nullopt) {
        return awaitTask(store->createTemplate(name, 1200, 1800, std::nullopt, std::nullopt,
                                               QList<RemoteTemplateElement>{RemoteTemplateElement::newPhotoSlot(
                                                   100, 100, 400, 600, 0)},
                                               overlayType));
    }
    QJsonObject stored(const QString& id) const {
        return service->send("GET", QStringLiteral("device/templates/") + id, {}, token).json().value("template").toObject();
    }
    // Compares the whole path, so counting the listing does not pick up requests for a single
    // template below it. The query is logged apart from the path, so listings with and without one
    // count alike.
    int requests(const char* method, const QString& path) const {
        int count = 0;
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == QLatin1String(method) && request.path == path) ++count;
        return count;
    }
    // For work the model starts by itself, where the test has no task to await. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void settle(Model& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }

};

TEST_F(TemplatesManagerServiceTest, ALoadListsPrintTemplatesAndOverlayFramesApartAndCountsOnlyTemplates) {
    Model model(store.get());
    // Watches the list model's signals and row counts while the loads change it, and reports
    // inconsistencies as warnings.
    QAbstractItemModelTester tester(model.templates(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_TRUE(model.isLoading());   // the spinner shows before the first load
    EXPECT_EQ(model.contentState(), Model::ContentState::Loading);
    awaitTask(model.load());
    // The service may already hold templates, so the checks below compare with this state instead
    // of fixed numbers.
    const QStringList before = ids(model.templates());
    const int frames = model.overlayFrames()->count();

    const RemoteTemplate print = create(QStringLiteral("Gala print"));
    const RemoteTemplate frame = create(QStringLiteral("Gala frame"), QStringLiteral("gif"));
    awaitTask(model.load());
    EXPECT_FALSE(model.isLoading());
    EXPECT_TRUE(model.loadError().isEmpty());
    // The new template is expected last, after the earlier ones in their old order.
    EXPECT_EQ(ids(model.templates()), before + QStringList{print.id});
    EXPECT_TRUE(ids(model.overlayFrames()).contains(frame.id));
    EXPECT_FALSE(ids(model.templates()).contains(frame.id));
    EXPECT_EQ(model.overlayFrames()->count(), frames + 1);
    EXPECT_EQ(model.contentState(), Model::ContentState::Grid);
    const int count = model.templates()->count();
    // The singular form holds for exactly one; zero takes the plural, as checked further down.
    EXPECT_EQ(model.countText(), count == 1 ? QStringLiteral("1 template") : QStringLiteral("%1 templates").arg(count));

    // Down to one print template, then none: the count line and the empty state.
    for (const QString& id : ids(model.templates()))
        if (id != print.id) awaitTask(store->deleteTemplate(id));
    awaitTask(model.load());
    EXPECT_EQ(model.countText(), QStringLiteral("1 template"));
    awaitTask(store->deleteTemplate(print.id));
    awaitTask(model.load());
    EXPECT_EQ(model.countText(), QStringLiteral("0 templates"));
    EXPECT_EQ(model.contentState(), Model::ContentState::Empty);
    // The overlay frame created above still exists, yet the state is Empty: frames have no say in
    // the count line or the empty state.
    EXPECT_GE(model.overlayFrames()->count(), 1);   // frames never count
}

TEST_F(TemplatesManagerServiceTest, AFailedLoadKeepsTheListsAndSkipsTheOverlayFrames) {
    Model model(store.get());
    create(QStringLiteral("Kept"));
    create(QStringLiteral("Kept frame"), QStringLiteral("boomerang"));
    awaitTask(model.load());
    const QStringList templates = ids(model.templates());
    const QStringList frames = ids(model.overlayFrames());
    ASSERT_FALSE(templates.isEmpty());
    ASSERT_FALSE(frames.isEmpty());
    // Taken after the successful load, so that the failed one can be shown to add no listing.
    const int listings = requests("GET", QStringLiteral("/api/v1/device/templates"));

    // The token is looked up for each call, so removing it makes the very next load fail although
    // the model and store are unchanged.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    awaitTask(model.load());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.loadError(), APIError::unauthorized().errorDescription());
    // The lists are replaced only by a successful answer; a failure leaves the cards the user
    // already sees.
    EXPECT_EQ(ids(model.templates()), templates);
    EXPECT_EQ(ids(model.overlayFrames()), frames);
    EXPECT_EQ(requests("GET", QStringLiteral("/api/v1/device/templates")), listings);   // nothing was asked

    // A first load that fails shows the error over the empty state.
    Model fresh(store.get());
    awaitTask(fresh.load());
    EXPECT_EQ(fresh.contentState(), Model::ContentState::Empty);
    EXPECT_EQ(fresh.loadError(), APIError::unauthorized().errorDescription());
    EXPECT_EQ(fresh.countText(), QStringLiteral("0 templates"));

    // The next load clears the error line at its start.
    QString error;
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error));
    // Attached while the error of the failed load is still set, so clearing it must be signalled
    // at least once.
    QSignalSpy errors(&model, &Model::loadErrorChanged);
    awaitTask(model.load());
    EXPECT_TRUE(model.loadError().isEmpty());
    EXPECT_GE(errors.count(), 1);
}

TEST_F(TemplatesManagerServiceTest, ADuplicateIsAWholeCopyListedAfterTheReloadAndNotOpened) {
    RemoteTemplate source = create(QStringLiteral("Summer"));
    source.printerBrand = QStringLiteral("Lumo");
    source.padding = QStringLiteral("small");
    source.glamEnabled = true;
    source.glamIntensity = 70;
    source.backgroundRemovalEnabled = true;
    source.aiPortraitLayout = layout(1024, 1536, QStringLiteral("#112233"));
    source.videoLandscapeLayout = layout(1920, 1080, QStringLiteral("#445566"));
    // The create helper has no arguments for these fields, so they are set by an update. The
    // returned template replaces the local one, which makes the later comparison start from what
    // the service holds.
    source = awaitTask(store->updateTemplate(source));

    Model model(store.get());
    awaitTask(model.load());
    const int listed = model.templates()->count();
    const int posts = requests("POST", QStringLiteral("/api/v1/device/templates"));
    awaitTask(model.duplicate(source));
    EXPECT_TRUE(model.loadError().isEmpty()) << model.loadError().toStdString();
    EXPECT_FALSE(model.isLoading());
    EXPECT_TRUE(model.openTemplateID().isEmpty());
    // A duplicate creates exactly one template, however many further requests fill it in.
    EXPECT_EQ(requests("POST", QStringLiteral("/api/v1/device/templates")), posts + 1);
    ASSERT_EQ(model.templates()->count(), listed + 1);
    // The newest template is listed last, so this is the copy.
    const RemoteTemplate copy = model.templates()->templates().last();
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.name, QStringLiteral("Summer copy"));

    // The copy holds every field of its source but id and name.
    QJsonObject expected = source.toJson();
    QJsonObject actual = stored(copy.id);
    // Id and name differ by design, so both are taken out on each side before comparing.
    for (QJsonObject* object : {&expected, &actual}) {
        object->remove(QStringLiteral("id"));
        object->remove(QStringLiteral("name"));
    }
    // Decoding and encoding the service's answer again brings it into the same form as the
    // expected JSON, so differences in how the service writes a template do not count.
    QJsonObject decoded = RemoteTemplate::fromJson(stored(copy.id)).toJson();
    decoded.remove(QStringLiteral("id"));
    decoded.remove(QStringLiteral("name"));
    EXPECT_EQ(decoded, expected);
    // Looked up in the service's raw answer, before any decoding, to show that the layouts were
    // really stored there.
    EXPECT_TRUE(actual.contains(QStringLiteral("aiPortraitLayout")));
    EXPECT_TRUE(actual.contains(QStringLiteral("videoLandscapeLayout")));
}

TEST_F(TemplatesManagerServiceTest, ADuplicateWhoseFollowUpFailsShowsItsErrorWithTheCopyListed) {
    const RemoteTemplate source = create(QStringLiteral("Winter"));
    Model model(store.get());
    awaitTask(model.load());
    const int listed = model.templates()->count();
    const BoothServiceProcess::Response armed = service->send(
        "POST", QStringLiteral("/test/next-patch"),
        QJsonDocument(QJsonObject{{"status", 422}, {"body", R"({"error":"The disk is full."})"}}).toJson());
    // A duplicate first creates the copy by POST and then fills it by PATCH. The armed 422 hits
    // that second step, so the copy already exists when the error comes up, and the reload lists
    // it.
    ASSERT_EQ(armed.status, 200);
    awaitTask(model.duplicate(source));
    EXPECT_FALSE(model.loadError().isEmpty());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.templates()->count(), listed + 1);

    // A failing copy changes nothing else.
    Model other(store.get());
    awaitTask(other.load());
    // Removed only after the load, so the model has cards to keep when the create itself fails.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const QStringList before = ids(other.templates());
    awaitTask(other.duplicate(source));
    EXPECT_EQ(other.loadError(), APIError::unauthorized().errorDescription());
    EXPECT_EQ(ids(other.templates()), before);
}

TEST_F(TemplatesManagerServiceTest, DeletingAsksFirstAndRemovesTheCardWithoutAReload) {
    const RemoteTemplate print = create(QStringLiteral("To go"));
    const RemoteTemplate frame = create(QStringLiteral("Frame to go"), QStringLiteral("video"));
    Model model(store.get());
    awaitTask(model.load());
    const int listings = requests("GET", QStringLiteral("/api/v1/device/templates"));

    // Cancel: nothing is sent.
    model.requestDelete(print.id);
    // Fatal, because the next line dereferences the target.
    ASSERT_TRUE(model.hasDeleteTarget());
    EXPECT_EQ(model.deleteTarget()->id, print.id);
    model.cancelDelete();
    EXPECT_FALSE(model.hasDeleteTarget());
    EXPECT_EQ(requests("DELETE", QStringLiteral("/api/v1/device/templates/") + print.id), 0);

    // Confirmed: the print template and the overlay frame go from their lists.
    for (const RemoteTemplate& gone : {print, frame}) {
        model.requestDelete(gone.id);
        // Clears the target at once and lets the request run on in the background. There is no
        // task to await, so the test polls until the card is gone.
        model.confirmDelete();
        EXPECT_FALSE(model.hasDeleteTarget());
        // The loop covers a print template and a frame, so both lists are searched for the id.
        ASSERT_TRUE(waitUntil([&] {
            return !ids(model.templates()).contains(gone.id) && !ids(model.overlayFrames()).contains(gone.id);
        }));
        EXPECT_EQ(requests("DELETE", QStringLiteral("/api/v1/device/templates/") + gone.id), 1);
    }
    // No listing since the first load: the cards were removed from the model directly and not by
    // fetching the lists again.
    EXPECT_EQ(requests("GET", QStringLiteral("/api/v1/device/templates")), listings);
    EXPECT_TRUE(model.loadError().isEmpty());

    // A delete the service refuses keeps the card and shows the error.
    const RemoteTemplate kept = create(QStringLiteral("Stays"));
    awaitTask(model.load());
    // Deleted behind the model's back, so its card is out of date and the model's own delete gets
    // an error from the service.
    awaitTask(store->deleteTemplate(kept.id));   // gone on the service meanwhile
    // Calls the delete itself, without the question before it, and gets a task to await. The
    // dereference relies on the load above having listed the template.
    awaitTask(model.deleteTemplate(*model.templates()->find(kept.id)));
    EXPECT_EQ(model.loadError(), QStringLiteral("Template not found."));
    EXPECT_TRUE(ids(model.templates()).contains(kept.id));
}

TEST_F(TemplatesManagerServiceTest, CreatingAndOpeningDriveTheSheetAndTheEditor) {
    Model model(store.get());
    awaitTask(model.load());
    const RemoteTemplate made = create(QStringLiteral("From the sheet"));
    model.createTemplate();
    EXPECT_TRUE(model.showCreate());
    // Does three things in one call: closes the sheet, opens the editor on the new id and starts a
    // reload. The spinner is therefore already on two lines below, before the event loop has run.
    model.templateCreated(made.id);
    EXPECT_FALSE(model.showCreate());
    EXPECT_EQ(model.openTemplateID(), made.id);
    EXPECT_TRUE(model.isLoading());
    settle(model);
    EXPECT_TRUE(ids(model.templates()).contains(made.id));
    model.closeEditor();
    EXPECT_TRUE(model.openTemplateID().isEmpty());
    // Opening a listed template only sets the id the editor works on.
    model.openTemplate(made.id);
    EXPECT_EQ(model.openTemplateID(), made.id);
}

// Two overlapping loads, answered in either order: the newest one's lists
// stay, and the spinner holds until the newest one ends.
TEST(TemplatesManagerOverlap, OnlyTheNewestLoadApplies) {
    QString error;
    // This test has no signed-in fixture, so it puts a token in the keyring itself; without one a
    // load would fail before asking the peer.
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("token"), QStringLiteral("deviceToken"), &error));
    const struct {
        int firstDelayMs;
        int secondDelayMs;
    } cases[] = {{900, 0}, {0, 900}};
    // The first pair lets the newer load finish first, so the older answer arrives late and must
    // be dropped. The second pair lets the older one finish while the newer is still waiting.
    for (const auto& c : cases) {
        int listings = 0;
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request& request) {
            // The frames listing is answered at once and not counted, so the counter and the
            // delays concern the print listing alone.
            if (request.target.contains("overlayType")) return ScriptedHttpPeer::reply(200, R"({"templates":[]})");
            ++listings;
            ScriptedHttpPeer::Answer answer =
                listings == 1 ? ScriptedHttpPeer::reply(200, R"({"templates":[{"id":"old"}]})")
                              : ScriptedHttpPeer::reply(200, R"({"templates":[{"id":"old"},{"id":"fresh copy"}]})");
            // The answer depends on the order of arrival: the first listing gets the short list, a
            // later one the list with two templates.
            answer.delayMs = listings == 1 ? c.firstDelayMs : c.secondDelayMs;
            return answer;
        });
        const std::unique_ptr<APIClient> client =
            TemplatesManagerServiceTest::makeClient(peer.origin() + QStringLiteral("/api/v1"));
        // The store receives a bare pointer, so the client has to outlive it. Locals are destroyed
        // in reverse order: model, store, client, then the peer.
        EventStore store(EventStore::Options{.client = client.get()});
        Model model(&store);
        bool firstDone = false;
        bool secondDone = false;
        // A coroutine made from a lambda reaches its captures through the lambda object, so this
        // one must stay alive until both tasks have ended. The flags are passed by reference and
        // need the same lifetime.
        auto run = [&model](bool& done) -> QCoro::Task<> {
            co_await model.load();
            done = true;
        };
        QCoro::Task<> first = run(firstDone);
        // The second load may start only once the peer has seen the first listing; otherwise the
        // order of arrival, and with it the answers, would be open.
        ASSERT_TRUE(waitUntil([&] { return listings == 1; }));
        QCoro::Task<> second = run(secondDone);
        ASSERT_TRUE(waitUntil([&] { return firstDone || secondDone; }));
        if (firstDone) {
            // The older one ended first: nothing of it shows, the spinner stays.
            EXPECT_TRUE(model.isLoading());
            // The older answer held one template, so a count of zero shows it was dropped and not
            // shown for a moment.
            EXPECT_EQ(model.templates()->count(), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
        EXPECT_FALSE(model.isLoading());
        // The same result in both orders. With delays of 900 and 0 the short list comes last and
        // must not overwrite the newer one.
        EXPECT_EQ(ids(model.templates()), (QStringList{"old", "fresh copy"})) << c.firstDelayMs;
        awaitTask(std::move(first));
        awaitTask(std::move(second));
    }
    // The keyring outlasts this test, so the token is taken out again for the tests that follow.
    KeychainStore::remove(QStringLiteral("deviceToken"));
}

}  // namespace
