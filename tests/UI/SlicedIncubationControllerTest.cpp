// What QML builds asynchronously is made a slice at a time from the event
// loop: nothing in the call that asked for it, every part in the end, other
// events handled between two slices, and no slice once nothing is left.

#include "UI/SlicedIncubationController.h"

#include <QQmlComponent>
#include <QPointer>
#include <QQmlEngine>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

TEST(SlicedIncubationController, MakesAsynchronousPartsSliceBySliceWithOtherEventsBetween) {
    QQmlEngine engine;
    // A slice of no time makes one step of one part, so the twelve parts
    // below take twelve slices at least.
    SlicedIncubationController* controller = SlicedIncubationController::installOn(engine, 0);
    ASSERT_EQ(engine.incubationController(), controller);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Item {\n"
                      "    id: root\n"
                      "    property int made: 0\n"
                      "    Repeater {\n"
                      "        model: 12\n"
                      "        Loader {\n"
                      "            asynchronous: true\n"
                      "            sourceComponent: Item {\n"
                      "                Rectangle { width: 10; height: 10 }\n"
                      "                Component.onCompleted: root.made += 1\n"
                      "            }\n"
                      "        }\n"
                      "    }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/inline/SlicedParts.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(root->property("made").toInt(), 0);
    EXPECT_GT(controller->incubatingObjectCount(), 0);

    int madeWhenTheLoopFirstRan = -1;
    QTimer::singleShot(0, root.get(), [&] { madeWhenTheLoopFirstRan = root->property("made").toInt(); });
    QTRY_COMPARE_WITH_TIMEOUT(root->property("made").toInt(), 12, 5000);
    EXPECT_GE(madeWhenTheLoopFirstRan, 0);
    EXPECT_LT(madeWhenTheLoopFirstRan, 12);
    EXPECT_GE(controller->slicesRun(), 12);
    EXPECT_EQ(controller->incubatingObjectCount(), 0);

    // Nothing left: the loop runs no more slices.
    const int slices = controller->slicesRun();
    QTest::qWait(30);
    EXPECT_EQ(controller->slicesRun(), slices);
}

TEST(SlicedIncubationController, GoesWithItsEngine) {
    auto engine = std::make_unique<QQmlEngine>();
    QPointer<SlicedIncubationController> controller = SlicedIncubationController::installOn(*engine);
    EXPECT_EQ(controller->parent(), engine.get());
    engine.reset();
    EXPECT_TRUE(controller.isNull());
}
