// The printer picker's menu, opened from a button at the window's right
// edge (as Print Setup's "Choose" and the printing tab's picker sit): it
// opens inward, under its button, wholly inside the window, in both looks,
// wherever the pointer is (the offscreen pointer stays at the window's
// corner, where a menu opened at the pointer would go).

#include "InlineQmlView.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct EdgeCase {
    bool card;
    const char* button;
    const char* anchors;
};

TEST(PrinterPickerMenuPlacement, AMenuOpenedAtTheRightEdgeOpensInwardAndStaysInsideTheWindow) {
    const EdgeCase cases[] = {
        {true, "printerPickerCardMenu", "anchors.right: parent.right; anchors.top: parent.top; anchors.topMargin: 40"},
        {false, "printerPickerMenuButton", "anchors.right: parent.right; anchors.top: parent.top; anchors.topMargin: 40"},
        {false, "printerPickerMenuButton", "anchors.right: parent.right; anchors.bottom: parent.bottom"},
    };
    constexpr int width = 700;
    constexpr int height = 420;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.anchors);
        InlineQmlView view;
        ASSERT_TRUE(view.create(QByteArray("import QtQuick\nimport Vorquillane\nItem {\n  PrinterPickerButton {\n"
                                           "    objectName: \"edgePicker\"\n    card: ") +
                                    (c.card ? "true" : "false") + "\n    " + c.anchors + "\n  }\n}\n",
                                width, height));
        auto* button = view.child(c.button);
        ASSERT_TRUE(button);
        QObject* menu = view.object->findChild<QObject*>(QStringLiteral("printerPickerMenu"));
        ASSERT_TRUE(menu);
        const QRectF buttonRect = WindowHand::windowRect(button);
        ASSERT_GT(buttonRect.right(), width - 60) << "the button sits at the right edge";
        QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, buttonRect.center().toPoint());
        ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
        auto* frame = menu->property("background").value<QQuickItem*>();
        ASSERT_TRUE(frame);
        (void)view.grab();
        const QRectF menuRect = WindowHand::windowRect(frame);
        EXPECT_GE(menuRect.left(), 0);
        EXPECT_LE(menuRect.right(), width);
        EXPECT_GE(menuRect.top(), 0);
        EXPECT_LE(menuRect.bottom(), height);
        // Inward: hung from its button (wherever the pointer is), it reaches
        // left from the button's trailing edge, kept 8 from the window's.
        EXPECT_LT(menuRect.left(), buttonRect.left());
        EXPECT_NEAR(menuRect.right(), std::min(buttonRect.right(), width - 8.0), 1.0);
        if (buttonRect.bottom() + menuRect.height() + 8 <= height)
            EXPECT_GE(menuRect.top(), buttonRect.bottom()) << "the menu covers its button";
        QMetaObject::invokeMethod(menu, "close");
    }
}

}  // namespace
