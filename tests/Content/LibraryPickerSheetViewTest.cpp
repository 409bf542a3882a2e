// The library picker sheet as drawn: its size in the window and the detail
// preview's caps (640 wide for landscape and square designs, 320 for
// portrait ones, never above 420 high).

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Content/LibraryPickerSheetModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace library_picker_view_test {

// Each window size gets its own fixture and loader, so the second pass starts from a freshly
// loaded sheet. The test waits for the detail preview to be laid out, compares the sheet with
// sheetSize, then switches variants through the model and reads the preview's drawn size back.
TEST(LibraryPickerSheetView, TheSheetFitsTheWindowAndTheDetailPreviewKeepsItsCaps) {
    for (const QSize window : {QSize(1200, 800), QSize(760, 560)}) {
        const std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("library-picker-overlay-detail"));
        ASSERT_TRUE(fixture);
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(fixture->view, fixture->properties, window.width(), window.height(), &error))
            << error.toStdString();
        QQuickItem* root = loader.window()->contentItem();
        auto* model = qobject_cast<LibraryPickerSheetModel*>(fixture->properties.value("model").value<QObject*>());
        ASSERT_NE(model, nullptr);
        QQuickItem* preview = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The item is looked up again on each poll, and a width above 0 is required because an
            // item can exist before it is laid out.
            preview = itemNamed(root, QStringLiteral("pickerDetailPreview"));
            return preview && model->inDetail() && preview->width() > 0;
        }));
        QObject* sheet = loader.object()->findChild<QObject*>(QStringLiteral("libraryPickerSheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(QSizeF(sheet->property("width").toDouble(), sheet->property("height").toDouble()),
                  LibraryPickerSheetModel::sheetSize(QSizeF(window)));

        // The square variant: up to 640 wide and 420 high.
        EXPECT_EQ(model->previewMaxWidth(), 640);
        EXPECT_LE(preview->height(), 420);
        // Only the 800-high window must reach the full 420; at 560 just the upper bound is
        // checked.
        if (window.height() == 800) EXPECT_EQ(preview->height(), 420);
        model->selectVariant(0);  // portrait
        // Bindings and layout get a few turns of the event loop before sizes are read.
        runEventLoopFor(50);
        EXPECT_EQ(preview->width(), 320);
        EXPECT_LE(preview->height(), 420);
        model->selectVariant(1);  // landscape
        runEventLoopFor(50);
        // Being wider than 320 shows that the portrait cap was left.
        EXPECT_GT(preview->width(), 320);
        EXPECT_LE(preview->width(), 640);
    }
}

}  // namespace library_picker_view_test
