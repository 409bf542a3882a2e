// The booth root's own state: one session controller per launched event,
// made on first appearance, and the motion permission that follows the view.

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Guest/RootViewModel.h"
#include "Model/BoothSettings.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(RootViewModel, MakesOneControllerOnFirstAppearanceAndLetsItGoWithTheSettings) {
    RootViewModel root;
    root.appear();
    EXPECT_EQ(root.viewModel(), nullptr);  // nothing to build on yet

    auto settings = std::make_unique<BoothSettings>();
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
    EXPECT_EQ(root.viewModel(), nullptr);
    EXPECT_EQ(root.settings(), nullptr);
}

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
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(RootViewModel, TheLiveCameraStageShowsForEveryStageWithoutAScreenOfItsOwn) {
    const QSet<BoothStage> ownScreens = {BoothStage::preSessionSurvey, BoothStage::composing, BoothStage::review,
                                         BoothStage::chooseFilter,     BoothStage::generatingAiPhoto,
                                         BoothStage::addStickers,      BoothStage::postCaptureSurvey,
                                         BoothStage::sharingSurvey,    BoothStage::share};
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
    auto* stageLoader = loader.object()->findChild<QQuickItem*>(QStringLiteral("liveCameraStageLoader"));
    ASSERT_TRUE(stageLoader);
    auto stageShown = [&] {
        auto* shown = stageLoader->property("item").value<QObject*>();
        return shown && shown->objectName() == QStringLiteral("liveCameraStage");
    };
    EXPECT_TRUE(stageShown());
    controller->setStage(BoothStage::composing);
    EXPECT_TRUE(waitUntil([&] { return !stageShown(); }, 2000));
    controller->setStage(BoothStage::readyToStart);
    EXPECT_TRUE(waitUntil(stageShown, 2000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
