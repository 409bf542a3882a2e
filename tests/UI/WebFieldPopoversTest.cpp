/*
 * Clicks a date field and a time field in a real window and checks where their popovers open, what
 * a pick writes and when they close. One QML form holds the state: the field only emits edited and
 * openRequested, the handlers write the root's properties, and bindings carry them back into the
 * field. The tests therefore read the outcome from the root, and find popover items by name from
 * the window's content item. Steps build on each other, so the edit count runs on through a test.
 */
#include "InlineQmlView.h"
#include "ItemTree.h"
#include "UI/WebTimeFieldModel.h"
#include "WaitUntil.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form that owns the value and the open flag of one field at (30, 40),
// 400 wide, with a row after it that the popover must cover.
QByteArray popoverForm(const char* field, const char* valueName) {
    // The handlers store what the field asks for and count each edit. Without them the field would
    // stay closed and empty, since its value and isOpen are bound to the root.
    return QByteArrayLiteral(R"(
        import QtQuick
        import Vorquillane
        Item {
            id: root
            property var value: null
            property bool open: false
            property int edits: 0
            %FIELD% {
                objectName: "field"
                x: 30
                y: 40
                width: 400
                light: true
                placeholder: "Select"
                %VALUE%: root.value
                isOpen: root.open
                onEdited: value => { root.value = value; root.edits++ }
                onOpenRequested: open => root.open = open
            }
            Rectangle { objectName: "nextRow"; x: 30; y: 110; width: 400; height: 54; color: "red" }
        })")
        .replace("%FIELD%", field)
        .replace("%VALUE%", valueName);
}

QPoint popoverCentreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool livesInTheOverlay(QQuickItem* item) {
    // Climbs the visual parents from the item itself. The overlay's class is private to Qt, so it
    // is recognised by its class name.
    for (QQuickItem* up = item; up; up = up->parentItem())
        if (QByteArray(up->metaObject()->className()) == "QQuickOverlay") return true;
    return false;
}

QString fieldText(const InlineQmlView& view) {
    QQuickItem* text = itemNamed(view.window->contentItem(), "webFieldText");
    return text ? text->property("text").toString() : QString();
}

}  // namespace

TEST(WebDateFieldView, TheCalendarHangs62BelowInTheOverlayAndPicksClearAndClose) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(popoverForm("WebDateField", "date"), 600, 700));
    QObject* root = view.object.get();
    QQuickItem* field = view.child("field");
    ASSERT_TRUE(field);
    EXPECT_EQ(fieldText(view), QStringLiteral("Select"));

    // (200, 67) is inside the field, 27 below its top at 40 and well above the next row at 110.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    EXPECT_TRUE(root->property("open").toBool());
    // An open field is raised above its later sibling, which would win at equal z; closing puts it
    // back to 0.
    EXPECT_EQ(field->z(), 10);
    QQuickItem* calendar = nullptr;
    // Looked up on every try, because the calendar may not exist until the field opens; the width
    // check waits for its layout.
    ASSERT_TRUE(waitUntil([&] {
        calendar = itemNamed(view.window->contentItem(), "dateCalendar");
        return calendar && calendar->isVisible() && calendar->width() > 0;
    }, 3000));
    EXPECT_TRUE(livesInTheOverlay(calendar));
    EXPECT_EQ(calendar->mapToScene(QPointF(0, 0)), QPointF(30, 40 + 62));
    EXPECT_EQ(calendar->width(), 340);
    // No date: no "Clear"; "Today" is there.
    EXPECT_FALSE(itemNamed(view.window->contentItem(), "calendarClear")->isVisible());
    EXPECT_TRUE(itemNamed(view.window->contentItem(), "calendarToday")->isVisible());

    // Seven equal columns 4 apart, rows 40 high 4 apart, under the 20-point padding.
    QQuickItem* first = itemNamed(view.window->contentItem(), "day1");
    QQuickItem* eighth = itemNamed(view.window->contentItem(), "day8");
    ASSERT_TRUE(first && eighth);
    // 340 less 20 padding on both sides and six gaps of 4 leaves 276, so a column is about 39.43
    // wide.
    const double cellWidth = (340 - 40 - 6 * 4) / 7.0;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, and % 7 moves Sunday to column 0. A month
    // that starts on a Wednesday gives column 3 and an x near 180.29.
    const int firstColumn = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).dayOfWeek() % 7;
    const double firstX = 30 + 20 + firstColumn * (cellWidth + 4);
    // The grid settles at the next layout pass after the popover shows.
    EXPECT_TRUE(waitUntil([&] { return qAbs(first->mapToScene(QPointF(0, 0)).x() - firstX) < 0.01; }, 3000))
        << first->mapToScene(QPointF(0, 0)).x();
    EXPECT_DOUBLE_EQ(first->width(), cellWidth);
    EXPECT_EQ(first->height(), 40);
    // Day 8 is a week after day 1: same column, one row of 40 plus a gap of 4 further down.
    EXPECT_EQ(eighth->mapToScene(QPointF(0, 0)) - first->mapToScene(QPointF(0, 0)), QPointF(0, 44));

    // The 7th of the month on show (this month) at local midnight; the popover closes.
    QQuickItem* seventh = itemNamed(view.window->contentItem(), "day7");
    ASSERT_TRUE(seventh);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, popoverCentreOf(seventh));
    EXPECT_EQ(root->property("edits").toInt(), 1);
    EXPECT_FALSE(root->property("open").toBool());
    const QDateTime picked = root->property("value").toDateTime();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(picked.date(), QDate(today.year(), today.month(), 7));
    EXPECT_EQ(picked.time(), QTime(0, 0));
    EXPECT_EQ(field->z(), 0);
    EXPECT_TRUE(waitUntil([&] { return !calendar->isVisible(); }, 3000));
    EXPECT_FALSE(fieldText(view).isEmpty());
    EXPECT_NE(fieldText(view), QStringLiteral("Select"));

    // Reopened with a date: "Clear" shows, writes none and closes.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    ASSERT_TRUE(root->property("open").toBool());
    QQuickItem* clear = itemNamed(view.window->contentItem(), "calendarClear");
    ASSERT_TRUE(waitUntil([&] { return clear->isVisible() && calendar->isVisible(); }, 3000));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, popoverCentreOf(clear));
    EXPECT_EQ(root->property("edits").toInt(), 2);
    EXPECT_FALSE(root->property("open").toBool());
    // No date may arrive as a null variant or as an invalid QDateTime; both count as cleared.
    EXPECT_TRUE(root->property("value").isNull() || !root->property("value").toDateTime().isValid());
    EXPECT_EQ(fieldText(view), QStringLiteral("Select"));

    // A second click on the field closes it without a pick.
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    EXPECT_FALSE(root->property("open").toBool());
    // The count stays at 2, one pick and one clear: opening and closing are not edits.
    EXPECT_EQ(root->property("edits").toInt(), 2);
}

TEST(WebTimeFieldView, TheListOpensAtTheChosenSlotAndAPickKeepsTheDay) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(popoverForm("WebTimeField", "time"), 600, 700));
    QObject* root = view.object.get();
    // 13:45 is quarter-hour slot 13 * 4 + 3 = 55, the index given to scrollOffset below.
    const QDateTime chosen(QDate(2026, 5, 2), QTime(13, 45));
    root->setProperty("value", chosen);
    EXPECT_EQ(fieldText(view), QStringLiteral("1:45 pm"));

    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    ASSERT_TRUE(root->property("open").toBool());
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        list = itemNamed(view.window->contentItem(), "timeSlotList");
        return list && list->isVisible() && list->height() == 340;
    }, 3000));
    EXPECT_TRUE(livesInTheOverlay(list));
    EXPECT_EQ(list->mapToScene(QPointF(0, 0)), QPointF(30, 40 + 62));
    EXPECT_EQ(list->width(), 240);
    // Slot names are hour and minute without leading zeros, so 14:00 is "14-0". Finding 23-45
    // shows that the last row exists although the list opens far above it.
    EXPECT_EQ(itemsNamed(list, QStringLiteral("23-45")).size(), 1);
    const double content = list->property("contentHeight").toDouble();
    // 24 hours of four slots make 96 rows of 44, plus 16: 4240.
    EXPECT_EQ(content, 96 * 44 + 16);
    // The expected offset comes from the model's own function, so this checks that the list
    // applies it, not the figure itself.
    EXPECT_TRUE(waitUntil([&] {
        return list->property("contentY").toDouble() == WebTimeFieldModel::scrollOffset(55, 44, 8, 340, content);
    }, 3000)) << list->property("contentY").toDouble();

    // Slot 56 follows the chosen 55, so it is on screen and can be clicked without scrolling.
    QQuickItem* two = itemNamed(list, "14-0");
    ASSERT_TRUE(two);
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, popoverCentreOf(two));
    EXPECT_EQ(root->property("edits").toInt(), 1);
    EXPECT_FALSE(root->property("open").toBool());
    EXPECT_EQ(root->property("value").toDateTime(), QDateTime(QDate(2026, 5, 2), QTime(14, 0)));

    // Off the grid: no slot marked and the list opens at its top.
    root->setProperty("value", QDateTime(QDate(2026, 5, 2), QTime(9, 10)));
    EXPECT_EQ(fieldText(view), QStringLiteral("9:10 am"));
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, QPoint(200, 67));
    ASSERT_TRUE(root->property("open").toBool());
    EXPECT_TRUE(waitUntil([&] { return list->isVisible() && list->property("contentY").toDouble() == 0; }, 3000));
}
