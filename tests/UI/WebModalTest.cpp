/*
 * Checks the modal card's size and place, which clicks close it, and the switch for its shadow.
 * The figures are tried first on WebModalModel's functions and then on the laid-out QML card, so a
 * wrong rule can be told from a wrong layout. The scene shared by the first two tests keeps closes
 * and loading on its root: a test sets loading, clicks, and reads how often close was asked for.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/WebModalModel.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A modal card over the whole view with a 200-point form, closes counted.
const QByteArray kModalScene = R"(
    import QtQuick
    import QtQuick.Layouts
    import Vorquillane
    Item {
        id: root
        property int closes: 0
        property bool loading: false
        WebModal {
            anchors.fill: parent
            title: "Create Event"
            loading: root.loading
            noShadow: true
            onClose: root.closes++
            Rectangle {
                objectName: "form"
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                color: "#EEEEEE"
            }
        }
    })";

QPoint modalCentreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

TEST(WebModal, TheCardIsAtMost800WideCentredAndKeeps20FromTheSides) {
    // Width is the area less 20 on both sides, held between 0 and 800: 839 gives 799, and 10 gives
    // 0 instead of -30. For height, 348 passes through and 1500 is cut to 920.
    EXPECT_EQ(WebModalModel::cardWidth(1200), 800);
    EXPECT_EQ(WebModalModel::cardWidth(840), 800);
    EXPECT_EQ(WebModalModel::cardWidth(839), 799);
    EXPECT_EQ(WebModalModel::cardWidth(10), 0);
    EXPECT_EQ(WebModalModel::cardHeight(348), 348);
    EXPECT_EQ(WebModalModel::cardHeight(1500), 920);

    // At 1200 the cap of 800 leaves (1200 - 800) / 2 = 200 on each side; at 700 the card is 700 -
    // 40 = 660 wide.
    const struct {
        int width;
        double cardX, cardWidth;
    } areas[] = {{1200, 200, 800}, {700, 20, 660}};
    for (const auto& area : areas) {
        SCOPED_TRACE(area.width);
        InlineQmlView view;
        ASSERT_TRUE(view.create(kModalScene, area.width, 800));
        QQuickItem* card = itemNamed(view.window->contentItem(), "webModalCard");
        QQuickItem* form = itemNamed(view.window->contentItem(), "form");
        ASSERT_TRUE(card && form);
        const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_EQ(frame.x(), area.cardX);
        EXPECT_EQ(frame.width(), area.cardWidth);
        // Header 28 + 46 + 10, the form with 32 all round: no taller, centred.
        EXPECT_EQ(frame.height(), 84 + 200 + 64);
        // A card 348 high in an area of 800 has its top at 226, which puts the form at 226 + 84 +
        // 32 = 342.
        EXPECT_EQ(frame.y(), (800 - frame.height()) / 2);
        const QRectF formFrame = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        EXPECT_EQ(formFrame.x(), area.cardX + 32);
        EXPECT_EQ(formFrame.width(), area.cardWidth - 64);
        EXPECT_EQ(formFrame.y(), frame.y() + 84 + 32);
        QQuickItem* close = itemNamed(view.window->contentItem(), "webModalClose");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->width(), 46);
        // Measured at the button's right edge, which lines up with the form's inset of 32.
        EXPECT_EQ(close->mapToScene(QPointF(close->width(), 0)).x(), frame.right() - 32);
        EXPECT_EQ(close->mapToScene(QPointF(0, 0)).y(), frame.y() + 28);
    }
}

TEST(WebModal, TheBackdropClosesOnceAndNothingClosesWhileLoading) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(kModalScene, 1200, 800));
    QObject* root = view.object.get();
    QQuickItem* card = itemNamed(view.window->contentItem(), "webModalCard");
    QQuickItem* close = itemNamed(view.window->contentItem(), "webModalClose");
    QQuickItem* veil = itemNamed(view.window->contentItem(), "webModalVeil");
    ASSERT_TRUE(card && close && veil);
    EXPECT_FALSE(veil->isVisible());

    // The card covers x 200 to 1000 and y 226 to 574, so (40, 40) hits the backdrop.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(root->property("closes").toInt(), 1);
    // A click on the card or its form is not a click on the backdrop.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, modalCentreOf(card));
    EXPECT_EQ(root->property("closes").toInt(), 1);

    root->setProperty("loading", true);
    // Read straight after the write: the bindings update within setProperty, so no wait is needed.
    EXPECT_TRUE(veil->isVisible());
    EXPECT_EQ(veil->width(), card->width());
    EXPECT_EQ(veil->height(), card->height());
    EXPECT_FALSE(close->isEnabled());
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(40, 40));
    // The button is clicked although it is disabled, so the press could reach whatever lies
    // beneath it; the count must hold at 1 either way.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, modalCentreOf(close));
    EXPECT_EQ(root->property("closes").toInt(), 1);

    root->setProperty("loading", false);
    EXPECT_FALSE(veil->isVisible());
    // The same button works again once loading ends, so it was loading that held the count.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, modalCentreOf(close));
    EXPECT_EQ(root->property("closes").toInt(), 2);
}

TEST(WebModal, TheShadowFollowsNoShadow) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(
        import QtQuick
        import Vorquillane
        Item {
            WebModal { objectName: "flat"; anchors.fill: parent; title: "Edit Event Info"; noShadow: true }
            WebModal { objectName: "raised"; anchors.fill: parent; title: "Edit Event Info" }
        })",
                            900, 600));
    // Both modals fill the view and are told apart by order only: index 0 is taken as "flat",
    // which is declared first.
    const QList<QQuickItem*> shadows = itemsNamed(view.window->contentItem(), QStringLiteral("webModalShadow"));
    ASSERT_EQ(shadows.size(), 2);
    EXPECT_FALSE(shadows[0]->isVisible());
    EXPECT_TRUE(shadows[1]->isVisible());
}
