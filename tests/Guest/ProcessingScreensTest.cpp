#include "GuestScreenFixture.h"

#include "Guest/AiGeneratingViewModel.h"
#include "Guest/ComposingViewModel.h"
#include "InlineQmlView.h"
#include "QmlViewLoader.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

const QList<RemoteVaClip> processingClips{
    {QStringLiteral("p1"), QStringLiteral("https://media.example/p1.mp4"), std::nullopt},
    {QStringLiteral("p2"), QStringLiteral("https://media.example/p2.mp4"), QStringLiteral("https://media.example/p2.m4a")},
    {QStringLiteral("p3"), QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://media.example/p3.m4a")},
};

}  // namespace

TEST(ComposingView, TitlesPerMode) {
    const struct {
        CaptureMode mode;
        const char* title;
    } cases[] = {
        {CaptureMode::photo, "Preparing your photo\u2026"},
        {CaptureMode::gif, "Preparing your GIF\u2026"},
        {CaptureMode::slowMo360, "Preparing your video\u2026"},
        {CaptureMode::boomerang, "Preparing your video\u2026"},
        {CaptureMode::video, "Preparing your video\u2026"},
        {CaptureMode::aiCards, "Preparing your AI Card\u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComposingViewModel::titleFor(c.mode), QString::fromUtf8(c.title)) << rawValue(c.mode).toStdString();
        EXPECT_TRUE(ComposingViewModel::titleFor(c.mode).endsWith(QChar(0x2026)));
    }
    EXPECT_EQ(ComposingViewModel::subtitle(), QStringLiteral("Putting your photos together."));
}

TEST_F(GuestScreenTest, ProcessingClipsAreAskedOnlyWithTheHostOnAndShareTheirSlot) {
    settings->setVaProcessingClips(processingClips);
    settings->setVaProcessingRandomize(true);
    enterStage(BoothStage::composing, CaptureMode::gif);

    // Host off: no clip is asked for.
    ComposingViewModel off;
    off.setViewModel(viewModel.get());
    off.appear();
    EXPECT_FALSE(off.hasClip());
    EXPECT_EQ(off.title(), QStringLiteral("Preparing your GIF\u2026"));
    EXPECT_FALSE(viewModel->usedVaClipIds().contains(VaClipScreenModel::processingSlot));

    // Host on: the composing and AI screens draw from one slot, so a cycle
    // plays each clip once.
    settings->setVirtualAttendantEnabled(true);
    QSet<QString> played;
    for (int i = 0; i < 3; ++i) {
        if (i % 2 == 0) {
            ComposingViewModel composing;
            composing.setViewModel(viewModel.get());
            composing.appear();
            ASSERT_TRUE(composing.clip());
            played << composing.clip()->id;
        } else {
            AiGeneratingViewModel generating;
            generating.setViewModel(viewModel.get());
            generating.appear();
            ASSERT_TRUE(generating.clip());
            played << generating.clip()->id;
        }
    }
    EXPECT_EQ(played, (QSet<QString>{"p1", "p2", "p3"}));

    // The addresses the clip view gets: http(s) only.
    settings->setVaProcessingClips({processingClips[1]});
    ComposingViewModel second;
    second.setViewModel(viewModel.get());
    second.appear();
    EXPECT_EQ(second.clipVideoURL(), QUrl(QStringLiteral("https://media.example/p2.mp4")));
    EXPECT_EQ(second.clipAudioURL(), QUrl(QStringLiteral("https://media.example/p2.m4a")));
    settings->setVaProcessingClips({processingClips[2]});
    ComposingViewModel unsafe;
    unsafe.setViewModel(viewModel.get());
    unsafe.appear();
    EXPECT_TRUE(unsafe.hasClip());
    EXPECT_TRUE(unsafe.clipVideoURL().isEmpty());
    EXPECT_TRUE(unsafe.clipAudioURL().isEmpty());

    // An empty list keeps the grey backdrop.
    settings->setVaProcessingClips({});
    ComposingViewModel none;
    none.setViewModel(viewModel.get());
    none.appear();
    EXPECT_FALSE(none.hasClip());
}

TEST_F(GuestScreenTest, TheAiScreenFollowsTheFailureAndActsOnce) {
    BoothViewModelTestAccess::setCapturedShots(*viewModel, {QImage(8, 8, QImage::Format_RGB32)});
    enterStage(BoothStage::generatingAiPhoto);
    AiGeneratingViewModel screen;
    screen.setViewModel(viewModel.get());
    screen.appear();
    EXPECT_FALSE(screen.failed());
    EXPECT_EQ(screen.progressTitle(), QStringLiteral("Creating your AI photo\u2026"));
    EXPECT_EQ(screen.progressSubtitle(), QStringLiteral("This can take a moment."));

    // While it runs "Try again" is not there to be tapped.
    screen.retry();
    EXPECT_FALSE(viewModel->aiGenerationError().has_value());

    const QString sentence = QStringLiteral("The service says: <b>no</b> & \"nope\"");
    viewModel->setAiGenerationError(sentence);
    EXPECT_TRUE(screen.failed());
    EXPECT_EQ(screen.failureMessage(), sentence);
    EXPECT_EQ(screen.failureTitle(), QStringLiteral("We couldn't create your AI photo"));
    EXPECT_EQ(screen.failureIcon(), QStringLiteral("info"));
    EXPECT_EQ(screen.retryLabel(), QStringLiteral("Try again"));
    EXPECT_EQ(screen.giveUpLabel(), QStringLiteral("Take a normal photo instead"));

    // "Try again": the progress column comes back at once, on the same screen.
    screen.retry();
    EXPECT_FALSE(screen.failed());
    EXPECT_EQ(viewModel->stage(), BoothStage::generatingAiPhoto);

    viewModel->setAiGenerationError(sentence);
    screen.giveUp();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
    viewModel->setStage(BoothStage::generatingAiPhoto);
    screen.giveUp();
    EXPECT_EQ(viewModel->stage(), BoothStage::generatingAiPhoto);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: cancel()")).size(), 1);
}

TEST_F(GuestScreenTest, TheFailureColumnsButtonsReachTheSession) {
    BoothViewModelTestAccess::setCapturedShots(*viewModel, {QImage(8, 8, QImage::Format_RGB32)});
    enterStage(BoothStage::generatingAiPhoto);
    viewModel->setAiGenerationError(QStringLiteral("Model overloaded"));
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AiGeneratingView"),
                            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}}, 1200, 800, &error))
        << error.toStdString();
    auto* message = loader.item(QStringLiteral("failureMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Model overloaded"));
    auto* secondary = loader.item(QStringLiteral("failureSecondary"));
    ASSERT_NE(secondary, nullptr);
    ASSERT_TRUE(secondary->isVisible());
    EXPECT_EQ(secondary->size(), QSizeF(340, 68));

    auto* primary = loader.item(QStringLiteral("failurePrimary"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->size(), QSizeF(340, 68));
    // "Try again" sends the shot again; this event has no service id, so the
    // new failure's sentence replaces the old one on the same screen.
    QSignalSpy errors(viewModel.get(), &BoothViewModel::aiGenerationErrorChanged);
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier,
                      primary->mapToScene(QPointF(170, 34)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return errors.size() >= 2; }, 2000));
    EXPECT_EQ(viewModel->stage(), BoothStage::generatingAiPhoto);
    auto* newMessage = loader.item(QStringLiteral("failureMessage"));
    ASSERT_NE(newMessage, nullptr);
    EXPECT_EQ(newMessage->property("text").toString(), QStringLiteral("AI photos aren't available for this event."));

    auto* giveUp = loader.item(QStringLiteral("failureSecondary"));
    ASSERT_NE(giveUp, nullptr);
    QTest::mouseClick(loader.window(), Qt::LeftButton, Qt::NoModifier, giveUp->mapToScene(QPointF(170, 34)).toPoint());
    EXPECT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::welcome; }, 2000));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(PadLoadingFailure, TheSecondaryButtonNeedsALabelAndAnAction) {
    for (const auto& [label, action, shown] :
         {std::tuple{"\"Later\"", "true", true}, {"\"Later\"", "false", false}, {"null", "true", false}}) {
        InlineQmlView view;
        ASSERT_TRUE(view.create(QStringLiteral("import QtQuick\nimport Vorquillane\nPadLoadingFailure { icon: \"info\"; "
                                               "title: \"T\"; message: \"M\"; primaryLabel: \"P\"; secondaryLabel: %1; "
                                               "hasSecondaryAction: %2 }")
                                    .arg(QLatin1String(label), QLatin1String(action))
                                    .toUtf8(),
                                1200, 800));
        auto* secondary = view.child("failureSecondary");
        ASSERT_NE(secondary, nullptr);
        EXPECT_EQ(secondary->isVisible(), shown) << label << " " << action;
    }
}

TEST(ActivitySpinners, StandStillWhileHiddenAndTurnOnceShown) {
    // A hidden spinner's every step would still cost the window a frame.
    struct Spinner {
        const char* qml;         // the spinner, named "spinner"
        const char* turning;     // the item that turns
        const char* angle;       // its property that turns
    };
    const Spinner spinners[] = {
        {"BrandSpinner { objectName: \"spinner\" }", "spinnerArc", "rotation"},
        {"PadLoadingRing { objectName: \"spinner\" }", "ringArc", "rotation"},
        {"CapturingSpinnerView { objectName: \"spinner\" }", "spinner", "rotationAngle"},
    };
    for (const Spinner& spinner : spinners) {
        SCOPED_TRACE(spinner.qml);
        InlineQmlView view;
        ASSERT_TRUE(view.create(QByteArray("import QtQuick\nimport Vorquillane\n"
                                           "Item { Item { objectName: \"holder\"; visible: false; ") +
                                    spinner.qml + " } }",
                                200, 200));
        QQuickItem* turning = view.child(spinner.turning);
        ASSERT_TRUE(turning);
        QTest::qWait(300);
        EXPECT_EQ(turning->property(spinner.angle).toDouble(), 0.0);

        view.child("holder")->setVisible(true);
        EXPECT_TRUE(waitUntil([&] { return turning->property(spinner.angle).toDouble() > 0.0; }, 3000));
        // Hidden again, it stops where it is.
        view.child("holder")->setVisible(false);
        const double stopped = turning->property(spinner.angle).toDouble();
        QTest::qWait(200);
        EXPECT_EQ(turning->property(spinner.angle).toDouble(), stopped);
    }
}
