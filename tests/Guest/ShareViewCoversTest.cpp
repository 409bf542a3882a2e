// The share screen's four sub-screens as the guest meets them: each tile's
// flag slides its screen over the whole window, and the screen is drawn (not
// the cover's bare black backing). A screen declared in the share screen's
// own file must come up although the cover that builds it lives elsewhere.

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Guest/ShareViewModel.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Visible all the way up to the root.
bool isOnScreen(QQuickItem* item) {
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0) return false;
    }
    return item != nullptr;
}

}  // namespace

TEST(ShareViewCovers, EachTileOpensItsScreenOverTheWholeWindow) {
    const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("share-photo"));
    ASSERT_TRUE(fixture);
    TestEnvironment::takeWarnings();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1200, 800, &error)) << error.toStdString();
    auto* root = qobject_cast<QQuickItem*>(loader.object());
    ShareViewModel* share = loader.object()->findChild<ShareViewModel*>();
    ASSERT_TRUE(root && share);

    const struct {
        const char* name;
        std::function<void(bool)> show;
        const char* screenItem;   // an item only that screen has
    } cases[] = {
        {"QR code", [&](bool on) { share->setIsShowingQRCode(on); }, "qrWaitingFace"},
        {"e-mail", [&](bool on) { share->setIsShowingEmailEntry(on); }, "entryColumn"},
        {"text", [&](bool on) { share->setIsShowingTextEntry(on); }, "entryColumn"},
        {"print copies", [&](bool on) { share->setIsShowingPrintCopies(on); }, "printColumn"},
    };
    for (const auto& c : cases) {
        c.show(true);
        EXPECT_TRUE(waitUntil([&] { return isOnScreen(itemNamed(root, QString::fromLatin1(c.screenItem))); }, 5000))
            << c.name;
        const QStringList warnings = TestEnvironment::takeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << c.name << ": " << warnings.join(QLatin1Char('\n')).toStdString();
        c.show(false);
        EXPECT_TRUE(waitUntil([&] { return !itemNamed(root, QString::fromLatin1(c.screenItem)); }, 5000)) << c.name;
    }
}

TEST(ShareViewCovers, TheQRScreenSaysItIsPreparingTheLinkWhileThereIsNone) {
    const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("share-photo"));
    ASSERT_TRUE(fixture);
    TestEnvironment::takeWarnings();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1200, 800, &error)) << error.toStdString();
    auto* root = qobject_cast<QQuickItem*>(loader.object());
    ShareViewModel* share = loader.object()->findChild<ShareViewModel*>();
    ASSERT_TRUE(root && share);
    // The capture was never queued: no link can come, the waiting face stays.
    share->setIsShowingQRCode(true);
    ASSERT_TRUE(waitUntil([&] { return isOnScreen(itemNamed(root, QStringLiteral("qrWaitingFace"))); }, 5000));
    runEventLoopFor(800);   // past the opening delay
    QQuickItem* face = itemNamed(root, QStringLiteral("qrWaitingFace"));
    ASSERT_TRUE(isOnScreen(face));
    bool saysPreparing = false;
    for (QQuickItem* child : face->childItems())
        saysPreparing = saysPreparing || child->property("text").toString() == QStringLiteral("Preparing your photo link…");
    EXPECT_TRUE(saysPreparing);
    EXPECT_TRUE(isOnScreen(itemNamed(root, QStringLiteral("qrHead"))));
    EXPECT_TRUE(isOnScreen(itemNamed(root, QStringLiteral("donePill"))));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
