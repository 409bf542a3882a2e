// Movie recording on the scripted SDK.

#include "EDSDKTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Follows a movie from the start sequence through the stop sequence to the arrival of its file,
// comparing the SDK calls at each stage. Recording counts as begun only after waits of 400 ms and
// 1500 ms, and the completion is called later still, once the camera has announced the file and
// its download has ended. A start that is refused or replaced gets an empty result instead.
// MovieResult keeps what a completion delivered; the callback holds the object's address, so the
// object must stay in place until the callback is no longer used.
struct MovieResult {
    bool called = false;
    // Counted besides the flag, since only a count can show a second delivery.
    int calls = 0;
    std::optional<QUrl> url;
    EDSDKCameraController::MovieCompletion completion() {
        return [this](std::optional<QUrl> result) {
            called = true;
            ++calls;
            url = std::move(result);
        };
    }
};

}  // namespace

TEST_F(EDSDKControllerTest, ARecordingStartsAndStopsWithItsSequencesAndDeliversTheMovie) {
    // Output 1 is what the priming after the stop reads, which is why it then writes 0x3.
    prepare = [](ScriptedVendorSdk& s) { s.setProperty(EdsProperty::evfOutputDevice, 1); };
    EDSDKCameraController& c = openSession();
    int started = 0;
    MovieResult movie;
    c.startRecording([&started] { ++started; }, movie.completion());
    // One millisecond short of the two waits, 400 + 1500 = 1900 ms, so recording must not have
    // begun.
    runFor(1899ms);
    EXPECT_FALSE(c.isRecordingMovie());
    c.stopRecording();  // not recording yet: nothing
    runFor(200ms);
    ASSERT_TRUE(c.isRecordingMovie());
    EXPECT_EQ(started, 1);
    // Just the three calls of the start: the early stopRecording has added none.
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsSetPropertyData 0xb 0x1"),
                                         QStringLiteral("EdsSendCommand 0x107 0x0"),
                                         QStringLiteral("EdsSetPropertyData 0x510 0x4")}));
    EXPECT_EQ(clock.waits().mid(0, 2), (QList<std::chrono::milliseconds>{400ms, 1500ms}));

    // Another start while recording is refused at once.
    MovieResult refused;
    c.startRecording([&started] { ++started; }, refused.completion());
    // Nothing runs between the call and this check, so the refusal has to be delivered inside
    // startRecording itself.
    EXPECT_TRUE(refused.called);
    EXPECT_FALSE(refused.url.has_value());
    EXPECT_EQ(started, 1);

    sdk->clearCalls();
    c.stopRecording();
    runFor(3s, [&c] { return !c.isRecordingMovie(); });
    EXPECT_FALSE(c.isRecordingMovie());
    // The stop undoes the start in reverse order: recording off, movie switch off, save target
    // back to the host with its capacity. The viewfinder is then primed again.
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsSetPropertyData 0x510 0x0"),
                                         QStringLiteral("EdsSendCommand 0x108 0x0"),
                                         QStringLiteral("EdsSetPropertyData 0xb 0x2"),
                                         QStringLiteral("EdsSetCapacity 0x7fffffff 0x1000 0x1"),
                                         QStringLiteral("EdsSetPropertyData 0x501 0x1"),
                                         QStringLiteral("EdsGetPropertyData 0x500"),
                                         QStringLiteral("EdsSetPropertyData 0x500 0x3")}));
    EXPECT_EQ(newLogLines(QStringLiteral("DEBUG: EDSDK stopRecording")),
              (QStringList{QStringLiteral("DEBUG: EDSDK stopRecording: Record=0 → 0x0, MovieSelectSwOFF → 0x0"),
                           QStringLiteral("DEBUG: EDSDK stopRecording: SaveTo=Host + capacity → 0x0")}));
    EXPECT_FALSE(movie.called);  // the file has not come yet

    // The movie is told from a still by its name, upper case or not.
    const QByteArray bytes("....ftypisom movie bytes");
    sdk->fireObjectEvent(EdsEvent::dirItemCreated, {"MVI_0001.MP4", bytes});
    runFor(1ms);
    ASSERT_TRUE(movie.called);
    ASSERT_TRUE(movie.url.has_value());
    QFile file(movie.url->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // The camera's name ended in upper-case MP4; the local file gets the suffix in lower case.
    EXPECT_EQ(QFileInfo(file).suffix(), QStringLiteral("mp4"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(c.downloadFolder()).absoluteFilePath());

    // A later movie finds nobody waiting; its file stays.
    sdk->fireObjectEvent(EdsEvent::dirItemCreated, {"MVI_0002.mov", bytes});
    runFor(1ms);
    // The first movie used up the completion, so the second file must not call it again.
    EXPECT_EQ(movie.calls, 1);

    // The next still first gives the host its save target back.
    sdk->clearCalls();
    c.capturePhoto([](std::optional<QImage>) {});
    runFor(1ms);
    const QStringList calls = sdk->calls();
    ASSERT_GE(calls.size(), 3);
    // Only the first three calls are fixed here; the save target and the capacity must come before
    // the command that takes the picture.
    EXPECT_EQ(calls.mid(0, 3), (QStringList{QStringLiteral("EdsSetPropertyData 0xb 0x2"),
                                            QStringLiteral("EdsSetCapacity 0x7fffffff 0x1000 0x1"),
                                            QStringLiteral("EdsSendCommand 0x4 0x3")}));
}

TEST_F(EDSDKControllerTest, ASecondStartDuringTheSequenceReplacesTheFirstCaller) {
    EDSDKCameraController& c = openSession();
    int firstStarted = 0, secondStarted = 0;
    MovieResult first, second;
    c.startRecording([&firstStarted] { ++firstStarted; }, first.completion());
    // Past the 400 ms wait but inside the 1500 ms one, so the second start meets a sequence that
    // is half done.
    runFor(500ms);
    c.startRecording([&secondStarted] { ++secondStarted; }, second.completion());
    EXPECT_TRUE(first.called);  // told at once that no movie will come
    EXPECT_FALSE(first.url.has_value());
    runFor(5s);
    EXPECT_EQ(firstStarted, 0);
    EXPECT_EQ(secondStarted, 1);
    // Both sequences reach the record command, so the replaced one is not cut short; only its
    // caller is dropped, which is why firstStarted stays 0.
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsSetPropertyData 0x510 0x4")).size(), 2);
    EXPECT_TRUE(c.isRecordingMovie());
}

TEST_F(EDSDKControllerTest, AFailedMovieDownloadTellsTheRecordingCallerToo) {
    EDSDKCameraController& c = openSession();
    MovieResult movie;
    // The started callback may be null; the sequence has to run without it.
    c.startRecording(nullptr, movie.completion());
    // Longer than the 1900 ms of the start sequence, because a stop before recording has begun
    // would do nothing.
    runFor(3s);
    c.stopRecording();
    runFor(3s);
    ScriptedVendorSdk::CameraFile broken{"MVI_0001.MOV", QByteArray(4000, 'm')};
    // The file is announced, but its download fails. The completion must still be called, with no
    // URL, or the recording caller would wait for good.
    broken.downloadResult = EdsResult::internalError;
    sdk->fireObjectEvent(EdsEvent::dirItemCreated, broken);
    runFor(1ms);
    ASSERT_TRUE(movie.called);
    EXPECT_FALSE(movie.url.has_value());
    EXPECT_EQ(c.lastError(), EDSDKCameraController::downloadFailedSentence);
    // A failed download must leave no partial file behind.
    EXPECT_TRUE(QDir(c.downloadFolder()).entryList(QDir::Files).isEmpty());
}
