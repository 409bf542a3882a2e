// The event sheets laid out offscreen: the card's width in wide and narrow
// windows, the booth-type column, the copy list of a long event list kept
// inside the window, and the picker's presses reaching the model.

#include "Operator/ChooseBoothTypeViewModel.h"
#include "Operator/CreateEventSheetModel.h"
#include "Operator/EditEventInfoSheetModel.h"
#include "Operator/EventsListModel.h"
#include "Core/UuidText.h"
#include "Service/EventStore.h"

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct LoadedSheet {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QQuickItem* root() const { return qobject_cast<QQuickItem*>(loader.object()); }
    QQuickItem* windowItem(const char* name) const { return itemNamed(loader.window()->contentItem(), name); }
};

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

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

void click(QQuickWindow* window, const QQuickItem* item) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, sceneRect(item).center().toPoint());
}

}  // namespace

TEST(EventSheetsView, TheCardIs800WideInAWideWindowAnd20FromTheSidesInANarrowOne) {
    TestEnvironment::takeWarnings();
    const struct {
        const char* fixture;
        int width;
        double cardWidth;
    } cases[] = {
        {"create-event-modal", 1200, 800}, {"create-event-modal", 700, 660},
        {"edit-event-info", 1200, 800},    {"edit-event-info", 700, 660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.width));
        const auto loaded = loadSheet(c.fixture, c.width, 1000);
        ASSERT_TRUE(loaded && loaded->root());
        const QQuickItem* card = itemNamed(loaded->root(), "webModalCard");
        ASSERT_TRUE(card);
        const QRectF rect = sceneRect(card);
        EXPECT_DOUBLE_EQ(rect.width(), c.cardWidth);
        EXPECT_DOUBLE_EQ(rect.left(), (c.width - c.cardWidth) / 2);
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(EventSheetsView, TheChoiceColumnIsAtMost560WideAndCentred) {
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        const auto loaded = loadSheet("choose-booth-type", width, 800);
        ASSERT_TRUE(loaded && loaded->root());
        const QQuickItem* column = itemNamed(loaded->root(), "chooseBoothTypeColumn");
        ASSERT_TRUE(column);
        const QRectF rect = sceneRect(column);
        EXPECT_DOUBLE_EQ(rect.width(), std::min(560.0, width - 48.0));
        EXPECT_NEAR(rect.center().x(), width / 2.0, 0.5);
        // The picker starts at iPad; a press on DSLR writes it.
        auto* model = loaded->root()->property("viewModel").value<ChooseBoothTypeViewModel*>();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->boothType(), QStringLiteral("iPad"));
        EXPECT_EQ(model->eventName(), QStringLiteral("Harbour Lights booking"));
        const QQuickItem* dslr = itemNamed(loaded->root(), "boothTypeSegment_DSLR");
        ASSERT_TRUE(dslr);
        click(loaded->loader.window(), dslr);
        EXPECT_EQ(model->boothType(), QStringLiteral("DSLR"));
        EXPECT_EQ(itemNamed(loaded->root(), "boothTypeHelper")->property("text").toString(),
                  QStringLiteral("Used for DSLR Booth"));
    }
}

TEST(EventSheetsView, TheCopyListOfALongEventListStaysInsideTheWindow) {
    const auto loaded = loadSheet("create-event-copy", 1000, 700);
    ASSERT_TRUE(loaded && loaded->root());
    auto* model = loaded->root()->property("sheetModel").value<CreateEventSheetModel*>();
    ASSERT_TRUE(model);
    const QQuickItem* pill = itemNamed(loaded->root(), "createEventCopy");
    ASSERT_TRUE(pill);
    click(loaded->loader.window(), pill);
    ASSERT_TRUE(model->copyMenuOpen());
    QQuickItem* rows = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        rows = loaded->windowItem("createEventCopyRows");
        return rows && rows->isVisible() && rows->height() > 0;
    }, 5000));
    loaded->loader.grab();
    const QRectF list = sceneRect(rows);
    EXPECT_GE(list.top(), sceneRect(pill).top() + 42 - 1);
    EXPECT_LE(list.bottom(), 700);
    EXPECT_GE(list.height(), 34);
    EXPECT_DOUBLE_EQ(list.width(), 198);
    EXPECT_GT(rows->property("contentHeight").toDouble(), list.height());

    // The first row copies from its event and closes the list.
    QQuickItem* first = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
    ASSERT_TRUE(first);
    // A frame drawn: the list is where it stays.
    loaded->loader.grab();
    ASSERT_TRUE(waitUntil([&] { return sceneRect(first).top() >= sceneRect(pill).top() + 42 - 1; }, 5000));
    EXPECT_DOUBLE_EQ(first->width(), 198);
    EXPECT_DOUBLE_EQ(first->height(), 34);
    click(loaded->loader.window(), first);
    EXPECT_FALSE(model->copyMenuOpen());
    EXPECT_EQ(model->copyLabel(), QStringLiteral("From: Riverside Wedding"));
}

TEST(EventSheetsView, TheNameFieldAndTheCreateButtonFollowTheModel) {
    const auto loaded = loadSheet("create-event-page", 900, 800);
    ASSERT_TRUE(loaded && loaded->root());
    auto* model = loaded->root()->property("sheetModel").value<CreateEventSheetModel*>();
    ASSERT_TRUE(model);
    const QQuickItem* submit = itemNamed(loaded->root(), "createEventSubmit");
    ASSERT_TRUE(submit);
    EXPECT_DOUBLE_EQ(submit->opacity(), 0.6);
    model->setName(QStringLiteral("Gala"));
    EXPECT_DOUBLE_EQ(submit->opacity(), 1.0);
    EXPECT_EQ(itemNamed(loaded->root(), "createEventName")->property("text").toString(), QStringLiteral("Gala"));
}

TEST(EventSheetsView, ChoosingEightHoursInTheMenuShowsItOnTheFace) {
    const auto loaded = loadSheet("edit-event-info", 1200, 900);
    ASSERT_TRUE(loaded && loaded->root());
    auto* model = loaded->root()->property("sheetModel").value<EditEventInfoSheetModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->durationText(), QStringLiteral("3hrs"));
    click(loaded->loader.window(), itemNamed(loaded->root(), "editEventDuration"));
    QList<QQuickItem*> rows;
    ASSERT_TRUE(waitUntil([&] {
        rows = itemsNamed(loaded->loader.window()->contentItem(), QStringLiteral("editEventDurationChoice"));
        return rows.size() == 9 && rows.at(0)->isVisible() && rows.at(0)->height() > 0;
    }, 5000));
    QQuickItem* eight = nullptr;
    for (QQuickItem* row : rows)
        if (row->property("modelData").toMap().value(QStringLiteral("value")).toInt() == 8) eight = row;
    ASSERT_TRUE(eight);
    // The rows laid out one under the other before the press.
    loaded->loader.grab();
    ASSERT_TRUE(waitUntil([&] { return eight->y() == 6 * 30; }, 5000));
    click(loaded->loader.window(), eight);
    EXPECT_EQ(model->durationHours(), 8);
    EXPECT_EQ(itemNamed(loaded->root(), "editEventDurationText")->property("text").toString(), QStringLiteral("8hrs"));
}

TEST(EventSheetsView, TheEventsListOpensTheCreateCardAndAnEventsInformationCard) {
    const auto loaded = loadSheet("events-list", 1200, 900);
    ASSERT_TRUE(loaded && loaded->root());
    auto* list = loaded->root()->property("model").value<EventsListModel*>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(itemNamed(loaded->root(), "createEventSheet"));
    list->setShowCreate(true);  // what "New event" does
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = itemNamed(loaded->root(), "createEventSheet")) != nullptr; }, 5000));
    EXPECT_EQ(sheet->property("store").value<QObject*>(), qobject_cast<QObject*>(list->store()));
    // Its close() dismisses it.
    EXPECT_TRUE(QMetaObject::invokeMethod(sheet, "close"));
    EXPECT_FALSE(list->showCreate());

    // A card's "Edit info" opens the card for that event.
    ASSERT_FALSE(list->upcomingEvents().isEmpty());
    const BoothEvent event = list->upcomingEvents().first();
    list->editInfo(uuidText(event.id));
    QQuickItem* edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = itemNamed(loaded->root(), "editEventInfoSheet")) != nullptr; }, 5000));
    auto* model = edit->property("sheetModel").value<EditEventInfoSheetModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), event.name);
    EXPECT_TRUE(QMetaObject::invokeMethod(edit, "close"));
    EXPECT_TRUE(list->editInfoEventId().isEmpty());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
