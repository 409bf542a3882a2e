/*
 * Checks the host's clips around a guest session: what a clip plays and when it reports its end,
 * the start screen video, the clip before the countdown, and the photo and clip after a shot. An
 * overlay model is attached to the session and told to appear, which arms its time-out; then a
 * tap, a call or that time-out moves the session on, and whatever comes later must change nothing.
 * Most time-outs are fired by hand and checked by their interval, so few tests really wait.
 */
#include "GuestScreenFixture.h"

#include "Guest/VirtualAttendantAfterShotOverlayModel.h"
#include "Guest/VirtualAttendantBeforeCountdownOverlayModel.h"
#include "Guest/VirtualAttendantClipModel.h"
#include "Guest/VirtualAttendantStartScreenOverlayModel.h"
#include "Core/UserDefaults.h"
#include "Service/OfflineAssets.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// The address is made from the id, so "a" gives a file a.mp4 and two clips with different ids
// never share one.
RemoteVaClip hostClip(const char* id) {
    return {QString::fromLatin1(id), QStringLiteral("https://media.example/%1.mp4").arg(QLatin1String(id)), std::nullopt};
}

}  // namespace

// Tries the combinations of picture, voice and loop flag, and checks what the model decides to
// play from them.
TEST(VirtualAttendantClipView, WhatIsPlayed) {
    const QUrl video(QStringLiteral("https://media.example/clip.mp4"));
    const QUrl audio(QStringLiteral("http://media.example/voice.m4a"));
    const QUrl local(QStringLiteral("file:///home/guest/clip.mp4"));
    // Only web addresses are played: the file and qrc ones count as absent. The picture is muted
    // only when a voice really plays beside it, so the refused qrc voice leaves the video its own
    // sound. Loops are -1 for endless and 1 for a single run.
    const struct {
        QUrl video, audio;
        bool loop;
        bool playsVideo, playsAudio, muted;
        int loops;
    } cases[] = {
        {video, {}, true, true, false, false, -1},
        {video, audio, true, true, true, true, -1},
        {video, audio, false, true, true, true, 1},
        {{}, audio, false, false, true, false, 1},
        {{}, {}, false, false, false, false, 1},
        {local, {}, false, false, false, false, 1},
        {video, QUrl(QStringLiteral("qrc:/sound.m4a")), false, true, false, false, 1},
    };
    // A new model for each case is needed, because a model keeps the first addresses it was
    // started with.
    for (const auto& c : cases) {
        VirtualAttendantClipModel model;
        model.start(c.video, c.audio, c.loop);
        EXPECT_EQ(model.playsVideo(), c.playsVideo) << c.video.toString().toStdString();
        EXPECT_EQ(model.playsAudio(), c.playsAudio) << c.audio.toString().toStdString();
        EXPECT_EQ(model.videoMuted(), c.muted);
        EXPECT_EQ(model.videoLoops(), c.loops);
    }
}

TEST(VirtualAttendantClipView, KeepsItsFirstAddressesAndFinishesOnceAtTheVideosEnd) {
    const QUrl video(QStringLiteral("https://media.example/clip.mp4"));
    VirtualAttendantClipModel once;
    QSignalSpy finished(&once, &VirtualAttendantClipModel::finished);
    once.start(video, {}, false);
    // The second start is ignored as a whole, its loop flag as well as its address, so the clip
    // still runs once and can still finish.
    once.start(QUrl(QStringLiteral("https://media.example/other.mp4")), {}, true);
    EXPECT_EQ(once.videoSource(), video);
    EXPECT_EQ(once.videoLoops(), 1);
    once.videoEnded();
    // The end is reported a second time on purpose; the signal must go out only once, or the
    // screen behind would move on twice.
    once.videoEnded();
    EXPECT_EQ(finished.size(), 1);

    // Two clips that have no end to report: a looping video, and a voice without any picture. Both
    // stay silent even when told that the video ended.
    for (const auto& [videoURL, loop] : {std::pair{video, true}, std::pair{QUrl(), false}}) {
        VirtualAttendantClipModel never;
        QSignalSpy spy(&never, &VirtualAttendantClipModel::finished);
        never.start(videoURL, QUrl(QStringLiteral("https://media.example/voice.m4a")), loop);
        never.videoEnded();
        EXPECT_TRUE(spy.isEmpty()) << loop;
    }
}

TEST(VirtualAttendantClipView, ASavedCopyPlaysFromItsFileAndAnotherAddressFromTheWeb) {
    // The offline store keeps the service's own files.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://booth.example"));
    // Both addresses lie under the service origin set above, which makes them the kind of file the
    // offline store keeps.
    const QUrl saved(QStringLiteral("https://booth.example/media/saved-host-clip.mp4"));
    const QUrl voice(QStringLiteral("https://booth.example/media/saved-host-voice.m4a"));
    // The copies have to be saved before the clip starts, since the model settles its sources at
    // that moment.
    OfflineAssets::save(QByteArray("clip bytes"), QStringLiteral("video/mp4"), saved);
    OfflineAssets::save(QByteArray("voice bytes"), QStringLiteral("audio/mp4"), voice);
    VirtualAttendantClipModel model;
    model.start(saved, voice, true);
    ASSERT_TRUE(model.videoSource().isLocalFile());
    EXPECT_EQ(model.videoSource().toLocalFile(), OfflineAssets::bytesFilePath(saved));
    EXPECT_EQ(model.audioSource().toLocalFile(), OfflineAssets::bytesFilePath(voice));
    EXPECT_TRUE(model.playsVideo());
    EXPECT_TRUE(model.videoMuted());
    // The store and the user defaults outlast this test, so the two files of each copy and the
    // origin are removed for the tests that follow.
    QFile::remove(OfflineAssets::bytesFilePath(saved));
    QFile::remove(OfflineAssets::descriptionFilePath(saved));
    QFile::remove(OfflineAssets::bytesFilePath(voice));
    QFile::remove(OfflineAssets::descriptionFilePath(voice));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST_F(GuestScreenTest, StartScreenNeedsTheHostAndAWebAddressAndDismissesOnce) {
    settings->setVaStartScreenUrl(QStringLiteral("https://media.example/welcome.mp4"));
    // The address alone is not enough: while the host is switched off there is no video, however
    // good the address.
    EXPECT_FALSE(VirtualAttendantStartScreenOverlayModel::startScreenVideoURL(*settings));
    settings->setVirtualAttendantEnabled(true);
    EXPECT_EQ(VirtualAttendantStartScreenOverlayModel::startScreenVideoURL(*settings),
              QUrl(QStringLiteral("https://media.example/welcome.mp4")));
    // Each fails in its own way: a local file, a bare name without a scheme, nothing at all, and a
    // scheme without a host.
    for (const char* bad : {"file:///tmp/welcome.mp4", "welcome.mp4", "", "https://"}) {
        settings->setVaStartScreenUrl(QString::fromLatin1(bad));
        EXPECT_FALSE(VirtualAttendantStartScreenOverlayModel::startScreenVideoURL(*settings)) << bad;
    }
    VirtualAttendantStartScreenOverlayModel overlay;
    QSignalSpy dismissed(&overlay, &VirtualAttendantStartScreenOverlayModel::dismissed);
    overlay.tap();
    // A second tap during the dismissal must not send the signal again.
    overlay.tap();
    EXPECT_EQ(dismissed.size(), 1);
}

// Takes one overlay through several showings. Each call to `appear` opens a new one, and within a
// showing only the first event counts.
TEST_F(GuestScreenTest, BeforeTheCountdownTheFirstOfClipEndTapAndTimeOutWins) {
    settings->setVirtualAttendantEnabled(true);
    settings->setVaBeforeCountdownClips({hostClip("a"), hostClip("b")});
    // With the random choice off the first clip of the list is taken, so the expected id is
    // certain.
    settings->setVaBeforeCountdownRandomize(false);
    enterStage(BoothStage::readyToStart);

    VirtualAttendantBeforeCountdownOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    overlay.appear();
    ASSERT_TRUE(overlay.clip());
    EXPECT_EQ(overlay.clip()->id, QStringLiteral("a"));
    // The clip's id is noted in the session under the slot of this screen, so it outlasts the
    // overlay.
    EXPECT_EQ(viewModel->lastVaClipIds().value(VaClipScreenModel::beforeCountdownSlot), QStringLiteral("a"));
    EXPECT_EQ(overlay.timeoutTimer()->interval(), 12000);
    EXPECT_TRUE(overlay.timeoutTimer()->isActive());
    EXPECT_EQ(overlay.backLabel(), QStringLiteral("Back"));

    // The time-out starts the countdown; a late clip end or tap changes nothing.
    fire(overlay.timeoutTimer());
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    EXPECT_FALSE(overlay.timeoutTimer()->isActive());
    // With the stage put back, a check of the stage alone would let the next two calls through.
    // That they do nothing shows that the overlay itself remembers being done.
    viewModel->setStage(BoothStage::readyToStart);   // even were the stage back
    overlay.proceed();
    overlay.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).size(), 1);

    // Next showing: a tap skips the clip at once.
    overlay.appear();
    // Appearing again has made the overlay ready for one more event, so this call counts although
    // the showing before was used up.
    overlay.proceed();
    EXPECT_EQ(viewModel->stage(), BoothStage::countdown);
    EXPECT_FALSE(overlay.timeoutTimer()->isActive());

    // A showing whose session has already moved on calls nothing.
    viewModel->setStage(BoothStage::readyToStart);
    overlay.appear();
    viewModel->setStage(BoothStage::welcome);
    // The time-out is still armed, but the session is at the welcome stage by now and must not be
    // pulled into a countdown.
    fire(overlay.timeoutTimer());
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);

    // Back (reading "Start over" in a reshoot) abandons the session.
    viewModel->setStage(BoothStage::readyToStart);
    viewModel->setIsReshoot(true);
    overlay.appear();
    EXPECT_EQ(overlay.backLabel(), QStringLiteral("Start over"));
    overlay.back();
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);
    EXPECT_FALSE(overlay.timeoutTimer()->isActive());
    // Two confirmations in all: the first time-out and the skipped clip. Neither the showing that
    // was overtaken nor the way back added one.
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: confirmReadyToStart()")).size(), 2);

    // Going away disarms the time-out.
    viewModel->setStage(BoothStage::readyToStart);
    overlay.appear();
    overlay.disappear();
    EXPECT_FALSE(overlay.timeoutTimer()->isActive());
}

// No clips are set, so no clip end can ever come. The time-out is armed regardless and keeps the
// guest from being stuck on this screen.
TEST_F(GuestScreenTest, BeforeTheCountdownWithoutAClipTheTimeOutStillMovesOn) {
    settings->setVirtualAttendantEnabled(true);
    enterStage(BoothStage::readyToStart);
    VirtualAttendantBeforeCountdownOverlayModel overlay;
    // Shortened before the overlay appears, because that is when the timer is armed. This test
    // lets it run for real.
    overlay.setTimeout(std::chrono::milliseconds(50));
    overlay.setViewModel(viewModel.get());
    overlay.appear();
    EXPECT_FALSE(overlay.hasClip());
    EXPECT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::countdown; }, 2000));
}

TEST_F(GuestScreenTest, PhotoPhaseLastsTheShotDisplayButAtLeastTwoSeconds) {
    VirtualAttendantAfterShotOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    // Values below 2 seconds, negative ones included, are raised to 2000 ms, and the ceiling is 24
    // hours. The last case would overflow 64 bits when multiplied by 1000, so the limit has to be
    // applied before the conversion.
    const struct {
        qint64 seconds;
        qint64 ms;
    } cases[] = {{-3, 2000}, {0, 2000}, {1, 2000}, {2, 2000}, {5, 5000}, {1LL << 60, 24LL * 3600 * 1000}};
    for (const auto& c : cases) {
        // The overlay is not made anew, so the interval must be worked out from the settings each
        // time it is asked for.
        settings->setDisplayEachPhotoSeconds(c.seconds);
        EXPECT_EQ(overlay.photoDisplayInterval().count(), c.ms) << c.seconds;
    }
    // The GIF review setting plays no part.
    settings->setDisplayEachPhotoSeconds(3);
    settings->setGifPhotoReviewSeconds(9);
    EXPECT_EQ(overlay.photoDisplayInterval().count(), 3000);
}

// Follows one shot through its phases: the photo for its display time, then a clip, then the
// release of the held picture, which lets the next countdown begin.
TEST_F(GuestScreenTest, AfterAShotThePhotoThenTheClipThenTheNextCountdown) {
    settings->setVirtualAttendantEnabled(true);
    settings->setVaAfterCaptureClips({hostClip("x"), hostClip("y")});
    settings->setVaAfterCaptureRandomize(true);
    settings->setDisplayEachPhotoSeconds(5);
    enterStage(BoothStage::countdown);
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::red);
    viewModel->setJustCapturedPreview(shot);

    VirtualAttendantAfterShotOverlayModel overlay;
    overlay.setViewModel(viewModel.get());
    overlay.appear();
    EXPECT_EQ(overlay.phase(), VirtualAttendantAfterShotOverlayModel::Phase::photo);
    EXPECT_EQ(overlay.preview(), shot);
    EXPECT_EQ(overlay.timeoutTimer()->interval(), 5000);
    EXPECT_FALSE(overlay.hasClip());   // picked when the photo phase ends

    overlay.tap();   // ignored while the photo shows
    EXPECT_EQ(overlay.phase(), VirtualAttendantAfterShotOverlayModel::Phase::photo);
    EXPECT_TRUE(viewModel->justCapturedPreview().has_value());

    // The first firing ends the photo phase only. It picks the clip and arms the same timer again
    // with the clip's own 8000 ms, while the held picture stays for the clip phase.
    fire(overlay.timeoutTimer());
    EXPECT_EQ(overlay.phase(), VirtualAttendantAfterShotOverlayModel::Phase::clip);
    ASSERT_TRUE(overlay.clip());
    EXPECT_EQ(overlay.timeoutTimer()->interval(), 8000);
    EXPECT_TRUE(viewModel->justCapturedPreview().has_value());
    EXPECT_EQ(overlay.preview(), shot);

    // The clip's time-out: the held shot goes and the countdown begins, once.
    fire(overlay.timeoutTimer());
    EXPECT_FALSE(viewModel->justCapturedPreview().has_value());
    EXPECT_FALSE(overlay.timeoutTimer()->isActive());
    // A new picture is held again, so that any late effect of the finished overlay would show by
    // clearing it.
    viewModel->setJustCapturedPreview(shot);
    overlay.proceed();
    overlay.tap();
    EXPECT_TRUE(viewModel->justCapturedPreview().has_value());

    // The next shot's overlay plays the other clip; a tap moves on at once.
    VirtualAttendantAfterShotOverlayModel next;
    next.setViewModel(viewModel.get());
    const QString first = overlay.clip()->id;
    next.appear();
    fire(next.timeoutTimer());
    ASSERT_TRUE(next.clip());
    // The choice is random but avoids the clip played last, so with two clips the result is
    // certain. This overlay is a new object, so the last id must have been kept outside the first
    // one.
    EXPECT_NE(next.clip()->id, first);
    next.tap();
    EXPECT_FALSE(viewModel->justCapturedPreview().has_value());
}

TEST_F(GuestScreenTest, AfterAShotWithoutAClipThePhotoLeadsStraightOn) {
    settings->setVirtualAttendantEnabled(true);
    enterStage(BoothStage::countdown);
    viewModel->setJustCapturedPreview(QImage(4, 4, QImage::Format_RGB32));
    VirtualAttendantAfterShotOverlayModel overlay;
    overlay.setSecondLength(std::chrono::milliseconds(20));
    overlay.setViewModel(viewModel.get());
    overlay.appear();
    // A second lasts 20 ms here, and the minimum of two seconds therefore gives 40.
    EXPECT_EQ(overlay.timeoutTimer()->interval(), 40);
    EXPECT_TRUE(waitUntil([&] { return !viewModel->justCapturedPreview().has_value(); }, 2000));
    // Without a clip the phase never changes: the end of the photo releases the held picture
    // directly.
    EXPECT_EQ(overlay.phase(), VirtualAttendantAfterShotOverlayModel::Phase::photo);

    // Going away stops the wait.
    viewModel->setJustCapturedPreview(QImage(4, 4, QImage::Format_RGB32));
    VirtualAttendantAfterShotOverlayModel gone;
    gone.setViewModel(viewModel.get());
    gone.appear();
    // Leaving disarms the timer, so an overlay that is gone cannot release a picture that a later
    // one is showing.
    gone.disappear();
    EXPECT_FALSE(gone.timeoutTimer()->isActive());
}
