// The print panel as drawn: a picture handed to the panel brings it up over
// the window, and cancelling takes it away. The views read the very objects
// the print path reports to.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Printing/PrintPanelModel.h"
#include "Printing/PrintPicture.h"
#include "Printing/PrintProgress.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PrintPanelView, APictureWaitingForAPrinterShowsThePanel) {
    TestEnvironment::takeWarnings();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("PrintPanel"), {}, 1200, 800, &error)) << error.toStdString();
    auto* panel = qobject_cast<QQuickItem*>(loader.object());
    ASSERT_TRUE(panel);
    PrintPanelModel& model = PrintPanelModel::shared();
    EXPECT_FALSE(panel->isVisible());

    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The Print button reads canPrint, which turns with the panel's showing.
    QSignalSpy canPrintChanges(&model, &PrintPanelModel::canPrintChanged);
    model.present(PrintPicture::fromImage(picture), QSizeF(432, 288));
    EXPECT_GE(canPrintChanges.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return panel->isVisible(); }, 5000));
    EXPECT_EQ(panel->property("model").value<QObject*>(), &model);
    EXPECT_EQ(panel->width(), 1200);
    EXPECT_EQ(panel->height(), 800);

    model.cancel();
    EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }, 5000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(PrintPanelView, TheViewsReadThePrintPathsOwnObjects) {
    TestEnvironment::takeWarnings();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("PrintingToastModifier"), {}, 800, 600, &error)) << error.toStdString();
    EXPECT_EQ(loader.object()->property("progress").value<QObject*>(), &PrintProgress::shared());
}
