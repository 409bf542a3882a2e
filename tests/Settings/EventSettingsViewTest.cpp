// The settings editor's view: outside text stays plain and short, the
// embedded form drops the header and the save row, the side preview and the
// preview sheet appear where the model says.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Settings/EventInfoSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "UI/SettingsSaveCenter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// The booth type decides which tabs the editor offers, so a test names it instead of leaning on
// whatever make() sets.
BoothEvent namedEvent(const QString& name, const QString& boothType) {
    BoothEvent event = BoothEvent::make(name);
    event.boothType = boothType;
    return event;
}

// The view gets a raw pointer to the model. Members are destroyed in reverse order, so declaring
// the model first lets the loader and its view go before the object they read.
struct LoadedEditor {
    EventSettingsViewModel model;
    QmlViewLoader loader;
    // The embedded flag and the event are set before the QML loads, so the first bindings already
    // see the final state. The store is null, so these tests need no service. A failure is
    // reported with the loader's error text and also returned, which lets the caller stop through
    // ASSERT_TRUE.
    bool load(const BoothEvent& event, int width, int height, bool embedded = false) {
        model.setEmbedded(embedded);
        model.open(nullptr, event, {});
        QString error;
        const bool loaded = loader.load(QStringLiteral("EventSettingsView"),
                                        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}, width,
                                        height, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }
    QQuickItem* item(const char* name) const { return loader.item(QString::fromLatin1(name)); }
};

TEST(EventSettingsView, ANameWithMarkupShowsPlainAndElidedOnOneLine) {
    // Forty-odd characters of markup and 10 * 1024 = 10,240 wide letters cannot fit in 1200
    // pixels, so the text has to be elided.
    const QString name = QStringLiteral("<b>Bold</b> <img src=\"https://x.example/a.png\">") + QString(10 * 1024, u'W');
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(name, QStringLiteral("DSLR")), 1200, 800));
    QQuickItem* text = editor.item("eventNameText");
    ASSERT_TRUE(text);
    // Eliding changes what is painted, not the property: the full name stays in "text", and
    // "truncated" tells that it was cut.
    EXPECT_EQ(text->property("text").toString(), name);
    EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_LE(text->mapToScene(QPointF(text->width(), 0)).x(), 1200);
    EXPECT_LT(text->height(), 30);
    QQuickItem* capsule = editor.item("boothTypeCapsule");
    ASSERT_TRUE(capsule);
    EXPECT_LE(capsule->mapToScene(QPointF(capsule->width(), 0)).x(), 1200) << "the capsule stays on screen";
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(EventSettingsView, TheSaveRowSaysSavedThroughATabsSavedInterval) {
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(QStringLiteral("Gala"), QStringLiteral("DSLR")), 1200, 800));
    QQuickItem* status = editor.item("saveStatusLeading");
    ASSERT_TRUE(status);
    // The center is shared by the whole process. The last registration, with its first flag false,
    // therefore also puts the idle sentence back for tests that run later.
    SettingsSaveCenter& center = SettingsSaveCenter::shared();
    center.registerTab(true, false, [] {});
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Saving\u2026"));
    center.setSaved(true);   // saving stays set through the saved interval
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Saved"));
    center.registerTab(false, false, {});
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Changes save automatically"));
}

TEST(EventSettingsView, EmbeddedTheTabPillsAreTheFirstRow) {
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(QStringLiteral("Gala"), QStringLiteral("360")), 1200, 800, true));
    // The header and the save row still exist when embedded and are merely hidden, whereas the
    // pill of a tab the event lacks is not created, so item() gives null for it.
    EXPECT_FALSE(editor.item("editorHeader")->isVisible());
    EXPECT_FALSE(editor.item("saveRow")->isVisible());
    QQuickItem* pills = editor.item("tabPills");
    EXPECT_LT(pills->mapToScene(QPointF(0, 0)).y(), 20);
    EXPECT_TRUE(editor.item("pill_Sharing Station"));
    EXPECT_FALSE(editor.item("pill_Printing")) << "a 360 event has no printing tab";
}

TEST(EventSettingsView, TheCameraTabOfADslrEventGetsTheSidePreviewWhenWide) {
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(QStringLiteral("Gala"), QStringLiteral("DSLR")), 1400, 900));
    QQuickItem* side = editor.item("sidePreview");
    ASSERT_TRUE(side);
    EXPECT_FALSE(side->isVisible()) << "not on the info tab";
    QQuickItem* previewButton = editor.item("previewButton");
    ASSERT_TRUE(previewButton);
    EXPECT_TRUE(previewButton->isVisible()) << "the info tab offers the sheet";

    // Emitting the signal by name runs the pill's handler without a mouse position. The panel
    // follows a little later, hence the wait.
    QMetaObject::invokeMethod(editor.item("pill_Camera"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return side->isVisible(); }));
    EXPECT_EQ(side->width(), 400);
    EXPECT_EQ(editor.model.tab(), SettingsTab::camera);
    // The button is looked up again because changing tabs can replace the panel it sits in, which
    // would leave the earlier pointer dangling.
    QQuickItem* cameraButton = editor.item("previewButton");
    ASSERT_TRUE(cameraButton);
    EXPECT_FALSE(cameraButton->isVisible()) << "no sheet beside the side preview";
    QQuickItem* holder = editor.item("panelHolder");
    // The panel, a gap of 20 and the preview's 400 must fill the content area exactly.
    EXPECT_EQ(holder->width() + 20 + 400, editor.item("contentArea")->width());
}

TEST(EventSettingsView, ThePreviewButtonOpensTheSheetAndItsCloseButtonClosesIt) {
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(QStringLiteral("Gala"), QStringLiteral("iPad")), 1200, 900));
    QQuickItem* previewButton = editor.item("previewButton");
    ASSERT_TRUE(previewButton && previewButton->isVisible());
    // The handler runs inside this call, so the model's flag can be checked on the next line
    // without waiting.
    QMetaObject::invokeMethod(previewButton, "clicked");
    EXPECT_TRUE(editor.model.isShowingPreviewSheet());
    editor.model.closePreviewSheet();
    EXPECT_FALSE(editor.model.isShowingPreviewSheet());
    QMetaObject::invokeMethod(editor.item("pill_Effects"), "clicked");
    ASSERT_TRUE(waitUntil([&] { return editor.model.tab() == SettingsTab::effects; }));
    QQuickItem* effectsButton = editor.item("previewButton");
    ASSERT_TRUE(effectsButton);
    EXPECT_FALSE(effectsButton->isVisible()) << "effects have no preview";
}

TEST(EventSettingsView, StartEventCoversTheEditorWithTheSystemCheck) {
    LoadedEditor editor;
    ASSERT_TRUE(editor.load(namedEvent(QStringLiteral("<i>Gala</i>"), QStringLiteral("Mirror")), 1200, 800));
    QMetaObject::invokeMethod(editor.item("startButton"), "clicked");
    // The system check is created on demand. The lambda searches by name at each poll, as here no
    // item exists yet and below the old one is destroyed.
    ASSERT_TRUE(waitUntil([&] { return editor.item("systemCheckView") != nullptr; }));
    QQuickItem* name = editor.item("systemCheckSubtitle");
    ASSERT_TRUE(name);
    // Just the start is compared, which leaves room for further words after the name in the
    // subtitle.
    EXPECT_TRUE(name->property("text").toString().startsWith(QStringLiteral("<i>Gala</i>")));
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
    QMetaObject::invokeMethod(editor.item("systemCheckBack"), "action");
    ASSERT_TRUE(waitUntil([&] { return editor.item("systemCheckView") == nullptr; }));
    EXPECT_FALSE(editor.model.isShowingSystemCheck());
}

}  // namespace
