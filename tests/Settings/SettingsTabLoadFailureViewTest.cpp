// A settings tab whose load fails, drawn: with the stand-in service stopped,
// the live gallery and interface tabs show their load sentence at the top
// and none of their form (no default reads as the event's value); once the
// service is back, showing the tab again loads it and brings the form back.

#include "SettingsTabFixture.h"

#include "InlineQmlView.h"
#include "ItemTree.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTab.h"
#include "WindowHand.h"

namespace {

struct FailedTab {
    SettingsTab tab;
    SettingsTabKind kind;
    const char* view;
    const char* sentence;
    // Each its own: a successful load leaves a saved copy that later loads fall back on.
    const char* serverID;
};

QQuickItem* shownIn(QQuickItem* root, const char* name) {
    for (QQuickItem* item : itemsNamed(root, QString::fromLatin1(name)))
        if (item->isVisible()) return item;
    return nullptr;
}

TEST_F(SettingsTabTest, AFailedLoadShowsItsSentenceAtTheTopAndNoFormUntilALoadSucceeds) {
    const FailedTab tabs[] = {
        {SettingsTab::liveGallery, SettingsTabKind::liveGallery, "EventLiveGallerySettingsTab",
         "Couldn't load live gallery settings.", "demo-dslr"},
        {SettingsTab::interface, SettingsTabKind::interface, "EventInterfaceSettingsTab", nullptr, "demo-mirror"},
    };
    for (const FailedTab& c : tabs) {
        SCOPED_TRACE(c.view);
        if (!service->isRunning()) {
            ASSERT_TRUE(service->restart());
            pointAtService();
        }
        service->stop();
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        EventSettingsViewModel editor(timing);
        editor.open(store.get(), eventFor(QString::fromLatin1(c.serverID)), {});
        editor.selectTab(c.tab);
        InlineQmlView view;
        ASSERT_TRUE(view.create(QByteArray("import QtQuick\nimport Vorquillane\nItem {\n  id: root\n"
                                           "  property EventSettingsViewModel editor: null\n"
                                           "  Loader {\n    anchors.fill: parent\n    active: root.editor !== null\n"
                                           "    sourceComponent: ") +
                                    c.view + " { editorModel: root.editor }\n  }\n}\n",
                                1100, 800));
        view.object->setProperty("editor", QVariant::fromValue<QObject*>(&editor));
        editor.shown();
        SettingsTabController* controller = editor.controller(c.kind);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }, 15000));
        QQuickItem* root = view.window->contentItem();
        ASSERT_TRUE(waitUntil([&] { return shownIn(root, "tabErrorBanner") != nullptr; }));
        (void)view.grab();

        QQuickItem* banner = shownIn(root, "tabErrorBanner");
        if (c.sentence) EXPECT_EQ(banner->property("message").toString(), QString::fromLatin1(c.sentence));
        EXPECT_FALSE(banner->property("message").toString().isEmpty());
        EXPECT_LT(WindowHand::windowRect(banner).top(), 40) << "the sentence sits at the top of the tab";
        EXPECT_FALSE(controller->showsForm());
        EXPECT_FALSE(shownIn(root, "tabPanel")) << "the form shows defaults as the event's values";

        // The service back: the next showing loads and brings the form.
        ASSERT_TRUE(service->restart());
        pointAtService();
        controller->leave();
        controller->show();
        ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }, 15000));
        EXPECT_TRUE(controller->showsForm());
        ASSERT_TRUE(waitUntil([&] { return shownIn(root, "tabPanel") != nullptr; }));
        EXPECT_FALSE(shownIn(root, "tabErrorBanner"));
        controller->leave();
    }
}

}  // namespace
