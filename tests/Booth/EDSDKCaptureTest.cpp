// Still capture and downloads on the scripted SDK: the shutter's refusals,
// the card, the time-outs, the download of stills and movies, bad names and
// bad files.

#include "EDSDKTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The default size is not square, so a picture turned by 90 degrees can be told from an unturned
// one by its size.
ScriptedVendorSdk::CameraFile captureStill(int width = 120, int height = 80, QByteArray name = "IMG_0002.JPG") {
    return {std::move(name), edsdkTestJpeg(width, height)};
}

// Keeps the parameter of each shutter command in the order recorded, so "EdsSendCommand 0x4 0x3"
// becomes "0x3". Releases, which send 0x0, are in the list as well, which lets a test check that a
// press was let go.
QStringList shutterPresses(const ScriptedVendorSdk& sdk) {
    QStringList presses;
    for (const QString& call : sdk.callsStartingWith(QStringLiteral("EdsSendCommand 0x4 ")))
        presses << call.mid(QStringLiteral("EdsSendCommand 0x4 ").size());
    return presses;
}

// Hidden files are listed too, so a leftover whose name starts with a dot would still be found.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// What a capture handed its caller.
struct PhotoResult {
    bool called = false;
    // Counted apart from the flag, so that a capture which ends twice is noticed.
    int calls = 0;
    std::optional<QImage> image;
    // The completion holds a pointer to this object, so the object must stay where it is and
    // outlive the capture it was passed to.
    EDSDKCameraController::PhotoCompletion completion() {
        return [this](std::optional<QImage> result) {
            called = true;
            ++calls;
            image = std::move(result);
        };
    }
};

}  // namespace

// Each row scripts the answers to the press and checks the picture, the sentence, the log line and
// the exact commands. A busy answer repeats the press without a release in between. 0x8d01
// releases first and then tries once with 0x10003. Any row, refused or not, ends in a release.
TEST_F(EDSDKControllerTest, ThePressAndItsRefusalsEndAsTheyShould) {
    struct Case {
        const char* name;
        std::function<void(ScriptedVendorSdk&)> script;
        bool delivered;
        std::optional<QString> sentence;
        QString shutterLine;
        QStringList presses;
    };
    const QString pressed = QStringLiteral("0x3");
    // The retry count is one less than the number of busy presses when the limit is reached: 21
    // presses are the first one plus 20 retries. With three busy answers the fourth press
    // succeeds, so there are 3 retries and four presses.
    const Case cases[] = {
        {"plain", {}, true, std::nullopt,
         QStringLiteral("DEBUG: EDSDK shutter: Completely → 0x0, OFF → 0x0 (attempt 0, busy retries 0)"), {pressed, "0x0"}},
        {"busy three times",
         [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x81, 0x81, 0x81}); }, true,
         std::nullopt, QStringLiteral("DEBUG: EDSDK shutter: Completely → 0x0, OFF → 0x0 (attempt 0, busy retries 3)"),
         {pressed, pressed, pressed, pressed, "0x0"}},
        {"busy on all 21 presses", [](ScriptedVendorSdk& s) { s.always(QStringLiteral("EdsSendCommand 0x4 0x3"), 0x81); },
         false, QStringLiteral("Capture command failed (error 0x81)"),
         QStringLiteral("DEBUG: EDSDK shutter: Completely → 0x81, OFF → 0x0 (attempt 0, busy retries 20)"),
         QStringList(21, pressed) << "0x0"},
        {"autofocus failed", [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x8D01}); },
         true, std::nullopt,
         QStringLiteral("DEBUG: EDSDK shutter: Completely → 0x0, OFF → 0x0 (attempt 0, busy retries 0, fired without AF)"),
         {pressed, "0x0", "0x10003", "0x0"}},
        {"autofocus failed twice",
         [](ScriptedVendorSdk& s) {
             s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x8D01});
             s.script(QStringLiteral("EdsSendCommand 0x4 0x10003"), {0x8D01});
         },
         false, QStringLiteral("Capture command failed (error 0x8d01)"),
         QStringLiteral("DEBUG: EDSDK shutter: Completely → 0x8d01, OFF → 0x0 (attempt 0, busy retries 0, fired without AF)"),
         {pressed, "0x0", "0x10003", "0x0"}},
        {"another error", [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0xA102}); },
         false, QStringLiteral("Capture command failed (error 0xa102)"),
         QStringLiteral("DEBUG: EDSDK shutter: Completely → 0xa102, OFF → 0x0 (attempt 0, busy retries 0)"),
         {pressed, "0x0"}},
    };
    for (const Case& test : cases) {
        prepare = [&test](ScriptedVendorSdk& s) {
            s.setStillOnPress(captureStill());
            // The row's script is added to the still that follows a successful press; the plain
            // row has an empty function, which must not be called.
            if (test.script) test.script(s);
        };
        // The log runs on across the rows, so its present length is noted first and newLogLines()
        // sees what this row adds.
        logStart = edsdkLogLength();
        EDSDKCameraController& c = openSession();
        // Waits recorded while the session opened are dropped, so the 250 ms count further down
        // belongs to the capture.
        clock.clearWaits();
        PhotoResult photo;
        c.capturePhoto(photo.completion());
        // With a session ready the completion is not called from within capturePhoto(); the
        // outcome comes once time runs.
        EXPECT_FALSE(photo.called) << test.name;
        // 14 s stays under the 15 s that a press waits for its file, so a row that could end only
        // by that time-out fails here. The longest row needs 20 waits of 250 ms, which is 5 s.
        runFor(14s, [&photo] { return photo.called; });
        ASSERT_TRUE(photo.called) << test.name;
        EXPECT_EQ(photo.image.has_value(), test.delivered) << test.name;
        if (test.delivered) {
            EXPECT_EQ(photo.image->size(), QSize(120, 80)) << test.name;
        }
        EXPECT_EQ(c.lastError(), test.sentence) << test.name;
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter")), QStringList{test.shutterLine}) << test.name;
        EXPECT_EQ(shutterPresses(*sdk), test.presses) << test.name;
        // The name is wrapped in a QByteArray so that the text is compared and not the two
        // pointers.
        if (QByteArray(test.name) == "busy on all 21 presses") {
            EXPECT_EQ(clock.waits().count(250ms), 20) << test.name;
        }
    }
}

// The same refusal, 0x8d07, has two outcomes. If a volume that can be read has under 30,000,000
// bytes free, the capture ends with the card-full sentence; otherwise the host's capacity is
// announced again and the shutter is pressed once more.
TEST_F(EDSDKControllerTest, ACardThatIsNotUsableIsToldFromAFullOne) {
    using Volume = ScriptedVendorSdk::Volume;
    struct Case {
        const char* name;
        QList<Volume> volumes;
        QString summary;
        bool full;
    };
    // Sizes are shown in millions of bytes, rounded down, so 29,999,999 free bytes print as 29 MB
    // and count as full, while 30,000,000 do not. One small card is enough: 40,000 MB on the first
    // does not make up for 20 MB on the second. Missing or unreadable volumes do not count as
    // full.
    const Case cases[] = {
        {"no volume", {}, QStringLiteral("no storage volume reported"), false},
        {"one small card", {Volume{64000000000ull, 29999999}}, QStringLiteral("volume 0: 29 MB free of 64000 MB"), true},
        {"just enough", {Volume{64000000000ull, 30000000}}, QStringLiteral("volume 0: 30 MB free of 64000 MB"), false},
        {"two cards, the smaller decides",
         {Volume{64000000000ull, 40000000000ull}, Volume{32000000000ull, 20000000}},
         QStringLiteral("volume 0: 40000 MB free of 64000 MB; volume 1: 20 MB free of 32000 MB"), true},
        {"no volume answers", {Volume{1, 1, 0x2}}, QStringLiteral("volume info unavailable"), false},
    };
    for (const Case& test : cases) {
        prepare = [&test](ScriptedVendorSdk& s) {
            s.setVolumes(test.volumes);
            s.setStillOnPress(captureStill());
            // A single refusal is scripted, so a second press, where one is made, succeeds and
            // delivers the still.
            s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x8D07});
        };
        logStart = edsdkLogLength();
        EDSDKCameraController& c = openSession();
        PhotoResult photo;
        c.capturePhoto(photo.completion());
        runFor(5s, [&photo] { return photo.called; });
        ASSERT_TRUE(photo.called) << test.name;
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter refused: memory card")),
                  QStringList{QStringLiteral("DEBUG: EDSDK shutter refused: memory card not usable (0x8d07) — ") +
                              test.summary})
            << test.name;
        EXPECT_EQ(sdk->referencesHeld(), 1) << test.name;  // the volumes went back
        if (test.full) {
            EXPECT_FALSE(photo.image.has_value()) << test.name;
            EXPECT_EQ(c.lastError(), EDSDKCameraController::cardFullSentence) << test.name;
            // A full card gets no second press, but the refused one is still released.
            EXPECT_EQ(shutterPresses(*sdk), (QStringList{"0x3", "0x0"})) << test.name;
        } else {
            // The host's room is announced again and the shot goes.
            EXPECT_TRUE(photo.image.has_value()) << test.name;
            EXPECT_FALSE(c.lastError().has_value()) << test.name;
            EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK re-announced")),
                      QStringList{QStringLiteral("DEBUG: EDSDK re-announced host capacity (0x0); shutter → 0x0")})
                << test.name;
        }
    }
}

TEST_F(EDSDKControllerTest, TheCardIsWaitedForAMinuteWithALineEveryTenSeconds) {
    prepare = [](ScriptedVendorSdk& s) {
        s.setStillOnPress(captureStill());
        // The refusal is permanent here, unlike a scripted list that runs out, so the wait has to
        // end by its own limit.
        s.always(QStringLiteral("EdsSendCommand 0x4 0x3"), 0x8D07);
    };
    EDSDKCameraController& c = openSession();
    PhotoResult photo;
    c.capturePhoto(photo.completion());
    runFor(120s, [&photo] { return photo.called; });
    ASSERT_TRUE(photo.called);
    EXPECT_FALSE(photo.image.has_value());
    EXPECT_EQ(c.lastError(), EDSDKCameraController::cardNotReadySentence);
    QStringList waiting;
    // Produces the six lines for 10, 20, 30, 40, 50 and 60 s; the one at 60 comes as well as the
    // line about giving up.
    for (int seconds = 10; seconds <= 60; seconds += 10)
        waiting << QStringLiteral("DEBUG: EDSDK shutter still refused after %1 s (0x8d07)").arg(seconds);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter still refused")), waiting);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter refused for")),
              QStringList{QStringLiteral("DEBUG: EDSDK shutter refused for 60 s (0x8d07) — giving up")});
    // Sixty waits of one second make up the whole minute.
    EXPECT_EQ(clock.waits().count(1000ms), 60);
    EXPECT_EQ(shutterPresses(*sdk).last(), QStringLiteral("0x0"));  // never left pressed
    // The 15 s wait for a file must not run while the card is still being waited for, or the
    // capture would end long before the minute is over.
    EXPECT_TRUE(newLogLines(QStringLiteral("DEBUG: EDSDK still capture timed out")).isEmpty());

    // A card that comes back after three cycles: the wait shows in the line.
    prepare = [](ScriptedVendorSdk& s) {
        s.setStillOnPress(captureStill());
        // The first refusal answers the press itself and the second the press after the new
        // capacity announcement. The third and fourth answer the presses after one and two
        // seconds, and the press after three seconds succeeds, hence "waited 3 s" in the line.
        s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x8D07, 0x8D07, 0x8D07, 0x8D07, 0});
    };
    // The mark is moved on so that the lines of the first capture are not counted again.
    logStart = edsdkLogLength();
    EDSDKCameraController& again = openSession();
    PhotoResult second;
    again.capturePhoto(second.completion());
    runFor(20s, [&second] { return second.called; });
    EXPECT_TRUE(second.image.has_value());
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter:")),
              QStringList{QStringLiteral(
                  "DEBUG: EDSDK shutter: Completely → 0x0, OFF → 0x0 (attempt 0, busy retries 0, waited 3 s for the card)")});

    // A press that went through on the card road waits 15 s for the file,
    // whatever the attempt.
    prepare = [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsSendCommand 0x4 0x3"), {0x8D07}); };
    EDSDKCameraController& third = openSession();
    PhotoResult late;
    third.capturePhoto(late.completion());
    // No still is set for this session, so the accepted press brings no file. The capture is still
    // open after 14 s and has ended by 16 s, on either side of the 15 s limit.
    runFor(14s);
    EXPECT_FALSE(late.called);
    runFor(2s);
    ASSERT_TRUE(late.called);
    EXPECT_EQ(third.lastError(), EDSDKCameraController::captureTimedOutSentence);
    // The two presses are the refused one and the accepted one. This time-out ends the capture
    // directly, with no still-mode recovery and no further press.
    EXPECT_EQ(shutterPresses(*sdk).count(QStringLiteral("0x3")), 2);
}

// Refusals such as 0x8d0c and 0x8d09 lead to a reset of still mode and one more attempt. If that
// attempt is refused as well, the capture ends with the second code in its sentence, and no
// further reset follows.
TEST_F(EDSDKControllerTest, AMovieOrLiveViewRefusalResetsStillModeAndTriesOnceMore) {
    for (const bool refusedAgain : {false, true}) {
        prepare = [refusedAgain](ScriptedVendorSdk& s) {
            s.setStillOnPress(captureStill());
            // The reset's log line shows this value before and after, so it is fixed here to make
            // the line predictable.
            s.setProperty(EdsProperty::aeMode, 3);
            s.script(QStringLiteral("EdsSendCommand 0x4 0x3"),
                     refusedAgain ? QList<EdsError>{0x8D09, 0x8D0E} : QList<EdsError>{0x8D0C});
        };
        logStart = edsdkLogLength();
        EDSDKCameraController& c = openSession();
        PhotoResult photo;
        c.capturePhoto(photo.completion());
        runFor(10s, [&photo] { return photo.called; });
        ASSERT_TRUE(photo.called);
        // Polling has to be free again whether the second attempt worked or not, or live view
        // would stay frozen after the capture.
        EXPECT_FALSE(c.isLiveViewPollingSuspended());
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK shutter refused (movie")).size(), 1);
        const QString first = refusedAgain ? QStringLiteral("0x8d09") : QStringLiteral("0x8d0c");
        EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK ensureStillMode")),
                  QStringList{QStringLiteral("DEBUG: EDSDK ensureStillMode(shutter refused %1): AEMode 0x3 → 0x3; Evf off "
                                             "→ 0x0, Record=0 → 0x0, MovieSelectSwOFF → 0x0, SaveTo=Host → 0x0")
                                  .arg(first)});
        const QStringList shutter = newLogLines(QStringLiteral("DEBUG: EDSDK shutter:"));
        // Stops the test before at(1) would go past the end of a shorter list.
        ASSERT_EQ(shutter.size(), 2);
        EXPECT_TRUE(shutter.at(1).contains(QStringLiteral("(attempt 1,")));
        if (refusedAgain) {
            EXPECT_FALSE(photo.image.has_value());
            EXPECT_EQ(c.lastError(), QStringLiteral("Capture command failed (error 0x8d0e)"));
        } else {
            EXPECT_TRUE(photo.image.has_value());
        }
        // The reset: live view off, recording off, movie switch off, the host's
        // save target, then the viewfinder primed again.
        const QStringList reset = sdk->calls();
        const qsizetype evfOff = reset.indexOf(QStringLiteral("EdsSetPropertyData 0x501 0x0"));
        // An index of -1 would make the slice below start in the wrong place, so the call has to
        // be found first.
        ASSERT_GE(evfOff, 0);
        EXPECT_EQ(reset.mid(evfOff, 4), (QStringList{QStringLiteral("EdsSetPropertyData 0x501 0x0"),
                                                     QStringLiteral("EdsSetPropertyData 0x510 0x0"),
                                                     QStringLiteral("EdsSendCommand 0x108 0x0"),
                                                     QStringLiteral("EdsSetPropertyData 0xb 0x2")}));
    }
}

// The first time-out is not the end: still mode is reset and the shutter is pressed again, and the
// caller hears nothing until the second wait is over too. Polling is suspended from the first
// time-out until the end.
TEST_F(EDSDKControllerTest, ATimedOutCaptureRecoversStillModeAndTriesOnceMore) {
    EDSDKCameraController& c = openSession();  // no file ever comes
    PhotoResult photo;
    c.capturePhoto(photo.completion());
    // One millisecond past the 15 s limit, so the time-out has just been handled and the
    // recovery's pause has begun.
    runFor(15001ms);
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK still capture timed out")).size(), 1);
    EXPECT_TRUE(c.isLiveViewPollingSuspended());
    EXPECT_FALSE(photo.called);
    // The pause, the still-mode reset's two settles, then 15 s for attempt 1.
    runFor(16798ms);
    EXPECT_FALSE(photo.called);
    // The time run is now 15001 + 16798 + 3 = 31802 ms, and the capture was still open at 31799.
    // Taking off the two waits of 15 s leaves about 1.8 s for the pause and the two settles
    // together, so a change to any of these delays moves this point.
    runFor(3ms);
    ASSERT_TRUE(photo.called);
    EXPECT_FALSE(photo.image.has_value());
    EXPECT_EQ(c.lastError(), EDSDKCameraController::captureTimedOutSentence);
    EXPECT_EQ(shutterPresses(*sdk), (QStringList{"0x3", "0x0", "0x3", "0x0"}));
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK ensureStillMode(capture timeout)")).size(), 1);
    EXPECT_FALSE(c.isLiveViewPollingSuspended());

    // The file arriving during the recovery's pause ends the capture; no
    // second press is made.
    EDSDKCameraController& again = openSession();
    PhotoResult second;
    again.capturePhoto(second.completion());
    runFor(15001ms);
    // The file comes after the time-out was logged but before the second press. The capture still
    // has to be waiting for it, and the recovery has to notice that it was served.
    sdk->fireObjectEvent(EdsEvent::dirItemRequestTransfer, captureStill());
    runFor(10s);
    ASSERT_TRUE(second.called);
    EXPECT_TRUE(second.image.has_value());
    EXPECT_EQ(shutterPresses(*sdk), (QStringList{"0x3", "0x0"}));
    // The file and the recovery could both end the capture, so the completion is checked to have
    // run once.
    EXPECT_EQ(second.calls, 1);
}

TEST_F(EDSDKControllerTest, ANewCaptureReplacesTheWaitingOneAndASecondFileIsDropped) {
    prepare = [](ScriptedVendorSdk& s) { s.setStillOnPress(captureStill()); };
    EDSDKCameraController& c = openSession();
    PhotoResult first, second;
    c.capturePhoto(first.completion());
    c.capturePhoto(second.completion());
    // Checked before any time has run: the second capturePhoto() ends the first one from within
    // the call.
    EXPECT_TRUE(first.called);  // told at once that nothing will come
    EXPECT_FALSE(first.image.has_value());
    runFor(5s);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.image.has_value());
    EXPECT_EQ(first.calls, 1);
    // Replacing a capture does not cancel its press, so the camera fires twice and offers two
    // files. The first to arrive serves the waiting capture and the other finds nobody.
    EXPECT_EQ(shutterPresses(*sdk).count(QStringLiteral("0x3")), 2);
    // Both stills were downloaded; neither file is kept.
    EXPECT_EQ(sdk->fileStreamPaths().size(), 2);
    EXPECT_TRUE(filesIn(c.downloadFolder()).isEmpty());

    // A file the camera offers with no capture waiting is dropped as well.
    sdk->fireObjectEvent(EdsEvent::dirItemCreated, captureStill());
    runFor(1ms);
    EXPECT_TRUE(filesIn(c.downloadFolder()).isEmpty());
    // The dropped item is given back, which leaves the camera as the one reference held.
    EXPECT_EQ(sdk->referencesHeld(), 1);
}

// The name sent by the camera must not decide the path. The file is stored directly in the
// download folder under a fresh UUID, and the most that is seen of a name is a jpg suffix. Each of
// these names must still deliver its picture.
TEST_F(EDSDKControllerTest, CameraFileNamesNeverChooseWhereAFileGoes) {
    const QByteArray longName = QByteArray(300, 'n') + ".JPG";
    // The names try parent steps, an absolute path, a separator, control characters, an empty name
    // and one of 304 bytes, longer than the 255 that common file systems allow.
    const QList<QByteArray> names{"IMG_0002.JPG", "../x.JPG", "a/b", "", longName, "IMG\x01\n\x7f.jpg",
                                  "/etc/passwd", "photo.CR3"};
    EDSDKCameraController& c = openSession();
    const QString folder = c.downloadFolder();
    // An empty path would make QDir look in the current directory, and the checks on the folder
    // would then say nothing about downloads.
    ASSERT_FALSE(folder.isEmpty());
    // Neither the group nor others can read the folder, and others cannot write to it, as guests'
    // pictures pass through it.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    for (const QByteArray& name : names) {
        PhotoResult photo;
        c.capturePhoto(photo.completion());
        runFor(1ms);
        sdk->fireObjectEvent(EdsEvent::dirItemRequestTransfer, captureStill(120, 80, name));
        runFor(1s, [&photo] { return photo.called; });
        ASSERT_TRUE(photo.called) << name.toStdString();
        EXPECT_TRUE(photo.image.has_value()) << name.toStdString();
        // The path is taken from the recorded stream, because the file itself is already gone once
        // the capture has ended.
        const QString path = sdk->fileStreamPaths().last();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) << name.toStdString();
        const QString base = QFileInfo(path).completeBaseName();
        // QUuid::fromString() gives a null id for text that is no UUID, so any part of the
        // camera's name left in the base name fails here.
        EXPECT_FALSE(QUuid::fromString(base).isNull()) << path.toStdString();
        const QString suffix = QFileInfo(path).suffix();
        EXPECT_TRUE(suffix.isEmpty() || suffix == QLatin1String("jpg")) << path.toStdString();
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());
    // This is where "../x.JPG" would have ended up if it had been joined to the folder.
    EXPECT_FALSE(QFile::exists(QFileInfo(folder).absolutePath() + QStringLiteral("/x.JPG")));
}

TEST_F(EDSDKControllerTest, DownloadsThatFailOrGiveNoPictureEndTheCapture) {
    EDSDKCameraController& c = openSession();
    const QString folder = c.downloadFolder();

    // A download that fails half-way: nothing of it is kept.
    PhotoResult failed;
    c.capturePhoto(failed.completion());
    runFor(1ms);
    ScriptedVendorSdk::CameraFile broken = captureStill();
    // The download reports an error, so the partly written file has to be removed and the capture
    // ended with nothing.
    broken.downloadResult = EdsResult::internalError;
    sdk->fireObjectEvent(EdsEvent::dirItemRequestTransfer, broken);
    runFor(1s, [&failed] { return failed.called; });
    ASSERT_TRUE(failed.called);
    EXPECT_FALSE(failed.image.has_value());
    EXPECT_EQ(c.lastError(), EDSDKCameraController::downloadFailedSentence);
    EXPECT_TRUE(filesIn(folder).isEmpty());

    // A file that is no picture: nothing, and the last sentence stays.
    PhotoResult undecodable;
    c.capturePhoto(undecodable.completion());
    runFor(1ms);
    sdk->fireObjectEvent(EdsEvent::dirItemRequestTransfer, {"IMG_0003.JPG", QByteArray(5000, 'z')});
    runFor(1s, [&undecodable] { return undecodable.called; });
    ASSERT_TRUE(undecodable.called);
    EXPECT_FALSE(undecodable.image.has_value());
    // The sentence is still the one from the failed download before; a file that cannot be decoded
    // sets none of its own.
    EXPECT_EQ(c.lastError(), EDSDKCameraController::downloadFailedSentence);
    EXPECT_TRUE(filesIn(folder).isEmpty());

    // Unreadable item information: no ending now, the time-out comes later.
    c.clearLastError();
    PhotoResult waiting;
    c.capturePhoto(waiting.completion());
    runFor(1ms);
    ScriptedVendorSdk::CameraFile unreadable = captureStill();
    // Without the item's information no download starts, and the capture goes on waiting for
    // another file or for its time-out.
    unreadable.infoResult = EdsResult::internalError;
    sdk->fireObjectEvent(EdsEvent::dirItemRequestTransfer, unreadable);
    runFor(1s);
    EXPECT_FALSE(waiting.called);
    EXPECT_FALSE(c.lastError().has_value());

    // A folder is not a file: nothing happens.
    ScriptedVendorSdk::CameraFile folderItem{"DCIM", {}, true};
    sdk->fireObjectEvent(EdsEvent::dirItemCreated, folderItem);
    runFor(1ms);
    EXPECT_FALSE(waiting.called);
    // Both the unreadable item and the folder have been given back, though neither was downloaded.
    EXPECT_EQ(sdk->referencesHeld(), 1);
}

TEST_F(EDSDKControllerTest, PhotosAreTurnedByTheRotationSetting) {
    for (const int degrees : {0, 90, 180, 270}) {
        prepare = [](ScriptedVendorSdk& s) { s.setStillOnPress(captureStill(120, 80)); };
        EDSDKCameraController& c = openSession();
        // The rotation is set with the session already open, so it has to take effect on the next
        // photo without a new session.
        c.setRotationDegrees(degrees);
        PhotoResult photo;
        c.capturePhoto(photo.completion());
        runFor(5s, [&photo] { return photo.called; });
        ASSERT_TRUE(photo.image.has_value()) << degrees;
        // 90 and 270 leave a remainder when divided by 180 and swap the sides, so 120 by 80
        // becomes 80 by 120; 0 and 180 keep them.
        EXPECT_EQ(photo.image->size(), degrees % 180 ? QSize(80, 120) : QSize(120, 80)) << degrees;
    }
}

TEST_F(EDSDKControllerTest, CapturesAreRefusedAtOnceWithoutAReadySessionOrWhileRecording) {
    EDSDKCameraController& c = make();
    PhotoResult noSession;
    c.capturePhoto(noSession.completion());
    // No time has run, so the refusal comes from within capturePhoto(). Callers must be ready for
    // their completion to run before the call returns. No sentence is set either.
    EXPECT_TRUE(noSession.called);
    EXPECT_FALSE(noSession.image.has_value());
    EXPECT_FALSE(c.lastError().has_value());

    EDSDKCameraController& recording = openSession();
    recording.startRecording(nullptr, [](std::optional<QUrl>) {});
    // Recording does not begin with the call, so the test waits for it; a photo asked for earlier
    // would not meet the state tested here.
    runFor(3s, [&recording] { return recording.isRecordingMovie(); });
    ASSERT_TRUE(recording.isRecordingMovie());
    sdk->clearCalls();
    PhotoResult duringMovie;
    recording.capturePhoto(duringMovie.completion());
    EXPECT_TRUE(duringMovie.called);
    EXPECT_FALSE(duringMovie.image.has_value());
    // Gives a press that was wrongly queued the time to reach the SDK before the record is
    // checked.
    runFor(1ms);
    EXPECT_TRUE(shutterPresses(*sdk).isEmpty());
}
