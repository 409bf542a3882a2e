// The new-event sheet: the name it hands on, each choice made once before it
// closes, and the loaded sheet's focus, Return key and buttons.

#include "Operator/NewEventSheetModel.h"

#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

// Checks how the typed name of a new event is tidied and handed on, first on the model alone and
// then through the loaded sheet with key and mouse events. Signal spies are attached before
// anything is pressed, so their counts cover the whole exchange. The model tests fix the order and
// the limit: the choice goes out with the resolved name, the dismissal follows, and later presses
// add nothing. The view tests find items by name and click their centres, which shows that the
// sheet's own signals carry the same results.
TEST(NewEventSheetModel, TheNameLosesWhiteSpaceAtItsEndsOrBecomesNewEvent) {
    // The longest name must come back whole: there is no length limit and no shortening.
    const QString long100k(100000, QLatin1Char('x'));
    const struct {
        QString typed;
        QString resolved;
    } cases[] = {
        {QString(), QStringLiteral("New Event")},
        {QStringLiteral("   "), QStringLiteral("New Event")},
        {QStringLiteral("\t\t"), QStringLiteral("New Event")},
        {QStringLiteral("\n\r\n"), QStringLiteral("New Event")},
        {QStringLiteral("\u00a0\u00a0"), QStringLiteral("New Event")},
        {QStringLiteral("  Spring   Gala  "), QStringLiteral("Spring   Gala")},
        {QStringLiteral("\u00a0Gala\n"), QStringLiteral("Gala")},
        {long100k, long100k},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the trace, or a failure in the last case would
        // print 100000 of them.
        SCOPED_TRACE(c.typed.left(20).toStdString());
        EXPECT_EQ(NewEventSheetModel::resolvedName(c.typed), c.resolved);
    }
}

TEST(NewEventSheetModel, EachChoiceHandsOnTheNameOnceThenDismisses) {
    for (bool launching : {false, true}) {
        NewEventSheetModel sheet;
        QSignalSpy customized(&sheet, &NewEventSheetModel::customizeChosen);
        QSignalSpy launched(&sheet, &NewEventSheetModel::launchChosen);
        QSignalSpy dismissed(&sheet, &NewEventSheetModel::dismiss);
        // The choice comes before the dismissal.
        bool chosenFirst = false;
        // This runs while dismiss is being emitted. If the choice has gone out by then the two
        // counts add up to 1; a dismissal sent first would find 0 and leave the flag false.
        QObject::connect(&sheet, &NewEventSheetModel::dismiss, [&] { chosenFirst = customized.size() + launched.size() == 1; });
        sheet.setName(QStringLiteral("  Harbour Lights "));
        launching ? sheet.launch() : sheet.customize();
        // A second press, or the other button, finds the sheet gone.
        sheet.launch();
        sheet.customize();
        // Closing after a choice must be ignored too, so the single dismissal counted below
        // belongs to the choice.
        sheet.close();
        QSignalSpy& chosen = launching ? launched : customized;
        // This has to be fatal, because the next line reads the first recorded signal.
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("Harbour Lights"));
        EXPECT_EQ((launching ? customized : launched).size(), 0);
        EXPECT_EQ(dismissed.size(), 1);
        EXPECT_TRUE(chosenFirst);
        EXPECT_TRUE(sheet.dismissed());
    }
}

TEST(NewEventSheetModel, CloseCallsNeitherChoice) {
    NewEventSheetModel sheet;
    QSignalSpy customized(&sheet, &NewEventSheetModel::customizeChosen);
    QSignalSpy launched(&sheet, &NewEventSheetModel::launchChosen);
    QSignalSpy dismissed(&sheet, &NewEventSheetModel::dismiss);
    sheet.setName(QStringLiteral("Gala"));
    // A typed name makes no difference: closing drops it.
    sheet.close();
    EXPECT_EQ(customized.size() + launched.size(), 0);
    EXPECT_EQ(dismissed.size(), 1);
}

namespace {

// Mouse clicks are sent in window coordinates, so the centre is mapped out of the item's own. An
// item of 100 by 40 placed at (20, 30) gives (70, 50).
QPoint sheetButtonCentre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

TEST(NewEventSheetView, TheFieldHasTheKeyboardReturnDoesNothingAndLaunchSendsTheTypedName) {
    // Takes away warnings left by earlier tests, so the empty list expected at the end speaks for
    // this one.
    TestEnvironment::takeWarnings();
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("NewEventSheet"), {}, 380, 420, &error)) << error.toStdString();
    QObject* sheet = loader.object();
    QSignalSpy customized(sheet, SIGNAL(customize(QString)));
    QSignalSpy launched(sheet, SIGNAL(launch(QString)));
    QSignalSpy dismissed(sheet, SIGNAL(dismiss()));
    EXPECT_EQ(qobject_cast<QQuickItem*>(sheet)->width(), 380);

    QQuickItem* field = loader.item(QStringLiteral("newEventName"));
    ASSERT_TRUE(field);
    // Nothing was clicked yet. The keys below go to the window and reach the field only through
    // this focus.
    EXPECT_TRUE(field->hasActiveFocus());

    for (char key : std::string(" Gala ")) QTest::keyClick(loader.window(), key);
    QTest::keyClick(loader.window(), Qt::Key_Return);
    QTest::keyClick(loader.window(), Qt::Key_Enter);
    // Lets queued work run before the zero is checked, so a late reaction to Return would still be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(customized.size() + launched.size() + dismissed.size(), 0);
    // The field keeps its spaces; they are trimmed only when the name is handed on, as the launch
    // below shows.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral(" Gala "));

    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sheetButtonCentre(loader.item(QStringLiteral("newEventLaunch"))));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.at(0).at(0).toString(), QStringLiteral("Gala"));
    EXPECT_EQ(customized.size(), 0);
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(NewEventSheetView, TheCloseButtonOnlyDismisses) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("NewEventSheet"), {}, 380, 420, &error)) << error.toStdString();
    QObject* sheet = loader.object();
    QSignalSpy customized(sheet, SIGNAL(customize(QString)));
    QSignalSpy launched(sheet, SIGNAL(launch(QString)));
    QSignalSpy dismissed(sheet, SIGNAL(dismiss()));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sheetButtonCentre(loader.item(QStringLiteral("newEventClose"))));
    EXPECT_EQ(customized.size() + launched.size(), 0);
    EXPECT_EQ(dismissed.size(), 1);
}
