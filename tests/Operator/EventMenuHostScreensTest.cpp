// Which file the event menu host loads for each category, and with what.

#include "Model/EventSettingsSection.h"
#include "Operator/EventMenuHostModel.h"
#include "Service/EventStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The host turns a chosen category into a QML file and a map of properties for it. The test opens
// the host on a stored event, walks through the categories by number, and then closes and reopens
// it.
TEST(EventMenuHostScreens, EachCategoryNamesItsFileAndTheObjectsItIsMadeWith) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Host"));
    // The host gets the id as text without braces and has to hand the same text on to the settings
    // screens.
    const QString id = event.id.toString(QUuid::WithoutBraces);
    EventMenuHostModel host;
    host.setStore(&store);
    host.setEventID(id);
    host.setHostOpen(true);
    EXPECT_EQ(host.screenSource(), QUrl(QStringLiteral("qrc:/Vorquillane/EventMenuView.qml")));
    // Compared as pointers: the view must get the host's own menu model, not another one.
    EXPECT_EQ(host.screenProperties().value(QStringLiteral("model")).value<QObject*>(), host.menu());

    const struct {
        EventSettingsSection section;
        const char* file;
    } cases[] = {
        {EventSettingsSection::welcomeScreen, "WelcomeScreenEditorView"},
        {EventSettingsSection::captureMode, "CaptureSettingsView"},
        {EventSettingsSection::printSetup, "PrintSettingsView"},
        {EventSettingsSection::sharingSettings, "SharingSettingsView"},
        {EventSettingsSection::stickers, "PlaceholderSettingsView"},
        {EventSettingsSection::backgroundRemoval, "PlaceholderSettingsView"},
    };
    // A category travels as its position in this list, so the order of the sections is part of the
    // contract.
    const QList<EventSettingsSection> all = allCases<EventSettingsSection>();
    for (const auto& c : cases) {
        const int section = int(all.indexOf(c.section));
        host.selectCategory(section);
        EXPECT_EQ(host.screenSource(), QUrl(QStringLiteral("qrc:/Vorquillane/%1.qml").arg(QLatin1String(c.file))))
            << section;
        const QVariantMap properties = host.screenProperties();
        // Three kinds of screen, three kinds of property: the welcome editor gets a ready model, a
        // placeholder only its section number, and the settings views the store with the event's
        // id.
        if (c.section == EventSettingsSection::welcomeScreen) {
            EXPECT_EQ(properties.value(QStringLiteral("model")).value<QObject*>(), host.welcomeEditor());
        } else if (QLatin1String(c.file) == QLatin1String("PlaceholderSettingsView")) {
            EXPECT_EQ(properties.value(QStringLiteral("section")).toInt(), section);
        } else {
            EXPECT_EQ(properties.value(QStringLiteral("store")).value<QObject*>(), &store);
            EXPECT_EQ(properties.value(QStringLiteral("eventID")).toString(), id);
        }
        // Back to the menu, so each case starts from the same screen.
        host.closeScreen();
    }

    // Closing the host ends the launch flow; opening it again shows the menu.
    host.launch();
    EXPECT_TRUE(host.isShowingLaunchFlow());
    host.setHostOpen(false);
    EXPECT_FALSE(host.isShowingLaunchFlow());
    // Chosen while the host is closed; the reopening below must still land on the menu.
    host.selectCategory(int(all.indexOf(EventSettingsSection::stickers)));
    host.setHostOpen(true);
    EXPECT_EQ(host.screen(), QStringLiteral("menu"));
}
