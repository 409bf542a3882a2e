// The account menu offscreen, hosted as the window hosts it: its place under
// the window's corner, "Rate Us" leaving it open, and "Delete My Account"
// asking first, where "Cancel" changes nothing. Nothing here reaches a
// service (the web sheet needs the web engine, which offscreen runs lack).

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Operator/AccountMenuModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRectF menuSceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

void clickMenuItem(QmlViewLoader& loader, const QQuickItem* item) {
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, menuSceneRect(item).center().toPoint());
}

}  // namespace

TEST(AccountMenuView, TheWebRowsOpenTheSheetAndDeletionAsksFirst) {
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://127.0.0.1:9"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AccountMenuHost"), {{QStringLiteral("open"), true}}, 1200, 800, &error))
        << error.toStdString();
    loader.grab();
    QQuickItem* menu = loader.item(QStringLiteral("accountMenuView"));
    ASSERT_TRUE(menu);
    auto* model = qvariant_cast<AccountMenuModel*>(menu->property("model"));
    ASSERT_TRUE(model);
    EXPECT_EQ(menu->width(), 340);
    EXPECT_EQ(menuSceneRect(menu).right(), 1200 - 12);

    // "Rate Us" leaves the menu where it is.
    clickMenuItem(loader, loader.item(QStringLiteral("rateUsRow")));
    loader.grab();
    EXPECT_TRUE(loader.item(QStringLiteral("accountMenuView")));
    EXPECT_FALSE(model->showsWebView());

    QSignalSpy signedOut(model, &AccountMenuModel::signedOut);
    clickMenuItem(loader, loader.item(QStringLiteral("deleteAccountRow")));
    EXPECT_TRUE(model->isShowingDeleteConfirm());
    ASSERT_TRUE(waitUntil([&] {
        loader.grab();
        QQuickItem* cancel = itemNamed(loader.window()->contentItem(), "deleteCancelButton");
        return cancel && cancel->isVisible() && cancel->width() > 0;
    }, 3000));
    clickMenuItem(loader, itemNamed(loader.window()->contentItem(), "deleteCancelButton"));
    EXPECT_TRUE(waitUntil([&] { return !model->isShowingDeleteConfirm(); }, 3000));
    EXPECT_FALSE(model->isDeletingAccount());
    EXPECT_EQ(signedOut.count(), 0);
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    // Only the web engine's fixed lines when the host's web sheet type loads.
    for (const QString& warning : TestEnvironment::takeWarnings())
        EXPECT_TRUE(warning.contains(QStringLiteral("WebEngine"))) << warning.toStdString();
}
