// The font family row: its grouping of the library's options, the field's
// name for any key, the list's rows, where the open list stands in a window
// (over a ScrollView that would clip it), what clicks write, and what the
// row asks the font library to load from the stand-in service over HTTPS.

#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/DeviceIdiom.h"
#include "UI/FontFamilyRowModel.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "OfflineStoreFixture.h"
#include "StylesheetPeer.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace font_family_row_test {

using Option = FontLibraryOption;

Option option(const char* value, const char* group) {
    return {QString::fromLatin1(value), QString::fromLatin1(value).toUpper(), QString::fromLatin1(group), std::nullopt};
}

// "name: value value, name: value" for a comparison that reads well.
QString describe(const QList<FontFamilyGroup>& groups) {
    QStringList parts;
    for (const FontFamilyGroup& group : groups) {
        QStringList values;
        for (const Option& o : group.options) values << o.value;
        parts << group.name + QStringLiteral(": ") + values.join(u' ');
    }
    return parts.join(QStringLiteral(", "));
}

QString counts(const QList<FontFamilyGroup>& groups) {
    QStringList parts;
    for (const FontFamilyGroup& group : groups) parts << group.name + QLatin1Char(' ') + QString::number(group.options.size());
    return parts.join(QStringLiteral(", "));
}

const QString libraryGroups =
    QStringLiteral("System 4, Sans-serif 15, Serif 7, Display 7, Script 6, Monospace 4");

TEST(FontFamilyRowGroups, GroupsGatherInTheOrderTheyFirstAppear) {
    const QList<Option> library = FontLibrary::systemOptions() + FontLibrary::googleOptions();
    const QList<Option> uploaded = {{"custom-7", "Brand Face", "Uploaded", std::nullopt},
                                    {"custom-7", "Brand Face", "Uploaded", std::nullopt},
                                    {"custom-9", "<b>Odd</b> name", "Uploaded", std::nullopt}};
    const struct {
        const char* what;
        QList<Option> options;
        QString expected;
        bool byCount;
    } cases[] = {
        {"the library without uploaded fonts", library, libraryGroups, true},
        {"uploaded fonts come last, a repeated id twice", library + uploaded, libraryGroups + ", Uploaded 3", true},
        {"a group in two separate runs forms one section where it first appeared",
         {option("a1", "A"), option("b1", "B"), option("a2", "A"), option("c1", "C"), option("b2", "B"),
          option("a3", "A")},
         "A: a1 a2 a3, B: b1 b2, C: c1",
         false},
        {"an uploaded font named like a catalogue group stays in its own group",
         {option("gf-inter", "Sans-serif"), option("custom-1", "Uploaded"), option("gf-lora", "Serif"),
          option("custom-2", "Uploaded")},
         "Sans-serif: gf-inter, Uploaded: custom-1 custom-2, Serif: gf-lora",
         false},
        {"group names compare exactly", {option("x", "serif"), option("y", "Serif"), option("z", "serif")},
         "serif: x z, Serif: y", false},
        {"no options, no groups", {}, "", false},
    };
    for (const auto& c : cases) {
        const QList<FontFamilyGroup> groups = FontFamilyRowModel::groups(c.options);
        EXPECT_EQ(c.byCount ? counts(groups) : describe(groups), c.expected) << c.what;
        qsizetype total = 0;
        for (const FontFamilyGroup& group : groups) total += group.options.size();
        EXPECT_EQ(total, c.options.size()) << c.what;
    }
    // Options keep their order inside a group.
    const QList<FontFamilyGroup> groups = FontFamilyRowModel::groups(library);
    EXPECT_EQ(groups.at(2).options.at(2).value, "gf-lora");
    EXPECT_EQ(groups.at(0).options.at(3), (Option{"mono", "Monospace", "System", std::nullopt}));
}

TEST(FontFamilyRowModel, TheFieldNamesEveryKeyAndBadKeysFallBackToTheSystemFont) {
    QTemporaryDir folder;
    FontLibrary library(folder.path());
    const QString oneMegabyte(1 << 20, u'a');
    const QFont system = QFont();
    const struct {
        QString key;
        const char* name;
        QStringList families;   // empty: the system font's
    } cases[] = {
        {"gf-playfair", "Playfair Display", {}},   // not registered yet
        {"serif", "Serif", {"serif"}},
        {"mono", "Monospace", {"monospace"}},
        {"system", "System", {}},
        {"", "System", {}},
        {"abc", "System", {}},
        {"GF-PLAYFAIR", "System", {}},
        {"custom-x", "Custom font", {}},
        {oneMegabyte, "System", {}},
        {"custom-" + oneMegabyte, "Custom font", {}},
        {"gf-" + oneMegabyte, "System", {}},
    };
    FontFamilyRowModel model;
    model.setFonts(&library);
    for (const auto& c : cases) {
        const std::string what = c.key.left(20).toStdString();
        model.setSelection(c.key);
        EXPECT_EQ(model.fieldLabel(), c.name) << what;
        EXPECT_EQ(model.fieldFont().families(), c.families.isEmpty() ? system.families() : c.families) << what;
        EXPECT_EQ(model.fieldFont().pixelSize(), 15) << what;
        const bool listed = c.key == "gf-playfair" || c.key == "serif" || c.key == "mono" || c.key == "system";
        EXPECT_EQ(model.selectedRow() >= 0, listed) << what;
    }
}

TEST(FontFamilyRowModel, TheListShowsHeadingsAndEntriesAndMarksOnlyTheSelection) {
    QTemporaryDir folder;
    FontLibrary library(folder.path());
    FontFamilyRowModel model;
    model.setFonts(&library);
    FontFamilyListModel* list = model.list();
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list->rowCount(), 43 + 6);
    auto at = [list](int row, int role) { return list->data(list->index(row), role); };
    QStringList headings;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (at(row, FontFamilyListModel::IsHeadingRole).toBool()) {
            headings << at(row, FontFamilyListModel::TitleRole).toString();
            EXPECT_GT(at(row, FontFamilyListModel::RowHeightRole).toDouble(), 18);
            EXPECT_LT(at(row, FontFamilyListModel::RowHeightRole).toDouble(), 44);
        } else {
            EXPECT_EQ(at(row, FontFamilyListModel::RowHeightRole).toDouble(), 44);
            EXPECT_EQ(at(row, FontFamilyListModel::FaceRole).value<QFont>().pixelSize(), 17);
        }
    }
    EXPECT_EQ(headings, QStringList({"SYSTEM", "SANS-SERIF", "SERIF", "DISPLAY", "SCRIPT", "MONOSPACE"}));
    // Family names keep their case; the first entry is the system font.
    EXPECT_EQ(at(1, FontFamilyListModel::TitleRole).toString(), "System");
    EXPECT_EQ(at(6, FontFamilyListModel::TitleRole).toString(), "Inter");
    EXPECT_EQ(at(6, FontFamilyListModel::ValueRole).toString(), "gf-inter");

    // A new selection changes the two rows it touches, nothing else.
    QSignalSpy changes(list, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    model.setSelection("gf-lora");
    const int lora = model.selectedRow();
    EXPECT_EQ(at(lora, FontFamilyListModel::TitleRole).toString(), "Lora");
    EXPECT_EQ(changes.count(), 1);
    model.setSelection("gf-inter");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.selectedRow(), 6);
    int marked = 0;
    for (int row = 0; row < list->rowCount(); ++row) marked += at(row, FontFamilyListModel::SelectedRole).toBool();
    EXPECT_EQ(marked, 1);
    model.setSelection("abc");
    EXPECT_EQ(model.selectedRow(), -1);
    marked = 0;
    for (int row = 0; row < list->rowCount(); ++row) marked += at(row, FontFamilyListModel::SelectedRole).toBool();
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(resets.count(), 0);

    // Choosing announces the key (the selected one too), then closes; a
    // heading or a row out of range does nothing.
    QSignalSpy chosen(&model, &FontFamilyRowModel::chosen);
    QStringList order;
    QObject::connect(&model, &FontFamilyRowModel::chosen, [&] { order << (model.isOpen() ? "chosen while open" : "closed first"); });
    model.toggle();
    ASSERT_TRUE(model.isOpen());
    EXPECT_EQ(model.zOrder(), 10);
    model.choose(0);
    model.choose(-1);
    model.choose(list->rowCount());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(model.isOpen());
    model.choose(lora);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "gf-lora");
    EXPECT_EQ(order, QStringList{"chosen while open"});
    EXPECT_FALSE(model.isOpen());
    EXPECT_EQ(model.zOrder(), 0);
    // The row keeps no copy: the selection is what the caller holds.
    EXPECT_EQ(model.selection(), "abc");

    // The list stands on the field: bottom edge 62 above the field's bottom.
    EXPECT_EQ(FontFamilyRowModel::listOrigin(QRectF(30, 500, 400, 54)), QPointF(30, 500 + 54 - 62 - 340));
}

// --- The row in a window.

// A form whose scroll view holds the row under a spacer; the window's
// background is blue, so whatever the list draws outside the scroll view
// shows. The caller's value is `font`; `writeBack` makes the form write each
// edit back as a settings tab does.
const char* formScene = R"(
    import QtQuick
    import QtQuick.Controls
    import Vorquillane
    Rectangle {
        id: root
        color: "#336699"
        property string font: "gf-lora"
        property bool writeBack: true
        property int edits: 0
        property string lastEdit
        ScrollView {
            id: scroll
            objectName: "scroll"
            x: 100; y: 420; width: 420; height: 200
            clip: true
            contentWidth: availableWidth
            Column {
                width: 420
                Item { width: 1; height: 60 }
                ZIndexOnDropdownOpen {
                    objectName: "column"
                    width: 420
                    FontFamilyRow {
                        objectName: "row"
                        width: 420
                        label: "Button label font"
                        selection: root.font
                        fonts: testFonts
                        onEdited: value => {
                            root.edits += 1
                            root.lastEdit = value
                            if (root.writeBack)
                                root.font = value
                        }
                    }
                }
                Item { width: 1; height: 600 }
            }
        }
    })";

class FontFamilyRowView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        view.loader.engine().rootContext()->setContextProperty(QStringLiteral("testFonts"), &library);
        ASSERT_TRUE(view.create(formScene, 1000, 800));
        root = qobject_cast<QQuickItem*>(view.object.get());
        field = view.child("row") ? itemNamed(view.child("row"), "fontFamilyField") : nullptr;
        ASSERT_TRUE(field);
        model = view.child("row")->property("model").value<FontFamilyRowModel*>();
        ASSERT_TRUE(model);
    }

    QRectF sceneRect(QQuickItem* item) const { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
    QQuickItem* panel() const { return itemNamed(view.window->contentItem(), "fontFamilyList"); }
    // The delegate of the entry for `value` (made, visible or not).
    QQuickItem* entry(const QString& value) const {
        for (QQuickItem* item : itemsNamed(view.window->contentItem(), QStringLiteral("fontFamilyEntry")))
            if (item->property("value").toString() == value && item->isVisible()) return item;
        return nullptr;
    }
    void click(QQuickItem* item) const {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    bool frame() const {
        QSignalSpy swapped(view.window.get(), &QQuickWindow::frameSwapped);
        view.window->requestUpdate();
        return swapped.wait(3000);
    }
    // The entry's vertical centre in the panel.
    double middleOf(QQuickItem* item) const {
        return item->mapToItem(panel(), QPointF(0, item->height() / 2)).y();
    }

    QTemporaryDir folder;
    FontLibrary library{folder.path()};
    InlineQmlView view;
    QQuickItem* root = nullptr;
    QQuickItem* field = nullptr;
    FontFamilyRowModel* model = nullptr;
};

TEST_F(FontFamilyRowView, TheOpenListStandsAboveTheFieldInTheWindowOverlayUnclipped) {
    EXPECT_EQ(field->height(), 54);
    EXPECT_FALSE(panel() && panel()->isVisible());
    auto* column = view.child("column");
    EXPECT_EQ(column->z(), 0);

    click(field);
    ASSERT_TRUE(model->isOpen());
    ASSERT_TRUE(frame());
    QQuickItem* list = panel();
    ASSERT_TRUE(list && list->isVisible());
    const QRectF fieldRect = sceneRect(field);
    const QRectF listRect = sceneRect(list);
    EXPECT_EQ(listRect.size(), QSizeF(340, 340));
    EXPECT_EQ(listRect.left(), fieldRect.left());
    EXPECT_EQ(listRect.bottom(), fieldRect.top() - 8);
    // Above the scroll view, which clips its content: no ancestor of the list clips.
    const QRectF scrollRect = sceneRect(view.child("scroll"));
    EXPECT_LT(listRect.top(), scrollRect.top());
    for (QQuickItem* item = list; item; item = item->parentItem())
        EXPECT_FALSE(item->clip()) << item->metaObject()->className() << " " << item->objectName().toStdString();
    // And it is drawn there: white panel over the blue window.
    const QImage shot = view.grab();
    const QPoint outside = QPointF(listRect.center().x(), scrollRect.top() - 60).toPoint();
    ASSERT_LT(listRect.top(), outside.y());
    EXPECT_EQ(QColor(shot.pixel(outside)), QColor(Qt::white));
    // The row and its column are raised while open.
    EXPECT_EQ(view.child("row")->z(), 10);
    EXPECT_EQ(column->z(), 1);

    // The list follows the field when the form scrolls.
    auto* flickable = qobject_cast<QQuickItem*>(view.child("scroll")->property("contentItem").value<QObject*>());
    ASSERT_TRUE(flickable);
    flickable->setProperty("contentY", 40);
    ASSERT_TRUE(frame());
    EXPECT_EQ(sceneRect(field).top(), fieldRect.top() - 40);
    EXPECT_EQ(sceneRect(list).bottom(), sceneRect(field).top() - 8);
}

TEST_F(FontFamilyRowView, OpeningPutsTheSelectionInTheMiddleOrStaysAtTheTop) {
    // "gf-lora" stands in the Serif section, far enough down to be centred.
    click(field);
    ASSERT_TRUE(frame());
    QQuickItem* lora = entry("gf-lora");
    ASSERT_TRUE(lora);
    EXPECT_NEAR(middleOf(lora), 170, 0.5);
    click(field);
    ASSERT_FALSE(model->isOpen());

    // The first entry cannot be centred: the list stays at its top, the
    // "SYSTEM" heading 8 below the panel's edge.
    const struct {
        const char* key;
    } atTop[] = {{"system"}, {"abc"}, {""}, {"custom-x"}};
    for (const auto& c : atTop) {
        root->setProperty("font", QString::fromLatin1(c.key));
        click(field);
        ASSERT_TRUE(frame()) << c.key;
        QQuickItem* heading = itemsNamed(view.window->contentItem(), QStringLiteral("fontFamilyHeading")).value(0);
        QQuickItem* first = entry("system");
        ASSERT_TRUE(heading && first) << c.key;
        EXPECT_EQ(first->mapToItem(panel(), QPointF(0, 0)).y(), 8 + heading->height()) << c.key;
        EXPECT_EQ(heading->mapToItem(panel(), QPointF(0, 0)).y(), 8) << c.key;
        click(field);
    }

    // The last entries cannot be centred either: the list ends at its bottom.
    root->setProperty("font", QStringLiteral("gf-ibm-plex-mono"));
    click(field);
    ASSERT_TRUE(frame());
    QQuickItem* last = entry("gf-ibm-plex-mono");
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->mapToItem(panel(), QPointF(0, last->height())).y(), 340 - 8, 1);
}

TEST_F(FontFamilyRowView, ClickingTheFieldTwiceWritesNothingAndAChoiceWritesAndCloses) {
    root->setProperty("writeBack", false);
    click(field);
    EXPECT_TRUE(model->isOpen());
    ASSERT_TRUE(frame());
    // A click elsewhere in the window leaves the list open.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(900, 780));
    EXPECT_TRUE(model->isOpen());
    click(field);
    EXPECT_FALSE(model->isOpen());
    EXPECT_EQ(root->property("edits").toInt(), 0);
    ASSERT_TRUE(frame());
    EXPECT_FALSE(panel() && panel()->isVisible());

    // The chosen family again: the same key is written, the list closes.
    click(field);
    ASSERT_TRUE(frame());
    click(entry("gf-lora"));
    EXPECT_FALSE(model->isOpen());
    EXPECT_EQ(root->property("edits").toInt(), 1);
    EXPECT_EQ(root->property("lastEdit").toString(), "gf-lora");

    // Another family: without the caller writing it back the field still
    // shows the caller's value; with it, the new one.
    click(field);
    ASSERT_TRUE(frame());
    click(entry("gf-merriweather"));
    EXPECT_EQ(root->property("lastEdit").toString(), "gf-merriweather");
    EXPECT_EQ(itemNamed(field, "fontFamilyFieldName")->property("text").toString(), "Lora");
    root->setProperty("writeBack", true);
    click(field);
    ASSERT_TRUE(frame());
    click(entry("gf-libre-baskerville"));
    EXPECT_EQ(root->property("edits").toInt(), 3);
    EXPECT_EQ(root->property("font").toString(), "gf-libre-baskerville");
    EXPECT_EQ(itemNamed(field, "fontFamilyFieldName")->property("text").toString(), "Libre Baskerville");
    EXPECT_FALSE(model->isOpen());
}

TEST_F(FontFamilyRowView, TheFieldFollowsTheLightPaletteAndShowsNamesAsPlainText) {
    const bool before = DeviceIdiom::macLightPalette();
    auto* name = itemNamed(field, "fontFamilyFieldName");
    DeviceIdiom::shared().setMacLightPalette(true);
    EXPECT_EQ(name->property("color").value<QColor>(), QColor("#1D1D1F"));
    DeviceIdiom::shared().setMacLightPalette(false);
    EXPECT_EQ(name->property("color").value<QColor>(), QColor("#F5F5F6"));
    DeviceIdiom::shared().setMacLightPalette(before);
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(itemNamed(view.child("row"), "fontFamilyCaption")->property("text").toString(), "Button label font");
}

// --- Preparing fonts against the stand-in service.

class FontFamilyRowLoading : public OfflineStoreTest {
protected:
    void SetUp() override {
        OfflineStoreTest::SetUp();
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("serviceOrigin", service->origin());
        UserDefaults::standard().setValue("webFontHost", QUrl(service->origin()).authority());
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        ASSERT_TRUE(KeychainStore::set(token, "deviceToken"));
        EventStore::clearStationCode();
        ASSERT_TRUE(folder.isValid());
        folder.setAutoRemove(false);
    }
    void TearDown() override {
        if (!service) return OfflineStoreTest::TearDown();
        KeychainStore::remove("deviceToken");
        service.reset();
        UserDefaults::standard().remove("serviceOrigin");
        UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost());
        OfflineStoreTest::TearDown();
    }

    int requests(const QString& prefix) const { return service->countRequests(QStringLiteral("GET"), prefix); }
    int listRequests() const { return requests("/api/v1/device/fonts"); }
    // Font files and stylesheets: what preparing a font downloads.
    int downloads() const { return requests("/css2") + requests("/webfonts/") + requests("/media/"); }
    // The families asked of the stylesheet service, each once.
    QStringList askedFamilies() const {
        QStringList families;
        for (const auto& request : service->accessLog()) {
            if (request.path != QLatin1String("/css2")) continue;
            QString family = StylesheetPeer::familyForm(QUrl("https://x/css2?" + request.query));
            family = family.section(u':', 0, 0);
            if (!families.contains(family)) families << family;
        }
        return families;
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    // Registered faces stay in the font database for the rest of the run, so
    // their files stay too (until the private home goes): a face whose file
    // vanished would stand in for the application's own Manrope.
    QTemporaryDir folder{TestEnvironment::home() + "/font-family-row-XXXXXX"};
    FontLibrary library{folder.path() + "/Fonts"};
};

TEST_F(FontFamilyRowLoading, AppearingRefreshesThenPreparesTheSelectionAndEachNewSelection) {
    FontFamilyRowModel model;
    model.setFonts(&library);
    QSignalSpy field(&model, &FontFamilyRowModel::fieldChanged);
    model.setSelection("gf-lato");   // the value it comes on screen with
    EXPECT_EQ(downloads(), 0);
    model.appear();
    ASSERT_TRUE(waitUntil([&] { return library.registeredFamily("gf-lato").has_value(); }));
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(requests("/css2"), 1);
    EXPECT_EQ(requests("/webfonts/"), 2);
    EXPECT_EQ(model.fieldFont().families(), QStringList{"Lato"});
    EXPECT_EQ(model.fieldLabel(), "Lato");
    EXPECT_GE(field.count(), 2);
    // The entry redraws in its face.
    const int lato = model.list()->rowOf("gf-lato");
    EXPECT_EQ(model.list()->data(model.list()->index(lato), FontFamilyListModel::FaceRole).value<QFont>().families(),
              QStringList{"Lato"});

    // A selection written from outside is prepared; appearing again does nothing.
    model.setSelection("gf-manrope");
    ASSERT_TRUE(waitUntil([&] { return library.registeredFamily("gf-manrope").has_value(); }));
    EXPECT_EQ(model.fieldFont().families(), QStringList{"Manrope"});
    model.appear();
    model.setSelection("gf-lato");   // registered: nothing to fetch
    runEventLoopFor(200);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(requests("/css2"), 2);
    EXPECT_EQ(requests("/webfonts/"), 4);
}

TEST_F(FontFamilyRowLoading, SystemDesignsAndBadKeysDownloadNothing) {
    const QString oneMegabyte(1 << 20, u'a');
    const QStringList keys = {"system", "serif", "rounded", "mono", "", "abc", "custom-x", oneMegabyte,
                              "custom-" + oneMegabyte, "gf-" + oneMegabyte, "gf-not-catalogued"};
    std::vector<std::unique_ptr<FontFamilyRowModel>> rows;
    for (const QString& key : keys) {
        rows.push_back(std::make_unique<FontFamilyRowModel>());
        rows.back()->setFonts(&library);
        rows.back()->setSelection(key);
        rows.back()->appear();
    }
    // Every row refreshes the account's list once; each "custom-" key once more.
    // (Each answered refresh replaces the list and raises the revision.)
    ASSERT_TRUE(waitUntil([&] { return library.revision() == int(keys.size()) + 2; }));
    ASSERT_TRUE(waitUntil([&] { return library.loadingKeys().isEmpty(); }));
    runEventLoopFor(200);
    EXPECT_EQ(downloads(), 0);
    EXPECT_EQ(listRequests(), int(keys.size()) + 2);
    const QStringList names = {"System", "Serif", "Rounded", "Monospace", "System", "System", "Custom font",
                               "System", "Custom font", "System", "System"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->fieldLabel(), names.at(qsizetype(i))) << i;
}

TEST_F(FontFamilyRowLoading, AnUploadedSelectionIsNamedOnceTheListArrivesAndOpeningPreparesEveryKey) {
    const QJsonArray uploaded = service->send("GET", "device/fonts", {}, token).json().value("fonts").toArray();
    ASSERT_FALSE(uploaded.isEmpty());
    const int ours = listRequests();   // the request just made
    const QJsonObject first = uploaded.first().toObject();
    FontFamilyRowModel model;
    model.setFonts(&library);
    model.setSelection("custom-" + first.value("id").toString());
    EXPECT_EQ(model.fieldLabel(), "Custom font");
    EXPECT_EQ(model.list()->rowCount(), 49);
    model.appear();
    ASSERT_TRUE(waitUntil([&] { return model.fieldLabel() != "Custom font"; }));
    EXPECT_EQ(model.fieldLabel(), first.value("name").toString());
    // The "Uploaded" section comes last, with the selection in it.
    EXPECT_EQ(model.list()->rowCount(), 49 + 1 + uploaded.size());
    EXPECT_EQ(model.list()->data(model.list()->index(49), FontFamilyListModel::TitleRole).toString(), "UPLOADED");
    EXPECT_GT(model.selectedRow(), 49);
    // Then the selection's file loads (the list is fetched once more first).
    ASSERT_TRUE(waitUntil([&] { return library.registeredFamily(model.selection()).has_value(); }));
    EXPECT_EQ(listRequests(), ours + 2);

    // Opening asks for every family of the catalogue (the two the stand-in
    // serves register) and loads the other uploaded fonts, after refreshing
    // the account's list.
    const int before = listRequests();
    EXPECT_EQ(requests("/media/"), 1);
    model.toggle();
    ASSERT_TRUE(waitUntil([&] { return library.registeredFamily("gf-lato") && library.registeredFamily("gf-manrope"); }));
    ASSERT_TRUE(waitUntil([&] { return library.loadingKeys().isEmpty(); }));
    EXPECT_EQ(askedFamilies().size(), 39);
    EXPECT_EQ(listRequests(), before + 1);
    EXPECT_EQ(requests("/media/"), uploaded.size());
    const int files = requests("/webfonts/");
    EXPECT_EQ(files, 4);

    // Reopening downloads no face again and asks nothing of registered ones.
    model.toggle();
    model.toggle();
    ASSERT_TRUE(model.isOpen());
    ASSERT_TRUE(waitUntil([&] { return library.loadingKeys().isEmpty(); }));
    runEventLoopFor(200);
    EXPECT_EQ(listRequests(), before + 1);
    EXPECT_EQ(requests("/webfonts/"), files);
    EXPECT_EQ(requests("/media/"), uploaded.size());
    int latoStylesheets = 0;
    for (const auto& request : service->accessLog())
        latoStylesheets += request.path == QLatin1String("/css2") && request.query.contains("family=Lato");
    EXPECT_EQ(latoStylesheets, 1);
}

}  // namespace font_family_row_test
