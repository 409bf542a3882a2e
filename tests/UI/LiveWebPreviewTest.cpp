// The live web preview's decisions: placeholder or page, and when the page
// loads again.

#include "InlineQmlView.h"
#include "WaitUntil.h"

#include "UI/LiveWebPreviewModel.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Drives the model alone, with the test standing in for the web view by calling pageCreated()
// itself. The spy counts load requests, and each expected one is removed with takeFirst(), so the
// count starts from zero again before the next change.
TEST(LiveWebPreview, LoadsOnlyWhenTheAddressOrKeyChanges) {
    LiveWebPreviewModel preview;
    QSignalSpy loads(&preview, &LiveWebPreviewModel::loadRequested);
    preview.setEmptyLabel(QStringLiteral("Gallery preview"));
    EXPECT_FALSE(preview.showsPage());
    EXPECT_EQ(preview.placeholderLabel(), "GALLERY PREVIEW");

    const QUrl gallery(QStringLiteral("https://booth.example/g/abc"));
    const QUrl showcase(QStringLiteral("https://booth.example/s/abc"));
    preview.setUrl(gallery);
    EXPECT_TRUE(preview.showsPage());
    EXPECT_EQ(loads.size(), 0);   // nothing loads before the web view exists
    // Key -1 and an empty address mean that no load is on record. The reload key itself starts at
    // 0, so the first load is recorded as 0 below without setReloadKey() having been called.
    EXPECT_EQ(preview.lastLoadedKey(), -1);
    EXPECT_FALSE(preview.lastLoadedURL());

    preview.pageCreated();
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.takeFirst().at(0).toUrl(), gallery);
    EXPECT_EQ(preview.lastLoadedKey(), 0);
    EXPECT_EQ(preview.lastLoadedURL(), gallery);

    // The rows run in order and each is judged against what the one before left loaded. The fourth
    // keeps key 1 but moves from gallery to showcase, so it loads; the fifth goes from showcase
    // with key 1 to gallery with key 2 and must still ask only once.
    const struct {
        const char* what;
        QUrl url;
        int key;
        bool loads;
    } steps[] = {
        {"the same address and key", gallery, 0, false},
        {"a new key", gallery, 1, true},
        {"the same again", gallery, 1, false},
        {"a new address with the same key", showcase, 1, true},
        {"both new at once: one load", gallery, 2, true},
    };
    for (const auto& step : steps) {
        preview.setUrl(step.url);
        preview.setReloadKey(step.key);
        // Events run only after both setters, so a request put off to the event loop is counted
        // here, and a step that changes both values has had the chance to merge them.
        QCoreApplication::processEvents();
        EXPECT_EQ(loads.size(), step.loads ? 1 : 0) << step.what;
        if (step.loads) {
            EXPECT_EQ(loads.takeFirst().at(0).toUrl(), step.url) << step.what;
        }
        // This holds for the steps without a load too, because their address and key are the ones
        // already on record.
        EXPECT_EQ(preview.lastLoadedKey(), step.key) << step.what;
        EXPECT_EQ(preview.lastLoadedURL(), step.url) << step.what;
    }

    // Without an address the web view goes and its record with it; a local
    // file never becomes a page.
    for (const QUrl& none : {QUrl(), QUrl(QStringLiteral("file:///etc/passwd")), QUrl(QStringLiteral("javascript:alert(1)"))}) {
        // The spy is empty here, since the last step took its load out, so any request counted in
        // this loop comes from an address that must not load.
        preview.setUrl(none);
        QCoreApplication::processEvents();
        EXPECT_FALSE(preview.showsPage()) << none.toString().toStdString();
        EXPECT_EQ(preview.lastLoadedKey(), -1);
        EXPECT_FALSE(preview.lastLoadedURL());
        preview.pageCreated();   // a late call from a web view on its way out
        EXPECT_EQ(loads.size(), 0);
    }
    preview.setUrl(gallery);
    preview.pageCreated();
    EXPECT_EQ(loads.size(), 1);
    // Dropping the address cleared the record, not the reload key: that is still 2 from the last
    // step, so the new web view's load is recorded under 2.
    EXPECT_EQ(preview.lastLoadedKey(), 2);
}

// Shortens the limit to 150 ms on this one model, so the test needn't wait out the default of
// 60000 ms that it checks first. The test plays the web view, reporting the start and end of
// loading itself.
TEST(LiveWebPreview, ALoadStillRunningAfterItsTimeIsStopped) {
    LiveWebPreviewModel preview;
    EXPECT_EQ(LiveWebPreviewModel::loadTimeoutMs, 60000);
    preview.setLoadTimeoutForTesting(150);
    QSignalSpy stops(&preview, &LiveWebPreviewModel::stopRequested);
    preview.setUrl(QUrl(QStringLiteral("https://booth.example/slow")));
    preview.pageCreated();
    preview.pageLoadingChanged(true);
    ASSERT_TRUE(stops.wait(2000));
    EXPECT_EQ(stops.size(), 1);

    preview.setReloadKey(1);   // loads again
    QCoreApplication::processEvents();
    preview.pageLoadingChanged(true);
    preview.pageLoadingChanged(false);
    // wait() returns false when no signal comes. 400 ms is well past the 150 ms limit, so a timer
    // left running after the load ended would show up here.
    EXPECT_FALSE(stops.wait(400));
}

TEST(LiveWebPreview, ThePlaceholderShowsTheSymbolOverTheUpperCaseLabel) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "LiveWebPreview { emptyLabel: \"Virtual booth\" }",
                            300, 200));
    QQuickItem* placeholder = view.child("webPreviewPlaceholder");
    QQuickItem* symbol = view.child("webPreviewSymbol");
    QQuickItem* label = view.child("webPreviewLabel");
    QQuickItem* page = view.child("webPreviewPage");
    // Stops the test here if a lookup came back null, since the checks below dereference these
    // pointers.
    ASSERT_TRUE(placeholder && symbol && label && page);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_DOUBLE_EQ(placeholder->opacity(), 0.3);
    EXPECT_EQ(symbol->property("name").toString(), "rectangle.on.rectangle");
    EXPECT_EQ(symbol->height(), 32);
    EXPECT_EQ(label->property("text").toString(), "VIRTUAL BOOTH");
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 11);
    EXPECT_EQ(label->property("font").value<QFont>().weight(), QFont::Medium);
    // An item's y is relative to its parent, so this difference is the visible gap only while the
    // symbol and the label share a parent.
    EXPECT_EQ(label->y() - (symbol->y() + symbol->height()), 8);
    // Centred in the preview.
    EXPECT_NEAR(placeholder->x() + placeholder->width() / 2, 150, 0.5);
    // The view is 300 by 200, so its centre is at 150, 100. Half a pixel is allowed for a
    // placeholder of odd size.
    EXPECT_NEAR(placeholder->y() + placeholder->height() / 2, 100, 0.5);
    EXPECT_FALSE(page->property("active").toBool());
}
