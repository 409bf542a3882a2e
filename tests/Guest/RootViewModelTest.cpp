// The booth root's own state: one session controller per launched event,
// made on first appearance, and the motion permission that follows the view.

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Guest/RootViewModel.h"
#include "Model/BoothSettings.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The first appear() comes before any settings, so the controller has to be made later, by
// setSettings(), as the root is already showing. The settings sit in a unique_ptr so that the test
// can destroy them while the root, which gets a bare pointer, lives on.
TEST(RootViewModel, MakesOneControllerOnFirstAppearanceAndLetsItGoWithTheSettings) {
    RootViewModel root;
    root.appear();
    EXPECT_EQ(root.viewModel(), nullptr);  // nothing to build on yet

    auto settings = std::make_unique<BoothSettings>();
    // Listens before the settings arrive, so the one expected signal is the making of the
    // controller. A second appear() that built another would raise the count to 2.
    QSignalSpy made(&root, &RootViewModel::viewModelChanged);
    root.setSettings(settings.get());
    ASSERT_NE(root.viewModel(), nullptr);
    BoothViewModel* controller = root.viewModel();
    EXPECT_EQ(controller->settings(), settings.get());
    EXPECT_EQ(controller->camera()->parent(), controller);  // the camera belongs to the session controller
    EXPECT_TRUE(controller->motionAutoStartAllowed());

    root.disappear();
    EXPECT_FALSE(controller->motionAutoStartAllowed());
    root.appear();
    EXPECT_EQ(root.viewModel(), controller);  // the same controller for the whole event
    EXPECT_TRUE(controller->motionAutoStartAllowed());
    EXPECT_EQ(made.count(), 1);

    // Leaving the booth destroys the settings: the controller goes with them.
    settings.reset();
    // The local pointer `controller` dangles from here on, so just the root is asked.
    EXPECT_EQ(root.viewModel(), nullptr);
    EXPECT_EQ(root.settings(), nullptr);
}

// The settings are declared outside the loop and the loader inside it, so each view is gone before
// the settings it points to.
TEST(RootViewModel, TheRootViewLoadsWithAndWithoutAnEvent) {
    BoothSettings settings;
    settings.setEventName(QStringLiteral("Garden Party"));
    for (const bool withEvent : {false, true}) {
        QmlViewLoader loader;
        QString error;
        QVariantMap properties;
        if (withEvent) properties.insert(QStringLiteral("settings"), QVariant::fromValue(&settings));
        ASSERT_TRUE(loader.load(QStringLiteral("RootView"), properties, 800, 600, &error)) << error.toStdString();
        const auto* controller = loader.object()->property("viewModel").value<BoothViewModel*>();
        EXPECT_EQ(controller != nullptr, withEvent);
        if (controller) {
            EXPECT_EQ(controller->stage(), BoothStage::welcome);
        }
    }
    // QML reports a failed binding as a warning and still loads the view, so a successful load()
    // alone would not show a broken one.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(RootViewModel, TheLiveCameraStageShowsForEveryStageWithoutAScreenOfItsOwn) {
    const QSet<BoothStage> ownScreens = {BoothStage::preSessionSurvey, BoothStage::composing, BoothStage::review,
                                         BoothStage::chooseFilter,     BoothStage::generatingAiPhoto,
                                         BoothStage::addStickers,      BoothStage::postCaptureSurvey,
                                         BoothStage::sharingSurvey,    BoothStage::share};
    // Counts on the stages running without gaps from 0 to `share`. A stage added after `share`
    // would not be visited here or in the screen test below.
    for (int i = 0; i <= int(BoothStage::share); ++i) {
        const auto stage = BoothStage(i);
        EXPECT_EQ(RootViewModel::showsLiveCameraStage(stage), !ownScreens.contains(stage))
            << BoothStageType::name(stage).toStdString();
    }

    BoothSettings settings;
    settings.setBoothType(QStringLiteral("DSLR"));  // no webcam to start
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("RootView"), {{"settings", QVariant::fromValue(&settings)}}, 800, 600,
                            &error))
        << error.toStdString();
    auto* controller = loader.object()->property("viewModel").value<BoothViewModel*>();
    ASSERT_TRUE(controller);
    // Searches every item of that name and asks its parent for `shown`, because a screen can still
    // exist while it fades out. Finding the item alone would not tell whether it is the current
    // one.
    auto stageShown = [&] {
        for (auto* item : loader.object()->findChildren<QQuickItem*>(QStringLiteral("liveCameraStage")))
            if (item->parentItem() && item->parentItem()->property("shown").toBool()) return true;
        return false;
    };
    EXPECT_TRUE(stageShown());
    controller->setStage(BoothStage::composing);
    EXPECT_TRUE(waitUntil([&] { return !stageShown(); }, 2000));
    controller->setStage(BoothStage::readyToStart);
    EXPECT_TRUE(waitUntil(stageShown, 2000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(RootViewModel, EveryStageHasAScreenAndTheLiveStagesShareOne) {
    QSet<RootViewModel::Screen> screens;
    int live = 0;
    for (int i = 0; i <= int(BoothStage::share); ++i) {
        const RootViewModel::Screen screen = RootViewModel::screenFor(BoothStage(i));
        screens.insert(screen);
        if (screen == RootViewModel::Screen::LiveCameraStage) ++live;
    }
    // Nine stages share the live screen and the other nine have one each: 18 stages, but 9 + 1 =
    // 10 distinct screens in the set. A new stage changes at least one of the two counts.
    EXPECT_EQ(live, 9);
    EXPECT_EQ(screens.size(), 10);  // the live stage and nine screens of their own
    EXPECT_EQ(RootViewModel::screenFor(BoothStage::chooseTemplate), RootViewModel::Screen::LiveCameraStage);
    EXPECT_EQ(RootViewModel::screenFor(BoothStage::chooseAiTemplate), RootViewModel::Screen::LiveCameraStage);
    EXPECT_EQ(RootViewModel::screenFor(BoothStage::preSessionSurvey), RootViewModel::Screen::PreSessionSurvey);
    EXPECT_EQ(RootViewModel::screenFor(BoothStage::postCaptureSurvey), RootViewModel::Screen::PostCaptureSurvey);
}

// First checks the key rule by itself through the static nextScreenKey(), then checks that a root
// applies it when its controller changes stage.
TEST(RootViewModel, TheScreenKeyStaysAmongLiveStagesAndIsNewOnEveryOtherEntry) {
    using S = BoothStage;
    const struct {
        const char* name;
        QList<BoothStage> stages;  // from welcome
        QList<bool> renewed;       // per move
    } cases[] = {
        {"live stages keep the stage", {S::preparingCamera, S::countdown}, {false, false}},
        {"ready, countdown, template choice", {S::readyToStart, S::countdown, S::chooseTemplate}, {false, false, false}},
        {"a survey replaces it, then a new one", {S::preSessionSurvey, S::chooseBackground}, {true, true}},
        {"a retake from review builds a new stage", {S::countdown, S::review, S::readyToStart}, {false, true, true}},
        {"screen to screen", {S::composing, S::review, S::chooseFilter, S::share}, {true, true, true, true}},
    };
    // Every row starts again from welcome with key 7. For the retake, welcome to countdown keeps
    // 7, countdown to review changes it, and review to readyToStart changes it again, though that
    // last stage is a live one. `renewed` needs one entry per stage.
    for (const auto& c : cases) {
        BoothStage from = S::welcome;
        int key = 7;
        for (qsizetype i = 0; i < c.stages.size(); ++i) {
            const int next = RootViewModel::nextScreenKey(key, from, c.stages.at(i));
            EXPECT_EQ(next != key, c.renewed.at(i)) << c.name << " step " << i;
            key = next;
            from = c.stages.at(i);
        }
    }

    // The model follows its controller's stage.
    BoothSettings settings;
    settings.setBoothType(QStringLiteral("DSLR"));
    RootViewModel root;
    root.setSettings(&settings);
    root.appear();
    QSignalSpy changed(&root, &RootViewModel::screenChanged);
    // Taken after appear() and used as the base, so the check does not depend on the number the
    // key starts from.
    const int start = root.screenKey();
    root.viewModel()->setStage(S::preparingCamera);
    root.viewModel()->setStage(S::countdown);
    EXPECT_EQ(root.screenKey(), start);
    root.viewModel()->setStage(S::review);
    EXPECT_EQ(root.screen(), RootViewModel::Screen::Review);
    root.viewModel()->setStage(S::readyToStart);
    // Entering review adds one and going back to the live stage adds another. The two moves
    // between live stages before that added nothing.
    EXPECT_EQ(root.screenKey(), start + 2);
    EXPECT_EQ(root.fadeDuration(), 350);
    root.disappear();
}

TEST(RootViewModel, TheRootViewBuildsTheReviewScreenAnewOnEachEntry) {
    BoothSettings settings;
    settings.setBoothType(QStringLiteral("DSLR"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("RootView"), {{"settings", QVariant::fromValue(&settings)}}, 800, 600,
                            &error))
        << error.toStdString();
    auto* controller = loader.object()->property("viewModel").value<BoothViewModel*>();
    ASSERT_TRUE(controller);
    // While one review fades into the next, two items can carry this name. Asking for an enabled
    // item under a shown parent leaves out the one on its way out.
    auto shownReview = [&]() -> QObject* {
        for (auto* item : loader.object()->findChildren<QQuickItem*>(QStringLiteral("reviewView")))
            if (item->isEnabled() && item->parentItem() && item->parentItem()->property("shown").toBool()) return item;
        return nullptr;
    };
    controller->setStage(BoothStage::review);
    ASSERT_TRUE(waitUntil([&] { return shownReview() != nullptr; }, 2000));
    // A QPointer turns null when its object is destroyed, so it serves both to tell the old screen
    // from the new one and to see the old one go.
    QPointer<QObject> first = shownReview();
    controller->setStage(BoothStage::readyToStart);
    controller->setStage(BoothStage::review);
    // The null check has to come first: while no review is shown, null would also differ from
    // `first` and end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return shownReview() && shownReview() != first; }, 2000));
    // The old screen fades out and goes.
    EXPECT_TRUE(waitUntil(
        [&] {
            // deleteLater() only posts an event, and processing events by hand does not deliver it
            // when no event loop is running. Sending it here lets the old screen really be
            // destroyed within the wait.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return first.isNull();
        },
        3000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
