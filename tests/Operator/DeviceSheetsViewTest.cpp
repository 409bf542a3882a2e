// The device's sheets laid out: the camera test's tile row and its scrolling,
// the detail panel in place of the rows, the result sheet (closing cleanly on
// a clip that does not play), and the language sheet retitled at once.

#include "Model/DeviceSettings.h"
#include "Operator/CameraTestModel.h"

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Member order matters: members are destroyed in reverse, so the loader and its view go before the
// fixture that owns the screen model.
struct LoadedSheet {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QQuickItem* root() const { return qobject_cast<QQuickItem*>(loader.object()); }
    // Null when the fixture's screen model is of another type, so it is meant for the camera test
    // fixtures.
    CameraTestModel* cameraTest() const { return qobject_cast<CameraTestModel*>(fixture->screenModel.get()); }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A fixture that cannot
// be made gives null; a view that fails to load still gives a sheet, which is why the callers
// check root() as well.
std::unique_ptr<LoadedSheet> loadSheet(const char* fixture, int width, int height) {
    auto loaded = std::make_unique<LoadedSheet>();
    loaded->fixture = ViewFixtures::make(QString::fromLatin1(fixture));
    EXPECT_TRUE(loaded->fixture) << fixture;
    if (!loaded->fixture) return nullptr;
    QString error;
    EXPECT_TRUE(loaded->loader.load(loaded->fixture->view, loaded->fixture->properties, width, height, &error))
        << error.toStdString();
    return loaded;
}

// Walks up to the root, since one hidden ancestor is enough to hide the item. Null, as for a name
// that is not in the tree, counts as not shown.
bool shown(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible()) return false;
    return item != nullptr;
}

}  // namespace

TEST(CameraTestView, TheTileRowScrollsOnlyBelowItsFullWidth) {
    TestEnvironment::takeWarnings();
    // One width above the row's full content width, one exactly equal to it and one below.
    for (const int width : {1200, 1038, 900}) {
        SCOPED_TRACE(width);
        const auto loaded = loadSheet("camera-test", width, 800);
        ASSERT_TRUE(loaded && loaded->root());
        QQuickItem* row = itemNamed(loaded->root(), "cameraTestSettingsRow");
        ASSERT_TRUE(row);
        // Eight tiles of 116, seven gaps of 10 and a margin of 20 at each end: 928 + 70 + 40 =
        // 1038.
        EXPECT_DOUBLE_EQ(row->property("contentWidth").toDouble(), 8 * 116 + 7 * 10 + 2 * 20);
        // The comparison is strict, so at 1038 the content just fits and does not scroll; at 900
        // it does.
        const bool scrolls = row->property("contentWidth").toDouble() > row->width();
        EXPECT_EQ(scrolls, width < 1038);
        QQuickItem* tile = itemNamed(loaded->root(), "usbTile");
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->size(), QSizeF(116, 112));
        // The sheet sits on the bottom edge.
        QQuickItem* sheet = itemNamed(loaded->root(), "cameraTestSheet");
        // 800 is the height the view was loaded with, so the sheet's lower edge must coincide with
        // the window's.
        EXPECT_DOUBLE_EQ(sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height())).bottom(), 800);
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(CameraTestView, ADetailPanelTakesThePlaceOfTheRowsUntilDone) {
    // This fixture starts with the white balance panel already open, so no tile has to be pressed
    // first.
    const auto loaded = loadSheet("camera-test-wb-panel", 1200, 800);
    ASSERT_TRUE(loaded && loaded->root());
    EXPECT_FALSE(shown(itemNamed(loaded->root(), "modePicker")));
    EXPECT_FALSE(shown(itemNamed(loaded->root(), "cameraTestSettingsRow")));
    EXPECT_FALSE(shown(itemNamed(loaded->root(), "delayAndTestRow")));
    EXPECT_TRUE(shown(itemNamed(loaded->root(), "whiteBalancePanel")));
    EXPECT_EQ(itemNamed(loaded->root(), "wbTemperatureValue")->property("text").toString(), QStringLiteral("5600K"));
    EXPECT_EQ(itemNamed(loaded->root(), "wbTintValue")->property("text").toString(), QStringLiteral("-49"));
    // Emits the button's signal by name, which runs its handler without depending on where the
    // button is laid out.
    QMetaObject::invokeMethod(itemNamed(loaded->root(), "wbDone"), "clicked");
    EXPECT_TRUE(shown(itemNamed(loaded->root(), "modePicker")));
    EXPECT_TRUE(shown(itemNamed(loaded->root(), "delayAndTestRow")));
}

TEST(CameraTestView, AClipThatDoesNotPlayClosesTheResultSheet) {
    const auto loaded = loadSheet("camera-test", 1200, 800);
    ASSERT_TRUE(loaded && loaded->root());
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("broken.mov"));
    {
        // The inner scope closes the file, so its bytes are written out before the player opens
        // it.
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 equal bytes have the name of a movie but none of its structure, so playback has to
        // fail.
        file.write(QByteArray(4096, 'x'));
    }
    CameraTestModel* model = loaded->cameraTest();
    model->setTestResult(CameraTestModel::TestResult{QUuid::createUuid(), CameraTestModel::Mode::video, std::nullopt,
                                                     QUrl::fromLocalFile(clip)});
    // The sheet is created in response to the model's result, so the test runs the event loop
    // until it appears, for at most two seconds.
    ASSERT_TRUE(waitUntil([&] { return itemNamed(loaded->root(), "testResultSheet") != nullptr; }, 2000));
    EXPECT_EQ(itemNamed(loaded->root(), "resultTag")->childItems().first()->property("text").toString(),
              QStringLiteral("TEST VIDEO - not saved"));
    // Nothing here presses a close button: the failed playback alone must clear the result. The
    // longer limit leaves time for the player to report its error.
    ASSERT_TRUE(waitUntil([&] { return !model->hasTestResult(); }, 10000));
    // The model drops its result before the view has necessarily removed the sheet's items; a
    // short run of the event loop lets that finish.
    runEventLoopFor(100);
    EXPECT_EQ(itemNamed(loaded->root(), "testResultSheet"), nullptr);
    // The temporary directory is still in scope, so the missing file was deleted when the result
    // closed and not by the directory's own cleanup.
    EXPECT_FALSE(QFile::exists(clip));
}

TEST(LanguageSettingsView, ChoosingALanguageRetitlesTheSheetAtOnce) {
    const auto loaded = loadSheet("language-settings-en", 520, 640);
    ASSERT_TRUE(loaded && loaded->root());
    QQuickItem* title = itemNamed(loaded->root(), "languageTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
    // Collects the codes whose check mark is visible, reading the tree anew on each call, so the
    // same helper serves before and after a change. Rows that do not exist are skipped.
    auto checks = [&] {
        QStringList marked;
        for (const char* code : {"en", "es", "fr"}) {
            QQuickItem* row = itemNamed(loaded->root(), QStringLiteral("languageRow_") + QLatin1String(code));
            if (row && shown(itemNamed(row, "languageCheck"))) marked << QLatin1String(code);
        }
        return marked;
    };
    EXPECT_EQ(checks(), QStringList{QStringLiteral("en")});
    QMetaObject::invokeMethod(itemNamed(loaded->root(), "languageRow_es"), "clicked");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Idioma"));
    EXPECT_EQ(checks(), QStringList{QStringLiteral("es")});
    // Set directly in the settings, not through a row. For this code the title falls back to the
    // English text and none of the three rows is marked.
    DeviceSettings::shared().setLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Language"));
    EXPECT_TRUE(checks().isEmpty());
    // The settings object is shared, so English is put back for the tests that follow.
    DeviceSettings::shared().setLanguageCode(QStringLiteral("en"));
}
