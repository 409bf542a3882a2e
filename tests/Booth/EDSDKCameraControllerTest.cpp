// The DSLR controller's core on the scripted SDK: the rotation setting,
// start-up, discovery, the session, the camera's events, the busy retry and
// the controller going away.

#include "EDSDKTestSupport.h"
#include "Platform/VendorSdkGPhoto.h"

#include <QSignalSpy>

namespace {

// The calls of one session opening, after the camera list was read.
QStringList sessionOpeningCalls() {
    // The list is compared whole and in order. The three event handlers go in before the session
    // opens, the save target and the host's capacity follow it, and the device information is read
    // last.
    return {QStringLiteral("EdsSetObjectEventHandler 0x200"), QStringLiteral("EdsSetPropertyEventHandler 0x100"),
            QStringLiteral("EdsSetCameraStateEventHandler 0x300"), QStringLiteral("EdsOpenSession"),
            QStringLiteral("EdsSetPropertyData 0xb 0x2"), QStringLiteral("EdsSetCapacity 0x7fffffff 0x1000 0x1"),
            QStringLiteral("EdsGetDeviceInfo")};
}

}  // namespace

// A stored value other than a quarter turn reads as 0, and so does a missing one. Setting such a
// value on a live controller keeps the old rotation instead of falling back to 0.
TEST_F(EDSDKControllerTest, TheRotationSettingTakesOnlyTheFourQuarterTurns) {
    struct Case {
        std::optional<int> stored;
        int expected;
    };
    for (const Case& c : {Case{90, 90}, Case{270, 270}, Case{45, 0}, Case{-90, 0}, Case{std::nullopt, 0}}) {
        // The last row has to remove the key, because the row before it left -90 there.
        if (c.stored) defaults->setValue(EDSDKCameraController::rotationKey, *c.stored);
        else defaults->remove(EDSDKCameraController::rotationKey);
        EXPECT_EQ(make().rotationDegrees(), c.expected) << c.stored.value_or(-1);
    }

    EDSDKCameraController& c = make();
    // 180 is set before the spy is attached and before the bad value, so a refused 45 can be told
    // from a fall-back to 0, and the signal counted below comes from the refused call.
    c.setRotationDegrees(180);
    QSignalSpy changed(&c, &EDSDKCameraController::rotationDegreesChanged);
    c.setRotationDegrees(45);
    EXPECT_EQ(c.rotationDegrees(), 180);
    EXPECT_EQ(defaults->integer(EDSDKCameraController::rotationKey), 180);
    // The refusal still emits the signal although the value stays at 180, so a listener that
    // already shows 45 is prompted to read the setting again.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(EDSDKControllerTest, TheRotationIsReadAndSetWithoutStartingTheSDKThreadOrDiscovery) {
    // What the settings editor does: it only reads and sets the rotation.
    EDSDKCameraController& c = make();
    EXPECT_EQ(c.rotationDegrees(), 0);
    c.setRotationDegrees(90);
    EXPECT_EQ(c.rotationDegrees(), 90);
    // Some time passes before the checks, so that a start-up merely queued by the getter or the
    // setter would show in them.
    runFor(5ms);
    EXPECT_FALSE(c.hasStartedSDKThread());
    EXPECT_FALSE(c.isSDKInitialized());
    EXPECT_TRUE(sdk->calls().isEmpty()) << sdk->calls().join(u',').toStdString();
    // The first work handed over starts the thread as before.
    c.startBrowsing();
    runFor(1ms);
    EXPECT_TRUE(c.hasStartedSDKThread());
    // QList::value() gives an empty string when no call was made, so the check fails cleanly
    // instead of indexing past the end.
    EXPECT_EQ(sdk->calls().value(0), QStringLiteral("EdsInitializeSDK"));
}

TEST_F(EDSDKControllerTest, StartingUpOpensASessionWithTheFirstCameraAndReadsItsExposure) {
    // The script is handed over before make(), so the properties are there when the controller
    // first reads them.
    prepare = [](ScriptedVendorSdk& s) {
        // Two cameras are listed, yet the expected calls fetch index 0 alone and one reference
        // stays held.
        s.setCameraCount(2);
        s.setProperty(EdsProperty::aperture, 0x30);
        s.setProperty(EdsProperty::shutterSpeed, 0x68);
        s.setProperty(EdsProperty::isoSpeed, 0x58);
        s.setProperty(EdsProperty::whiteBalance, 1);
    };
    EDSDKCameraController& c = make();
    c.startBrowsing();
    // startBrowsing() returns before the SDK has answered, so callers have to wait for readiness
    // rather than assume it after the call.
    EXPECT_FALSE(c.isReadyForCapture());  // nothing has come back yet
    runFor(1ms);

    QStringList expected{QStringLiteral("EdsInitializeSDK"), QStringLiteral("EdsSetCameraAddedHandler"),
                         QStringLiteral("EdsGetCameraList"), QStringLiteral("EdsGetChildCount list"),
                         QStringLiteral("EdsGetChildAtIndex list 0")};
    // The four exposure reads come after the session opening, so the values checked below are the
    // camera's own and were not set by the controller.
    expected << sessionOpeningCalls() << QStringLiteral("EdsGetPropertyData 0x405")
             << QStringLiteral("EdsGetPropertyData 0x406") << QStringLiteral("EdsGetPropertyData 0x402")
             << QStringLiteral("EdsGetPropertyData 0x106");
    EXPECT_EQ(sdk->calls(), expected);
    EXPECT_TRUE(c.isSDKInitialized());
    EXPECT_TRUE(c.isReadyForCapture());
    EXPECT_EQ(c.connectedCameraName(), QStringLiteral("Canon EOS 90D"));
    EXPECT_EQ(c.currentAperture(), quint16(0x30));
    EXPECT_EQ(c.currentShutterSpeed(), quint16(0x68));
    EXPECT_EQ(c.currentISOSpeed(), quint16(0x58));
    EXPECT_EQ(c.currentWhiteBalance(), quint8(1));
    EXPECT_EQ(sdk->referencesHeld(), 1);  // the camera; the list went back
    EXPECT_FALSE(c.lastError().has_value());

    // Browsing again while the session is open only registers the handler.
    sdk->clearCalls();
    c.startBrowsing();
    runFor(1ms);
    EXPECT_EQ(sdk->calls(), QStringList{QStringLiteral("EdsSetCameraAddedHandler")});
    // The counter counts requests, not openings: it stands at 2 although the second call opened
    // nothing.
    EXPECT_EQ(c.startBrowsingCalls(), 2);
}

TEST_F(EDSDKControllerTest, AFailedStartUpSaysSoAndRegistersNothing) {
    // The scripted list holds one answer, so the first initialisation fails with 0xa and the
    // second one, further down, succeeds.
    prepare = [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsInitializeSDK"), {0xA}); };
    EDSDKCameraController& c = make();
    c.startBrowsing();
    runFor(1ms);
    EXPECT_EQ(c.lastError(), QStringLiteral("Couldn't start up EDSDK (error 0xa)"));
    EXPECT_FALSE(c.isSDKInitialized());
    // After the failure the start-up stops at once: no camera-added handler is registered and no
    // camera list is asked for.
    EXPECT_EQ(sdk->calls(), QStringList{QStringLiteral("EdsInitializeSDK")});

    // The next start-up tries again; a later success leaves the sentence.
    c.startBrowsing();
    runFor(1ms);
    EXPECT_TRUE(c.isReadyForCapture());
    // A successful start does not wipe an earlier sentence; it stays until clearLastError() is
    // called.
    EXPECT_EQ(c.lastError(), QStringLiteral("Couldn't start up EDSDK (error 0xa)"));
    c.clearLastError();
    EXPECT_FALSE(c.lastError().has_value());
    c.clearLastError();  // harmless with nothing shown
    EXPECT_FALSE(c.lastError().has_value());
}

TEST_F(EDSDKControllerTest, ACameraPluggedInLaterIsOpenedOnItsAddedEventOnlyWhenNoneIsHeld) {
    prepare = [](ScriptedVendorSdk& s) { s.setCameraCount(0); };
    EDSDKCameraController& c = make();
    c.startBrowsing();
    runFor(1ms);
    EXPECT_FALSE(c.holdsCamera());
    EXPECT_FALSE(c.lastError().has_value());  // no camera is no failure

    // The event brings no camera with it, so the list has to hold one before the event is fired;
    // the controller then finds it there.
    sdk->setCameraCount(1);
    sdk->fireCameraAdded();
    runFor(1ms);
    EXPECT_TRUE(c.isReadyForCapture());

    sdk->clearCalls();
    sdk->fireCameraAdded();
    runFor(1ms);
    // With a camera held, the added event does not even read the list again, and the reference
    // count stays at 1.
    EXPECT_TRUE(sdk->calls().isEmpty());
    EXPECT_EQ(sdk->referencesHeld(), 1);
}

// Three starts and two added events overlap here, yet the SDK is initialised once and one session
// is opened. Requests that were queued before the first one finished must find its result and
// stop.
TEST_F(EDSDKControllerTest, StartUpsAndDiscoveriesOneAfterTheOtherOpenOneSession) {
    EDSDKCameraController& c = make();
    c.startBrowsing();
    c.startBrowsing();
    sdk->fireCameraAdded();  // not registered yet: ignored
    runFor(1ms);
    // This time the handler is registered and a session is open, so the event and the start queued
    // behind it both have to leave that session alone.
    sdk->fireCameraAdded();
    c.startBrowsing();
    runFor(1ms);
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsInitializeSDK")).size(), 1);
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsOpenSession")).size(), 1);
    EXPECT_EQ(sdk->referencesHeld(), 1);
}

TEST_F(EDSDKControllerTest, ASessionThatWillNotOpenIsGivenUpWithASentence) {
    // One refusal is scripted, so the attempt made on the later camera-added event goes through.
    prepare = [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsOpenSession"), {0xC1}); };
    EDSDKCameraController& c = make();
    c.startBrowsing();
    runFor(1ms);
    EXPECT_EQ(c.lastError(), QStringLiteral("Couldn't open a session with the camera (error 0xc1)"));
    EXPECT_FALSE(c.holdsCamera());
    EXPECT_FALSE(c.isReadyForCapture());
    // The handlers were registered before EdsOpenSession, so a failed opening has to take them
    // back as well as release the camera. The camera-added handler stays, or the event fired below
    // would not be heard.
    EXPECT_EQ(sdk->referencesHeld(), 0);
    EXPECT_FALSE(sdk->hasCameraHandlers());

    // The camera-added event tries again.
    sdk->fireCameraAdded();
    runFor(1ms);
    EXPECT_TRUE(c.isReadyForCapture());
}

// Control characters are dropped, bytes that are not valid UTF-8 become U+FFFD, and a description
// that is empty or all white space gives no name rather than an empty one.
TEST_F(EDSDKControllerTest, TheDeviceDescriptionBecomesAPlainName) {
    struct Case {
        QByteArray description;
        std::optional<QString> name;
    };
    const QByteArray full(256, 'A');  // no terminating zero at all
    for (const Case& c : {Case{"Canon EOS 90D", QStringLiteral("Canon EOS 90D")}, Case{"", std::nullopt},
                          Case{"  \t ", std::nullopt}, Case{"Canon\x01 EOS\n R6", QStringLiteral("Canon EOS R6")},
                          Case{"Caf\xC3\xA9 \xFF", QStringLiteral("Caf\u00E9 \uFFFD")},
                          Case{full, QString(256, QLatin1Char('A'))}}) {
        // The lambda refers to the current row, so prepare has to be replaced before a make() that
        // follows the loop.
        prepare = [&c](ScriptedVendorSdk& s) { s.setDeviceDescription(c.description); };
        EDSDKCameraController& controller = make();
        controller.startBrowsing();
        runFor(1ms);
        EXPECT_TRUE(controller.isReadyForCapture());
        EXPECT_EQ(controller.connectedCameraName(), c.name) << c.description.toStdString();
    }
    // A failed read leaves the session without a name.
    prepare = [](ScriptedVendorSdk& s) { s.script(QStringLiteral("EdsGetDeviceInfo"), {0x2}); };
    EDSDKCameraController& controller = make();
    controller.startBrowsing();
    runFor(1ms);
    EXPECT_TRUE(controller.isReadyForCapture());
    EXPECT_FALSE(controller.connectedCameraName().has_value());
}

TEST_F(EDSDKControllerTest, TheConnectionIsNamedFromTheCamerasPort) {
    // Without a camera the name depends on the addresses alone: USB when none is set, both kinds
    // when one is. With a camera its port decides, so usb:001,004 reads as USB even in the row
    // that has an address set.
    const struct {
        const char* addresses;   // the PTP/IP addresses set, "" for none
        const char* port;        // nullptr: no camera
        const char* connection;
    } cases[] = {
        {"", nullptr, "USB"},
        {"192.168.1.20", nullptr, "USB or PTP/IP"},
        {"", "usb:001,004", "USB"},
        {"192.168.1.20", "usb:001,004", "USB"},
        {"192.168.1.20", "ptpip:192.168.1.20:15740:15740", "PTP/IP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.addresses) + " " + (c.port ? c.port : "no camera"));
        prepare = [&c](ScriptedVendorSdk& s) {
            if (c.port) s.setPortName(c.port);
            else s.setCameraCount(0);
        };
        EDSDKCameraController& controller = make();
        // The key is written in each pass, the empty rows included, so an address from the row
        // before cannot carry over.
        defaults->setValue(VendorSdkGPhoto::addressesKey, QString::fromLatin1(c.addresses));
        QSignalSpy changes(&controller, &EDSDKCameraController::connectedCameraNameChanged);
        controller.startBrowsing();
        runFor(1ms);
        EXPECT_EQ(controller.isReadyForCapture(), c.port != nullptr);
        EXPECT_EQ(controller.connectionName(), QString::fromLatin1(c.connection));
        // Opening a session announces the name once; a search that finds no camera announces
        // nothing.
        EXPECT_EQ(changes.count(), c.port ? 1 : 0);
    }
}

TEST_F(EDSDKControllerTest, TheCamerasEventsAreFollowedAsTheyShouldBe) {
    prepare = [](ScriptedVendorSdk& s) {
        s.setProperty(EdsProperty::aperture, 0x30);
        s.setProperty(EdsProperty::shutterSpeed, 0x68);
    };
    EDSDKCameraController& c = openSession();
    // The count with the session open is the baseline: an event's item adds a reference, which has
    // to be given back even when the event is ignored.
    const int held = sdk->referencesHeld();

    // An object event of another kind gives its item back and downloads nothing.
    sdk->fireObjectEvent(0x201, {QByteArrayLiteral("IMG_0001.JPG"), edsdkTestJpeg(40, 30)});
    runFor(1ms);
    EXPECT_EQ(sdk->referencesHeld(), held);
    EXPECT_TRUE(sdk->callsStartingWith(QStringLiteral("EdsGetDirectoryItemInfo")).isEmpty());

    // Only the four exposure properties start a read-back, whatever the event's kind.
    sdk->firePropertyEvent(EdsProperty::aeMode);
    runFor(1ms);
    // An empty record here also relies on openSession() leaving none of its own calls behind.
    EXPECT_TRUE(sdk->calls().isEmpty());
    sdk->setProperty(EdsProperty::shutterSpeed, 0x70);
    sdk->firePropertyEvent(EdsProperty::shutterSpeed, 0x102);
    runFor(1ms);
    // One changed property makes the controller read all four again, hence four calls for a single
    // event.
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsGetPropertyData")).size(), 4);
    EXPECT_EQ(c.currentShutterSpeed(), quint16(0x70));
}

// A shutdown arrives while live view, a photo and a movie are all under way. The session has to
// end once, both callers have to be told, and nothing still pending may touch the camera
// afterwards.
TEST_F(EDSDKControllerTest, ACameraThatShutsDownEndsTheSessionAndEveryoneWaiting) {
    prepare = [](ScriptedVendorSdk& s) { s.setEvfFrames({edsdkTestJpeg(96, 64)}); };
    EDSDKCameraController& c = openSession();
    c.setISOSpeed(0x58);
    c.startLiveView();
    runFor(100ms, [&c] { return c.liveViewFrame().has_value(); });
    ASSERT_TRUE(c.liveViewFrame().has_value());
    c.capturePhoto([](std::optional<QImage>) {});
    // The outer optional tells whether the completion ran, the inner one whether it brought a
    // picture. Called with nothing is therefore a set outer value around an empty inner one, which
    // is what the checks below ask for.
    std::optional<std::optional<QImage>> photo;
    c.capturePhoto([&photo](std::optional<QImage> image) { photo = image; });
    std::optional<std::optional<QUrl>> movie;
    runFor(1ms);
    controller->startRecording(nullptr, [&movie](std::optional<QUrl> url) { movie = url; });
    runFor(1ms);

    sdk->fireStateEvent(0x302);  // another state event: nothing
    runFor(1ms);
    EXPECT_TRUE(c.isReadyForCapture());
    sdk->fireStateEvent(EdsEvent::shutdown);
    runFor(1ms);

    EXPECT_FALSE(c.isReadyForCapture());
    EXPECT_FALSE(c.connectedCameraName().has_value());
    EXPECT_FALSE(c.isLiveViewActive());
    EXPECT_FALSE(c.isRecordingMovie());
    EXPECT_TRUE(c.liveViewFrame().has_value());  // the last frame stays
    // The last known exposure value outlives the session, like the last frame, while the name and
    // the readiness go. No sentence is shown, as the shutdown is not treated as a failure.
    EXPECT_EQ(c.currentISOSpeed(), quint16(0x58));
    EXPECT_FALSE(c.lastError().has_value());
    ASSERT_TRUE(photo.has_value());
    EXPECT_FALSE(photo->has_value());
    ASSERT_TRUE(movie.has_value());
    EXPECT_FALSE(movie->has_value());
    EXPECT_EQ(sdk->callsStartingWith(QStringLiteral("EdsCloseSession")).size(), 1);
    EXPECT_EQ(sdk->referencesHeld(), 0);

    // The work still under way never reaches the SDK with the released camera.
    runFor(60s);
    // Sixty seconds is longer than the 15 s wait for a still, so a leftover time-out would have
    // run by now and shown up as a use of the camera or as a sentence.
    EXPECT_EQ(sdk->usesAfterRelease(), 0);
    EXPECT_FALSE(c.lastError().has_value());
}

// The nth busy answer is followed by a wait of n times 200 ms, capped at 1000 ms. Ten busy answers
// give 200, 400, 600, 800 and then six times 1000, 8 s in all; the last busy answer is waited on
// too. Other errors return at once, and zero attempts give 0 without a call.
TEST_F(EDSDKControllerTest, TheBusyRetryWaitsLongerEachTimeAndStopsAtTheLimit) {
    struct Case {
        const char* name;
        QList<EdsError> answers;
        int attempts;
        EdsError result;
        int calls;
        QList<std::chrono::milliseconds> waits;
    };
    // Twelve answers for ten attempts: the limit ends the row, not a list that ran out, since an
    // empty list answers with success.
    const QList<EdsError> alwaysBusy(12, EdsResult::deviceBusy);
    const Case cases[] = {
        {"always busy", alwaysBusy, 10, 0x81, 10, {200ms, 400ms, 600ms, 800ms, 1000ms, 1000ms, 1000ms, 1000ms, 1000ms, 1000ms}},
        {"PTP busy then done", {0x2019, 0x2019, 0}, 10, 0, 3, {200ms, 400ms}},
        {"card not usable", {0x8D07}, 10, 0x8D07, 1, {}},
        {"three attempts", {0x81, 0x81, 0x81, 0}, 3, 0x81, 3, {200ms, 400ms, 600ms}},
        {"no attempts", {}, 0, 0, 0, {}},
    };
    EDSDKCameraController& c = make();
    for (const Case& test : cases) {
        clock.clearWaits();
        int calls = 0;
        QList<EdsError> answers = test.answers;
        std::optional<EdsError> result;
        // The lambda captures nothing and takes all it needs as parameters. Its closure is gone at
        // the end of this statement while the coroutine may still be suspended, so captures would
        // dangle; the by-value parameters live on in the coroutine's frame.
        [](EDSDKCameraController& c, int attempts, std::function<EdsError()> call,
           std::optional<EdsError>& out) -> QCoro::Task<void> {
            out = co_await c.withEDSDKRetry(attempts, std::move(call));
        }(c, test.attempts, [&calls, &answers] {
            ++calls;
            return answers.isEmpty() ? EdsResult::ok : answers.takeFirst();
        }, result);
        runFor(60s, [&result] { return result.has_value(); });
        // The assertion has to come before the dereference below, which is undefined on an empty
        // optional.
        ASSERT_TRUE(result.has_value()) << test.name;
        EXPECT_EQ(*result, test.result) << test.name;
        EXPECT_EQ(calls, test.calls) << test.name;
        EXPECT_EQ(clock.waits(), test.waits) << test.name;
    }
}

TEST_F(EDSDKControllerTest, ShuttingDownClosesTheSessionAndTheSDK) {
    EDSDKCameraController& c = openSession();
    c.stopBrowsing();
    runFor(1ms);
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsCloseSession"), QStringLiteral("EdsTerminateSDK")}));
    EXPECT_FALSE(c.isSDKInitialized());
    EXPECT_EQ(sdk->referencesHeld(), 0);

    // Without a camera only the SDK is shut down; with the SDK down, nothing.
    c.startBrowsing();
    runFor(1ms);
    sdk->setCameraCount(0);
    c.stopBrowsing();
    runFor(1ms);
    sdk->clearCalls();
    // With an empty list the start initialises the SDK but opens no session, so the stop that
    // follows has no session to close.
    sdk->setCameraCount(0);
    c.startBrowsing();
    runFor(1ms);
    sdk->clearCalls();
    c.stopBrowsing();
    runFor(1ms);
    EXPECT_EQ(sdk->calls(), QStringList{QStringLiteral("EdsTerminateSDK")});
    sdk->clearCalls();
    c.stopBrowsing();
    runFor(1ms);
    EXPECT_TRUE(sdk->calls().isEmpty());
}

TEST_F(EDSDKControllerTest, AControllerThatGoesTakesItsHandlersBackAndGivesTheCameraUp) {
    openSession();
    EXPECT_TRUE(sdk->hasCameraAddedHandler());
    EXPECT_TRUE(sdk->hasCameraHandlers());
    // The calls are checked right after the reset with no time run in between, so the destructor
    // has to finish the work itself. It takes the handlers back first, so that no event can reach
    // a controller that is gone, then closes the session, then the SDK. stopBrowsing() makes just
    // the last two calls.
    controller.reset();
    EXPECT_EQ(sdk->calls(), (QStringList{QStringLiteral("EdsSetCameraAddedHandler none"),
                                         QStringLiteral("EdsSetObjectEventHandler 0x200 none"),
                                         QStringLiteral("EdsSetPropertyEventHandler 0x100 none"),
                                         QStringLiteral("EdsSetCameraStateEventHandler 0x300 none"),
                                         QStringLiteral("EdsCloseSession"), QStringLiteral("EdsTerminateSDK")}));
    EXPECT_FALSE(sdk->hasCameraAddedHandler());
    EXPECT_FALSE(sdk->hasCameraHandlers());
    EXPECT_EQ(sdk->referencesHeld(), 0);
    EXPECT_EQ(sdk->usesAfterRelease(), 0);
}
