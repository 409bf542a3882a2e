// The delete confirmation of an events list section, as the view shows it.

#include "InlineQmlView.h"
#include "WaitUntil.h"

#include "Operator/EventsListModel.h"
#include "Operator/EventsListSectionModel.h"

#include <gtest/gtest.h>

// Drives the delete confirmation through the section model and reads the outcome from the dialog's
// QML properties. Asking shows the dialog, and both closing it and confirming end with nothing
// waiting and the dialog hidden.
TEST(EventsListSectionView, TheConfirmationShowsWhileADeletionWaitsAndClosingItCancels) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import Vorquillane\nEventsListSection { title: \"UPCOMING\" }", 800, 600));
    auto* section = view.object->findChild<EventsListSectionModel*>();
    QObject* dialog = view.child<QObject>("deleteEventConfirm");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->property("visible").toBool());

    section->askToDelete(QStringLiteral("E-1"), QStringLiteral("<b>Gala</b>"));
    EXPECT_TRUE(dialog->property("visible").toBool());
    QObject* message = view.child<QObject>("deleteEventMessage");
    ASSERT_NE(message, nullptr);
    // The expected text comes from the model's own function, given the same name with its markup,
    // so this checks that the view passes that message on unchanged.
    EXPECT_EQ(message->property("text").toString(), EventsListModel::deleteConfirmMessage(QStringLiteral("<b>Gala</b>")));

    // Escape or a press outside closes the dialog: nothing waits any more.
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(waitUntil([&] { return !section->confirmShown(); }));

    section->askToDelete(QStringLiteral("E-2"), QStringLiteral("Party"));
    EXPECT_TRUE(dialog->property("visible").toBool()) << "it opens again after a close";
    section->confirmDelete();
    // Polled, since the dialog may hide only after the event loop has run.
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
}
