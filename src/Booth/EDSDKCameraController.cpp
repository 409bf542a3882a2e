// The controller's object and state, its SDK thread and the two routines
// every SDK call goes through, start-up and discovery, the session, the
// camera's events, the last-error text and the rotation setting.

#include "Booth/EDSDKCameraControllerInternal.h"

#include "Core/AppPaths.h"
#include "Core/DebugLog.h"
#include "Core/PreciseSleep.h"
#include "Core/TaskCancellation.h"
#include "Core/UserDefaults.h"
#include "Media/LiveFrameEnhancer.h"
#include "Platform/VendorSdkGPhoto.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <cstring>

using EDSDKText::hexCode;

namespace {

bool isAllowedRotation(qint64 degrees) { return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270; }

bool isBusyResult(EdsError result) { return result == EdsResult::deviceBusy || result == EdsResult::ptpDeviceBusy; }

bool isExposureProperty(EdsPropertyID property) {
    return property == EdsProperty::isoSpeed || property == EdsProperty::aperture ||
           property == EdsProperty::shutterSpeed || property == EdsProperty::whiteBalance;
}

// The device description: the text up to the first NUL within its 256
// bytes, read as UTF-8, without control characters; absent when nothing
// printable is left.
std::optional<QString> deviceDescriptionText(const EdsDeviceInfo& info) {
    const char* text = info.szDeviceDescription;
    const size_t length = strnlen(text, sizeof info.szDeviceDescription);
    QString name = QString::fromUtf8(text, qsizetype(length));
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    name = name.trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// Live view's 65 ms pauses set its frame rate: the waits end to the
// microsecond (a Qt timer's wait is rounded up to the next millisecond).
// Cancelling ends the wait on the next turn.
QCoro::Task<void> realEDSDKSleep(std::chrono::milliseconds duration, std::shared_ptr<TaskCancellation> cancel) {
    QCoro::Task<void> wait = preciseSleep(duration, std::move(cancel));
    co_await std::move(wait);
}

// The one piece of work a hand-over carries to the SDK thread.
struct EDSDKWorkBox {
    std::function<void()> work;
};

}  // namespace

// Created on the first call and owned by the application object. The post routine ends the SDK
// while the application object is being destroyed, before that object deletes its children; the
// destructor's own endSDK() then finds no thread and returns.
EDSDKCameraController& EDSDKCameraController::shared() {
    static EDSDKCameraController* instance = [] {
        Options options;
        options.enhance = &LiveFrameEnhancer::enhance;
        options.logFrameSize = &LiveFrameEnhancer::logSizeIfChanged;
        auto* controller = new EDSDKCameraController(std::move(options), QCoreApplication::instance());
        qAddPostRoutine([] { EDSDKCameraController::shared().endSDK(); });
        return controller;
    }();
    return *instance;
}

// Members are initialised in their declared order, and two initialisers depend on it: the default
// SDK object reads its addresses through m_defaults, and m_waitsOnRealTime must look at
// options.sleeper before m_sleeper moves it away.
EDSDKCameraController::EDSDKCameraController(Options options, QObject* parent)
    : DSLRCameraControlling(parent),
      m_defaults(options.defaults ? options.defaults : &UserDefaults::standard()),
      m_sdk(options.sdk ? std::move(options.sdk)
                        : std::make_unique<VendorSdkGPhoto>(VendorSdkGPhoto::addressesFrom(*m_defaults))),
      m_waitsOnRealTime(!options.sleeper),
      m_sleeper(options.sleeper ? std::move(options.sleeper) : Sleeper(&realEDSDKSleep)),
      m_enhance(std::move(options.enhance)),
      m_logFrameSize(std::move(options.logFrameSize)) {
    // The range test runs on the 64-bit value, before narrowing: 4294967386 would become 90 as a
    // 32-bit int, but is refused here and gives 0.
    const qint64 stored = m_defaults->integer(rotationKey, 0);
    m_rotationDegrees = m_defaults->contains(rotationKey) && isAllowedRotation(stored) ? int(stored) : 0;
    // The SDK thread starts with the first work handed over: a controller
    // only asked for its rotation (the settings editor) never starts it.
}

void EDSDKCameraController::startEDSDKThread() {
    // Makes repeated calls harmless, so handOver() can call this every time.
    if (m_edsdkThread) return;
    m_edsdkThread = new QThread;
    m_edsdkThread->setObjectName(QStringLiteral("vorquillane.edsdk"));
    // The worker has no parent, because an object with a parent can't be moved to another thread.
    // It serves only as the target that queued calls are posted to.
    m_edsdkWorker = new QObject;
    m_edsdkWorker->moveToThread(m_edsdkThread);
    connect(m_edsdkThread, &QThread::finished, m_edsdkWorker, &QObject::deleteLater);
    m_edsdkThread->start(QThread::HighPriority);
}

EDSDKCameraController::~EDSDKCameraController() { endSDK(); }

// Blocks the caller until the SDK thread has finished, so it must never be called from that
// thread: the blocking call would wait for itself. A second call finds no thread and returns
// early.
void EDSDKCameraController::endSDK() {
    if (m_liveViewTask) m_liveViewTask->cancel();
    if (m_captureTimeoutTask) m_captureTimeoutTask->cancel();
    // Nothing was ever handed to the SDK: no session, no SDK to end.
    if (!m_edsdkThread) return;
    // Everything handed over before runs first; then the handlers are taken
    // back, the camera given up and the SDK shut down, all on its thread.
    QMetaObject::invokeMethod(
        m_edsdkWorker,
        [this] {
            // The caller is blocked while this runs, so the SDK thread may read and write fields
            // here that otherwise belong to the GUI thread.
            m_sdk->EdsSetCameraAddedHandler(nullptr, nullptr);
            // A live generation of 0 means that no session is open, so there are no camera
            // handlers to take back and nothing to close.
            if (m_camera && m_liveGeneration.load() != 0) {
                m_sdk->EdsSetObjectEventHandler(m_camera, EdsEvent::objectAll, nullptr, nullptr);
                m_sdk->EdsSetPropertyEventHandler(m_camera, EdsEvent::propertyAll, nullptr, nullptr);
                m_sdk->EdsSetCameraStateEventHandler(m_camera, EdsEvent::stateAll, nullptr, nullptr);
                m_sdk->EdsCloseSession(m_camera);
            }
            m_liveGeneration = 0;
            if (m_camera) m_sdk->EdsRelease(m_camera);
            m_camera = nullptr;
            if (m_isSDKInitialized) m_sdk->EdsTerminateSDK();
            m_isSDKInitialized = false;
        },
        Qt::BlockingQueuedConnection);
    // quit() ends the event loop, and the finished signal then has the worker deleted. wait() must
    // come before the delete, since destroying a QThread that is still running aborts the program.
    m_edsdkThread->quit();
    m_edsdkThread->wait();
    delete m_edsdkThread;
    m_edsdkThread = nullptr;
    m_edsdkWorker = nullptr;  // deleted by the thread's finished signal
}

// --- the SDK thread ----------------------------------------------------------

void EDSDKCameraController::handOver(std::function<void()> work, std::function<void()> resume) {
    // Work posted to the one worker runs in the order it was handed over, one piece at a time;
    // other code here relies on that order. resume runs on the GUI thread, after its work has
    // ended.
    startEDSDKThread();
    // Raised here and lowered in the answer, both on the GUI thread, so the counter needs no lock.
    ++m_pendingEDSDKWork;
    QPointer<EDSDKCameraController> self(this);
    auto box = std::make_shared<EDSDKWorkBox>(EDSDKWorkBox{std::move(work)});
    QMetaObject::invokeMethod(
        m_edsdkWorker,
        [this, box, self, resume = std::move(resume)]() mutable {
            // Using this on the SDK thread relies on the destructor: endSDK() waits for all work
            // queued earlier before the object goes away. The answer may arrive later than that,
            // which is why it tests self instead.
            runEDSDKWorkBox(box->work);
            // The answer goes back through the application object, so a task
            // still resumes (and sees the controller gone) after it is deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, resume = std::move(resume)] {
                    if (self) --self->m_pendingEDSDKWork;
                    resume();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void EDSDKCameraController::runEDSDKWorkBox(const std::function<void()>& work) {
    if (work) work();
}

// Generation 0 stands for no session. A hold taken in session 3 fails here once session 4 is open,
// even if both used the same camera. The answer holds for the length of a call only on the SDK
// thread, where sessions are opened and closed.
bool EDSDKCameraController::sessionIsLive(quint64 generation) const {
    return generation != 0 && m_liveGeneration.load() == generation;
}

QCoro::Task<void> EDSDKCameraController::sleep(std::chrono::milliseconds duration,
                                               std::shared_ptr<TaskCancellation> cancel) {
    co_await m_sleeper(duration, std::move(cancel));
}

// Repeats a call while the camera answers busy, and returns any other result at once, success or
// failure. The pause grows by 200 ms a round up to 1000 ms: 200, 400, 600, 800, 1000, 1000. The
// SDK thread is free for other work during the pauses.
QCoro::Task<EdsError> EDSDKCameraController::withEDSDKRetry(int maxAttempts, std::function<EdsError()> call) {
    Q_ASSERT_X(maxAttempts >= 0, "withEDSDKRetry", "a negative number of attempts");
    // Zero attempts make no call and count as success.
    if (maxAttempts <= 0) co_return EdsResult::ok;
    QPointer<EDSDKCameraController> self(this);
    for (int attempt = 0;; ++attempt) {
        // call is not moved from, because the next round needs it again.
        QCoro::Task<EdsError> answer = onEDSDKQueue<EdsError>(call);
        const EdsError result = co_await std::move(answer);
        // After each wait the controller may be gone; then only locals may be touched, and the
        // last result is handed back.
        if (!self || !isBusyResult(result)) co_return result;
        co_await sleep(std::chrono::milliseconds(std::min(200 * (attempt + 1), 1000)));
        if (!self || attempt + 1 >= maxAttempts) co_return result;
    }
}

// The work and the tasks below are named locals, never temporaries of the
// co_await expression (gcc 12 can destroy such a temporary twice).
QCoro::Task<EdsError> EDSDKCameraController::onCamera(CameraHold hold, std::function<EdsError(EdsCameraRef)> call) {
    // The session is tested inside the work, on the SDK thread, not when the call is queued. If a
    // close was queued earlier, it has already run by then, and the call ends with internalError
    // instead of reaching a released camera.
    std::function<EdsError()> work = [this, hold, call = std::move(call)] {
        if (!sessionIsLive(hold.generation)) return EdsResult::internalError;
        return call(hold.camera);
    };
    QCoro::Task<EdsError> answer = onEDSDKQueue<EdsError>(std::move(work));
    co_return co_await std::move(answer);
}

QCoro::Task<EdsError> EDSDKCameraController::onCameraWithRetry(CameraHold hold, int maxAttempts,
                                                                std::function<EdsError(EdsCameraRef)> call) {
    // The test is part of the repeated work, so it is made again at each attempt. A session that
    // closes during a pause yields internalError, which is not a busy result and therefore ends
    // the retries.
    std::function<EdsError()> work = [this, hold, call = std::move(call)] {
        if (!sessionIsLive(hold.generation)) return EdsResult::internalError;
        return call(hold.camera);
    };
    QCoro::Task<EdsError> answer = withEDSDKRetry(maxAttempts, std::move(work));
    co_return co_await std::move(answer);
}

QCoro::Task<EdsError> EDSDKCameraController::setCameraProperty(CameraHold hold, EdsPropertyID property, quint32 value,
                                                               int maxAttempts) {
    // property and value are captured by copy because the call runs later on another thread;
    // &value points at the copy inside the lambda. Every property set this way is sent as the four
    // bytes of a quint32.
    co_return co_await onCameraWithRetry(hold, maxAttempts, [this, property, value](EdsCameraRef camera) {
        return m_sdk->EdsSetPropertyData(camera, property, 0, sizeof value, &value);
    });
}

// --- start-up, discovery and the session ------------------------------------

void EDSDKCameraController::startBrowsing() {
    ++m_startBrowsingCalls;
    // Goes through the queue rather than running directly, so a start that follows a stop waits
    // until the shutdown is complete.
    enqueueBrowsing([this] { return startUp(); });
}

void EDSDKCameraController::stopBrowsing() {
    enqueueBrowsing([this] { return shutDown(); });
}

// Start-up, shutdown, discovery and closing run strictly one after another, so that none of them
// sees a session half opened or half closed by another.
void EDSDKCameraController::enqueueBrowsing(BrowsingStep step, bool isDiscovery) {
    if (isDiscovery) {
        // One discovery waiting is enough: it looks at the camera list when it runs.
        if (m_discoveryQueued) return;
        m_discoveryQueued = true;
        m_browsingQueue.push_back([this, step = std::move(step)] {
            // Cleared when the step begins, not when it ends: a camera that is added while this
            // discovery is already reading the list can still queue another one.
            m_discoveryQueued = false;
            return step();
        });
    } else {
        m_browsingQueue.push_back(std::move(step));
    }
    // A loop that is already running picks the new step up itself; a second loop would let two
    // steps interleave.
    if (!m_browsingRunning) runBrowsingQueue();
}

QCoro::Task<void> EDSDKCameraController::runBrowsingQueue() {
    QPointer<EDSDKCameraController> self(this);
    // Set before the first wait. The task starts running as soon as it is called, so
    // enqueueBrowsing() sees the flag at its next call.
    m_browsingRunning = true;
    while (!m_browsingQueue.empty()) {
        // The step is moved out and popped before it runs, because new steps may be pushed while
        // it waits. The local keeps the callable and its captures alive until its task has ended.
        BrowsingStep step = std::move(m_browsingQueue.front());
        m_browsingQueue.pop_front();
        co_await step();
        // The queue and the flag died with the controller, so neither may be touched.
        if (!self) co_return;
    }
    m_browsingRunning = false;
}

QCoro::Task<void> EDSDKCameraController::startUp() {
    QPointer<EDSDKCameraController> self(this);
    // Read here and passed on as a copy, so the SDK thread does not read a field that the GUI
    // thread writes.
    const bool wasInitialized = m_isSDKInitialized;
    struct InitAnswer {
        EdsError result = EdsResult::ok;
        bool attempted = false;
    };
    const InitAnswer init = co_await onEDSDKQueue<InitAnswer>([this, wasInitialized] {
        // A repeated startBrowsing() does not initialise the SDK twice; attempted stays false and
        // the flag is left as it is.
        if (wasInitialized) return InitAnswer{};
        return InitAnswer{m_sdk->EdsInitializeSDK(), true};
    });
    if (!self) co_return;
    if (init.attempted) {
        m_isSDKInitialized = init.result == EdsResult::ok;
        if (!m_isSDKInitialized) {
            setLastError(QStringLiteral("Couldn't start up EDSDK (error %1)").arg(hexCode(init.result)));
            co_return;
        }
    }
    // Registered before the search, so a camera plugged in around this moment is either in the
    // list already or reported by the handler, which queues another discovery.
    co_await onEDSDKQueue<EdsError>([this] { return m_sdk->EdsSetCameraAddedHandler(&edsCameraAddedTrampoline, this); });
    // A session that is already held is kept, and no second camera is searched for.
    if (!self || m_camera) co_return;
    co_await discoverAndOpenFirstCamera();
}

QCoro::Task<void> EDSDKCameraController::discoverAndOpenFirstCamera() {
    QPointer<EDSDKCameraController> self(this);
    // Takes the entry at index 0 and ignores the others. Any failing call counts as no camera
    // found and leaves lastError alone.
    const EdsCameraRef found = co_await onEDSDKQueue<EdsCameraRef>([this]() -> EdsCameraRef {
        EdsCameraListRef list = nullptr;
        EdsCameraRef camera = nullptr;
        if (m_sdk->EdsGetCameraList(&list) == EdsResult::ok && list) {
            quint32 count = 0;
            EdsBaseRef first = nullptr;
            if (m_sdk->EdsGetChildCount(list, &count) == EdsResult::ok && count > 0 &&
                m_sdk->EdsGetChildAtIndex(list, 0, &first) == EdsResult::ok)
                camera = first;
        }
        // Only the list is released. The camera reference passes to openSession(), and
        // closeSession() gives it back.
        if (list) m_sdk->EdsRelease(list);
        return camera;
    });
    if (!self || !found) co_return;
    co_await openSession(found);
}

QCoro::Task<void> EDSDKCameraController::openSession(EdsCameraRef camera) {
    QPointer<EDSDKCameraController> self(this);
    // Set before the first wait, so camera-added events that arrive while the session is opening
    // are dropped.
    m_camera = camera;
    // Each attempt to open gets a new number, so holds from an earlier session can't match this
    // one.
    m_cameraGeneration = ++m_lastGeneration;
    const quint64 generation = m_cameraGeneration;
    struct OpenAnswer {
        EdsError result = EdsResult::ok;
        std::optional<QString> name;
        std::optional<QString> port;
    };
    const OpenAnswer answer = co_await onEDSDKQueue<OpenAnswer>([this, camera, generation] {
        // Marked live and given its handlers before the session opens, so events raised by the
        // opening itself are not missed.
        m_liveGeneration = generation;
        m_sdk->EdsSetObjectEventHandler(camera, EdsEvent::objectAll, &edsObjectEventTrampoline, this);
        m_sdk->EdsSetPropertyEventHandler(camera, EdsEvent::propertyAll, &edsPropertyEventTrampoline, this);
        m_sdk->EdsSetCameraStateEventHandler(camera, EdsEvent::stateAll, &edsStateEventTrampoline, this);
        const EdsError result = m_sdk->EdsOpenSession(camera);
        if (result != EdsResult::ok) return OpenAnswer{result, std::nullopt, std::nullopt};
        // Directs captures to the computer instead of the camera's card. The results of this call
        // and the next are not looked at: the session counts as open once EdsOpenSession answers
        // ok.
        const quint32 host = EdsSaveTo::host;
        m_sdk->EdsSetPropertyData(camera, EdsProperty::saveTo, 0, sizeof host, &host);
        m_sdk->EdsSetCapacity(camera, EdsCapacity{0x7FFFFFFF, 0x1000, 1});
        EdsDeviceInfo info;
        std::memset(&info, 0, sizeof info);
        std::optional<QString> name;
        std::optional<QString> port;
        // Without device information the session still opens, with name and port absent. strnlen
        // bounds the port text in case its field holds no NUL.
        if (m_sdk->EdsGetDeviceInfo(camera, &info) == EdsResult::ok) {
            name = deviceDescriptionText(info);
            port = QString::fromLatin1(info.szPortName, qsizetype(strnlen(info.szPortName, sizeof info.szPortName)));
        }
        return OpenAnswer{EdsResult::ok, name, port};
    });
    if (!self) co_return;
    if (answer.result != EdsResult::ok) {
        setLastError(QStringLiteral("Couldn't open a session with the camera (error %1)").arg(hexCode(answer.result)));
        // Cleared before the clean-up is awaited, so the GUI thread already treats the session as
        // gone while the SDK thread takes back the handlers and releases the camera.
        m_camera = nullptr;
        m_cameraGeneration = 0;
        co_await onEDSDKQueue<int>([this, camera, generation] {
            if (m_liveGeneration.load() == generation) m_liveGeneration = 0;
            m_sdk->EdsSetObjectEventHandler(camera, EdsEvent::objectAll, nullptr, nullptr);
            m_sdk->EdsSetPropertyEventHandler(camera, EdsEvent::propertyAll, nullptr, nullptr);
            m_sdk->EdsSetCameraStateEventHandler(camera, EdsEvent::stateAll, nullptr, nullptr);
            m_sdk->EdsRelease(camera);
            return 0;
        });
        if (!self) co_return;
        setIsReadyForCapture(false);
        co_return;
    }
    // The name is published before readiness, so whoever reacts to isReadyForCaptureChanged can
    // already read it.
    setConnectedCamera(answer.name, answer.port);
    setIsReadyForCapture(true);
    // Put off to the next turn of the event loop, so opening does not wait for the exposure codes.
    // With this as context, the call is dropped if the controller is deleted first.
    QTimer::singleShot(0, this, [this] { refreshCameraSettingsAsync(); });
}

// Ends the session for both stopBrowsing() and a camera that goes away. It also works without a
// camera; then it only resets the published state and answers whoever is waiting.
QCoro::Task<void> EDSDKCameraController::closeSession() {
    QPointer<EDSDKCameraController> self(this);
    if (m_liveViewTask) {
        m_liveViewTask->cancel();
        m_liveViewTask.reset();
    }
    setIsLiveViewActive(false);
    if (m_camera) {
        const EdsCameraRef camera = m_camera;
        co_await onEDSDKQueue<int>([this, camera] {
            // From here on no work of this session reaches the SDK.
            m_liveGeneration = 0;
            m_sdk->EdsCloseSession(camera);
            m_sdk->EdsRelease(camera);
            return 0;
        });
        if (!self) co_return;
    }
    // m_camera stays set until the SDK has finished closing. Work queued with its hold in the
    // meantime runs after the close and gets internalError.
    m_camera = nullptr;
    m_cameraGeneration = 0;
    // The published state changes before the completions below run, so a callback that looks at
    // the controller finds the session already ended.
    setIsReadyForCapture(false);
    setConnectedCamera(std::nullopt, std::nullopt);
    setIsRecordingMovie(false);
    // Nothing of this session can arrive any more: whoever waits for a photo
    // or a movie is told now.
    if (m_captureCompletion || m_captureTimeoutTask) resolveCapture(std::nullopt, std::nullopt);
    // Dropped without being called: a recording whose start was not reported by now never reports
    // one.
    m_didStartRecordingCallback = nullptr;
    // The member is emptied before the call, so the completion runs at most once, and a new one
    // that it may set is not overwritten afterwards.
    if (MovieCompletion completion = std::exchange(m_recordingCompletion, nullptr)) completion(std::nullopt);
}

// The session must close before the SDK is terminated, because closing needs the SDK.
QCoro::Task<void> EDSDKCameraController::shutDown() {
    QPointer<EDSDKCameraController> self(this);
    co_await closeSession();
    if (!self || !m_isSDKInitialized) co_return;
    co_await onEDSDKQueue<EdsError>([this] { return m_sdk->EdsTerminateSDK(); });
    if (!self) co_return;
    // A startUp() waiting in the queue reads this flag only after this step, so it initialises the
    // SDK afresh.
    m_isSDKInitialized = false;
}

// --- the camera's events ------------------------------------------------------

EdsError EDSDKCameraController::edsCameraAddedTrampoline(void* context) {
    // context is the controller given at registration. The event is only posted here and handled
    // on the GUI thread; the queued call is dropped if the controller is destroyed first.
    auto* controller = static_cast<EDSDKCameraController*>(context);
    if (!controller) return EdsResult::ok;
    QMetaObject::invokeMethod(
        controller,
        [controller] {
            // Tested inside the posted call because m_camera belongs to the GUI thread.
            if (!controller->m_camera) controller->handleCameraAdded();
        },
        Qt::QueuedConnection);
    return EdsResult::ok;
}

// The item arrives with a reference that has to be given up: it is either passed on with the event
// or released here.
EdsError EDSDKCameraController::edsObjectEventTrampoline(EdsObjectEvent event, EdsBaseRef item, void* context) {
    if (!item) return EdsResult::ok;
    auto* controller = static_cast<EDSDKCameraController*>(context);
    if (!controller) {
        // Without a controller there is no SDK object to release through, so the item is released
        // directly.
        item->release();
        return EdsResult::ok;
    }
    // These two events announce a file to fetch. The item stays unreleased because the handler
    // uses it later, on the GUI thread.
    if (event == EdsEvent::dirItemRequestTransfer || event == EdsEvent::dirItemCreated) {
        QMetaObject::invokeMethod(
            controller, [controller, event, item] { controller->handleObjectEvent(event, item); },
            Qt::QueuedConnection);
    } else {
        controller->m_sdk->EdsRelease(item);
    }
    return EdsResult::ok;
}

EdsError EDSDKCameraController::edsPropertyEventTrampoline(EdsPropertyEvent, EdsPropertyID property, quint32,
                                                           void* context) {
    auto* controller = static_cast<EDSDKCameraController*>(context);
    if (!controller) return EdsResult::ok;
    QMetaObject::invokeMethod(
        controller, [controller, property] { controller->handlePropertyEvent(property); }, Qt::QueuedConnection);
    return EdsResult::ok;
}

EdsError EDSDKCameraController::edsStateEventTrampoline(EdsStateEvent event, quint32 parameter, void* context) {
    auto* controller = static_cast<EDSDKCameraController*>(context);
    if (!controller) return EdsResult::ok;
    QMetaObject::invokeMethod(
        controller, [controller, event, parameter] { controller->handleStateEvent(event, parameter); },
        Qt::QueuedConnection);
    return EdsResult::ok;
}

void EDSDKCameraController::handleCameraAdded() {
    enqueueBrowsing(
        [this]() -> QCoro::Task<void> {
            // Tested again when the step runs, since steps ahead of it may have opened a session
            // or shut the SDK down. The inner lambda supplies a task that is already finished; it
            // captures nothing, as the lambda itself is gone after the call.
            if (m_camera || !m_isSDKInitialized) return []() -> QCoro::Task<void> { co_return; }();
            return discoverAndOpenFirstCamera();
        },
        true);
}

// Both kinds of file event are treated alike, so the event code is not needed.
void EDSDKCameraController::handleObjectEvent(EdsObjectEvent, EdsDirectoryItemRef item) { downloadDirectoryItem(item); }

void EDSDKCameraController::handlePropertyEvent(EdsPropertyID property) {
    // Changes to other properties are ignored, as are events delivered after the session has
    // ended.
    if (!m_camera || !isExposureProperty(property)) return;
    QTimer::singleShot(0, this, [this] { refreshCameraSettingsAsync(); });
}

void EDSDKCameraController::handleStateEvent(EdsStateEvent event, quint32) {
    if (event != EdsEvent::shutdown) return;
    // Queued so that it can't overlap a start or a stop. The SDK stays initialised and its
    // camera-added handler registered, so a camera that returns is found without another
    // startBrowsing().
    enqueueBrowsing([this] { return closeSession(); });
}

// --- published state ----------------------------------------------------------

void EDSDKCameraController::clearLastError() {
    if (!m_lastError) return;
    m_lastError.reset();
    Q_EMIT lastErrorChanged();
}

// Signals even when the sentence is the same as before, so a repeated failure is announced again.
void EDSDKCameraController::setLastError(const QString& sentence) {
    m_lastError = sentence;
    Q_EMIT lastErrorChanged();
}

void EDSDKCameraController::setIsReadyForCapture(bool ready) {
    if (m_isReadyForCapture == ready) return;
    m_isReadyForCapture = ready;
    Q_EMIT isReadyForCaptureChanged();
}

void EDSDKCameraController::setConnectedCamera(std::optional<QString> name, std::optional<QString> port) {
    // The port has no signal of its own: a change of port alone is also announced as
    // connectedCameraNameChanged.
    if (m_connectedCameraName == name && m_connectedCameraPort == port) return;
    m_connectedCameraName = std::move(name);
    m_connectedCameraPort = std::move(port);
    Q_EMIT connectedCameraNameChanged();
}

// With a camera connected, its port decides: one starting with "ptpip:", in any letter case, means
// PTP/IP, and anything else, even an absent port, means USB. Without one, the answer names the
// ways a camera could connect, PTP/IP only if addresses are configured.
QString EDSDKCameraController::connectionName() const {
    if (m_connectedCameraName || m_connectedCameraPort) {
        const bool onTheNetwork =
            m_connectedCameraPort && m_connectedCameraPort->startsWith(QLatin1String("ptpip:"), Qt::CaseInsensitive);
        return onTheNetwork ? QStringLiteral("PTP/IP") : QStringLiteral("USB");
    }
    return VendorSdkGPhoto::addressesFrom(*m_defaults).isEmpty() ? QStringLiteral("USB") : QStringLiteral("USB or PTP/IP");
}

void EDSDKCameraController::setIsRecordingMovie(bool recording) {
    if (m_isRecordingMovie == recording) return;
    m_isRecordingMovie = recording;
    Q_EMIT isRecordingMovieChanged();
}

// With 90 in force, a request for 45 keeps 90. The signal is sent even then, so listeners read the
// kept value again.
void EDSDKCameraController::setRotationDegrees(int degrees) {
    // A refused value never shows: the previous one stays, and is written
    // back to the defaults like any accepted one.
    const int value = isAllowedRotation(degrees) ? degrees : m_rotationDegrees;
    m_rotationDegrees = value;
    m_defaults->setValue(rotationKey, value);
    Q_EMIT rotationDegreesChanged();
}

QString EDSDKCameraController::downloadFolder() const {
    // Made on first use, owner-only, and removed with the controller.
    if (!m_downloads)
        m_downloads = std::make_unique<QTemporaryDir>(AppPaths::temporary() + QStringLiteral("/vorquillane-dslr-XXXXXX"));
    // An empty result means that the folder could not be made. It is not tried again, because
    // m_downloads stays set after a failure.
    return m_downloads->isValid() ? m_downloads->path() : QString();
}
