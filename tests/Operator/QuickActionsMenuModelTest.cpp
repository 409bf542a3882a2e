// The quick actions menu: its routes, the standby subtitles, and the menu's
// view driven through its rows, over the real session controller.

#include "BoothSessionFixture.h"
#include "Booth/BoothViewModel.h"
#include "Booth/DSLRCameraControlling.h"
#include "Booth/LiveCameraStageModel.h"
#include "Model/BoothSettings.h"
#include "Operator/QuickActionsMenuModel.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Types `text` into the window's focused item, one key at a time.
static void typeMenuText(QWindow* window, const QString& text) {
    // Keys are sent to the window, not to an item, so the caller gives the field the focus first.
    // Characters outside Latin-1 would arrive as 0.
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

using Route = QuickActionsMenuModel::Route;

namespace {

// Names the menu's calls as values, so that a table row can list a whole path through the menu as
// data.
enum class MenuStep { gallery, exit, unlocked, cancel, closeGallery, pause, end, reset };

// Pause and end are the same call with a different flag; that flag is what the exit signal
// carries. With no default branch, a compiler can point out a step added to the enum but not
// handled here.
void runMenuStep(QuickActionsMenuModel& menu, MenuStep step) {
    switch (step) {
    case MenuStep::gallery: menu.openQuickGallery(); break;
    case MenuStep::exit: menu.chooseExit(); break;
    case MenuStep::unlocked: menu.passcodeUnlocked(); break;
    case MenuStep::cancel: menu.cancel(); break;
    case MenuStep::closeGallery: menu.closeGallery(); break;
    case MenuStep::pause: menu.chooseExitEvent(false); break;
    case MenuStep::end: menu.chooseExitEvent(true); break;
    case MenuStep::reset: menu.reset(); break;
    }
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
// its next line. The item must be visible, since a click at the place of a hidden one would land
// on something else.
void clickMenuItem(QmlViewLoader& loader, const char* name) {
    loader.grab();  // lays out the screen just shown
    QQuickItem* item = loader.item(QString::fromLatin1(name));
    ASSERT_TRUE(item) << name;
    ASSERT_TRUE(item->isVisible()) << name;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
}

}  // namespace

TEST(QuickActionsMenuModel, TheRoutesLeadThroughThePasscodeToTheExitChoice) {
    // `exits` holds the flag of each exit signal expected, in order, so an empty list means that
    // none may be sent. In "no exit without the passcode" the route is still passcodeForExit when
    // end and pause are called, so both are ignored and the list stays empty.
    const struct {
        const char* what;
        std::vector<MenuStep> steps;
        Route route;
        int dismissals;
        std::vector<bool> exits;
    } cases[] = {
        {"a new menu", {}, Route::menu, 0, {}},
        {"the gallery", {MenuStep::gallery}, Route::quickGallery, 0, {}},
        {"the gallery's close closes the whole menu", {MenuStep::gallery, MenuStep::closeGallery}, Route::quickGallery, 1, {}},
        {"exit asks for the passcode", {MenuStep::exit}, Route::passcodeForExit, 0, {}},
        {"the passcode's cancel is the menu", {MenuStep::exit, MenuStep::cancel}, Route::menu, 0, {}},
        {"unlocked: the choice", {MenuStep::exit, MenuStep::unlocked}, Route::exitChoice, 0, {}},
        {"the choice's cancel is the menu", {MenuStep::exit, MenuStep::unlocked, MenuStep::cancel}, Route::menu, 0, {}},
        {"a second exit asks again", {MenuStep::exit, MenuStep::unlocked, MenuStep::cancel, MenuStep::exit}, Route::passcodeForExit, 0, {}},
        {"the menu's cancel dismisses", {MenuStep::cancel}, Route::menu, 1, {}},
        {"pause passes false", {MenuStep::exit, MenuStep::unlocked, MenuStep::pause}, Route::exitChoice, 0, {false}},
        {"end passes true", {MenuStep::exit, MenuStep::unlocked, MenuStep::end}, Route::exitChoice, 0, {true}},
        {"no exit without the passcode", {MenuStep::exit, MenuStep::end, MenuStep::pause}, Route::passcodeForExit, 0, {}},
        {"no unlock from the menu itself", {MenuStep::unlocked, MenuStep::end}, Route::menu, 0, {}},
        {"shown again: the menu", {MenuStep::exit, MenuStep::unlocked, MenuStep::reset}, Route::menu, 0, {}},
        {"the gallery's route ignores the rows", {MenuStep::gallery, MenuStep::exit, MenuStep::unlocked}, Route::quickGallery, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new menu for each row, so every path starts from the first screen and the spies count
        // that path alone.
        QuickActionsMenuModel menu;
        QSignalSpy dismissals(&menu, &QuickActionsMenuModel::dismissRequested);
        QSignalSpy exits(&menu, &QuickActionsMenuModel::exitEventRequested);
        for (MenuStep step : c.steps) runMenuStep(menu, step);
        // Routes are compared by name so that a failure shows which screens differ.
        EXPECT_EQ(QuickActionsMenuModel::routeName(menu.route()), QuickActionsMenuModel::routeName(c.route));
        // Only the gallery goes without the backdrop; the passcode and the exit choice keep it.
        EXPECT_EQ(menu.showsBackdrop(), c.route != Route::quickGallery);
        EXPECT_EQ(dismissals.count(), c.dismissals);
        // The counts must agree before the loop below indexes the recorded signals.
        ASSERT_EQ(size_t(exits.count()), c.exits.size());
        for (size_t i = 0; i < c.exits.size(); ++i) EXPECT_EQ(exits.at(int(i)).at(0).toBool(), c.exits[i]);
    }
}

TEST(QuickActionsMenuModel, TheStandbySubtitleFollowsTheBooth) {
    const struct {
        bool isBoothOpen;
        const char* subtitle;
    } cases[] = {{true, "Booth is open - turn on to pause new captures"},
                 {false, "Booth is closed - guests see the standby screen"}};
    for (const auto& c : cases)
        EXPECT_EQ(QuickActionsMenuModel::standbySubtitle(c.isBoothOpen), QString::fromUtf8(c.subtitle));
}

// The menu on the live stage of a real session: the corner opens it, the
// standby switch closes the booth by hand and the stage hides the menu
// 0.35 s later; the exit passes the prompt even without a passcode.
TEST(QuickActionsMenu, TheStandbySwitchClosesTheBoothByHandAndTheExitAlwaysAsksForThePasscode) {
    QmlViewLoader loader;
    QString error;
    // The session is described as data and built by the loader, which gives it back through
    // session(0). It starts on the welcome stage, where the corner can open the menu.
    const QJsonObject description = QJsonDocument::fromJson(R"({"settings": {"settingsPasscode": ""},
        "stage": "welcome", "gestureHintShown": true})").object();
    ASSERT_TRUE(loader.load(QStringLiteral("LiveCameraStageView"),
                            {{"viewModel", QVariantMap{{"$boothSession", description.toVariantMap()}}}}, 1200, 800,
                            &error))
        << error.toStdString();
    auto* stage = loader.object()->findChild<LiveCameraStageModel*>();
    ASSERT_TRUE(stage);
    BoothViewModel& session = loader.session(0)->viewModel();
    QSignalSpy exits(stage, &LiveCameraStageModel::exitRequested);
    QQuickItem* menu = loader.item(QStringLiteral("quickActionsMenu"));
    // The menu fades in, so the test polls until it is fully opaque, for at most 2 s. A frame is
    // grabbed on each pass so that the scene keeps being rendered while waiting.
    auto opened = [&] { return waitUntil([&] { loader.grab(); return menu->opacity() == 1.0; }, 2000); };

    stage->doubleTapCorner();
    ASSERT_TRUE(opened());
    // The subtitle is searched for inside the standby row, so one of the same name in another row
    // cannot be picked up.
    QQuickItem* subtitle =
        loader.item(QStringLiteral("standbyRow"))->findChild<QQuickItem*>(QStringLiteral("padRowSubtitle"));
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->property("text").toString(), QuickActionsMenuModel::standbySubtitle(true));
    EXPECT_TRUE(loader.item(QStringLiteral("quickActionsBackdrop"))->isVisible());

    // Standby on: closed by hand, the subtitle changes, the menu goes 0.35 s later.
    clickMenuItem(loader, "standbySwitch");
    EXPECT_FALSE(session.isBoothOpen());
    // The booth must be marked as closed by hand, not merely be closed.
    EXPECT_TRUE(session.hasManualBoothOverride());
    EXPECT_EQ(subtitle->property("text").toString(), QuickActionsMenuModel::standbySubtitle(false));
    // Read straight after the click, well inside the 0.35 s, so the menu has to be there still.
    // The wait that follows allows up to 2 s, which leaves room on a slow machine.
    EXPECT_TRUE(stage->isShowingQuickActionsMenu());
    ASSERT_TRUE(waitUntil([&] { return !stage->isShowingQuickActionsMenu(); }, 2000));

    // The stage stays idle, so the corner opens the menu again; standby off
    // opens the booth and the menu stays.
    EXPECT_EQ(session.stage(), BoothStage::welcome);
    stage->doubleTapCorner();
    ASSERT_TRUE(opened());
    clickMenuItem(loader, "standbySwitch");
    EXPECT_TRUE(session.isBoothOpen());
    // 500 ms is longer than the 350 ms delay, so a hide started by this switch would have happened
    // by the check below.
    runEventLoopFor(500);
    EXPECT_TRUE(stage->isShowingQuickActionsMenu());

    // Exit Event with no passcode: the prompt still comes; Cancel is the menu.
    clickMenuItem(loader, "exitEventButton");
    ASSERT_TRUE(loader.item(QStringLiteral("passcodeField")));
    clickMenuItem(loader, "passcodeCancel");
    EXPECT_TRUE(loader.item(QStringLiteral("quickActionsMenuScreen"))->isVisible());
    // After Cancel the field is gone altogether, not just hidden, so the lookup finds nothing.
    EXPECT_FALSE(loader.item(QStringLiteral("passcodeField")));

    // An empty entry unlocks; "End Event" hands true to the stage.
    clickMenuItem(loader, "exitEventButton");
    // Pressed without typing anything: with no passcode set an empty entry matches, but the prompt
    // still has to be passed.
    clickMenuItem(loader, "unlockButton");
    loader.grab();
    ASSERT_TRUE(loader.item(QStringLiteral("exitChoiceScreen"))->isVisible());
    clickMenuItem(loader, "endEventButton");
    // The spy has been listening since before the menu first opened, so neither the standby
    // switches nor the cancelled prompt asked for an exit.
    ASSERT_EQ(exits.count(), 1);
    EXPECT_TRUE(exits.at(0).at(0).toBool());
    // Choosing an exit also takes the menu off the stage; the menu model by itself only sends the
    // request.
    EXPECT_FALSE(stage->isShowingQuickActionsMenu());
    // The start screen behind may fail to fetch its pictures here; the menu says nothing.
    QStringList warnings = TestEnvironment::takeWarnings();
    warnings.removeIf([](const QString& line) { return line.contains(QLatin1String("Connection refused")); });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(QuickActionsMenu, AWrongPasscodeKeepsTheExitShutAndPauseHandsFalse) {
    // The menu is loaded alone here, with its settings passed in directly and no stage or session
    // behind it. The exit is therefore read from the view's own signal.
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("QuickActionsMenu"), {{"settings", QVariant::fromValue(&settings)}}, 800,
                            600, &error))
        << error.toStdString();
    QObject* menu = loader.object();
    QSignalSpy exits(menu, SIGNAL(exitEvent(bool)));

    clickMenuItem(loader, "exitEventButton");
    QQuickItem* field = loader.item(QStringLiteral("passcodeField"));
    ASSERT_TRUE(field);
    // The typing below goes to whichever item has the focus, so it is put on the field explicitly.
    field->forceActiveFocus();
    typeMenuText(loader.window(), QStringLiteral("1111"));
    QTest::keyClick(loader.window(), Qt::Key_Return);
    loader.grab();
    EXPECT_TRUE(loader.item(QStringLiteral("wrongPasscode"))->isVisible());
    // The exit choice already exists at this point and is only hidden, so its visibility is what
    // tells whether the passcode was passed.
    EXPECT_FALSE(loader.item(QStringLiteral("exitChoiceScreen"))->isVisible());
    // The wrong entry stays in the field and must be cleared first, or the next try would be
    // "11112468". Setting the property leaves the focus where it is, so typing can go on.
    field->setProperty("text", QString());
    typeMenuText(loader.window(), QStringLiteral("2468"));
    QTest::keyClick(loader.window(), Qt::Key_Return);
    ASSERT_TRUE(loader.item(QStringLiteral("exitChoiceScreen"))->isVisible());
    clickMenuItem(loader, "pauseEventButton");
    // One signal in all: the wrong try sent none, and neither did the unlocking itself, which only
    // leads to the choice.
    ASSERT_EQ(exits.count(), 1);
    EXPECT_FALSE(exits.at(0).at(0).toBool());

    // Shown again, the menu opens on its first screen.
    auto* item = qobject_cast<QQuickItem*>(menu);
    // The same view is hidden and shown, not loaded again, so the return to the first screen has
    // to come from the menu resetting itself. Otherwise the exit choice would be open without a
    // passcode.
    item->setVisible(false);
    item->setVisible(true);
    loader.grab();
    EXPECT_TRUE(loader.item(QStringLiteral("quickActionsMenuScreen"))->isVisible());
    EXPECT_FALSE(loader.item(QStringLiteral("exitChoiceScreen"))->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
