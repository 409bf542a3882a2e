#include "VorquillaneApp.h"

#include "Booth/EDSDKCameraController.h"
#include "Core/DebugLog.h"
#include "Core/StartupTrace.h"
#include "Core/UserDefaults.h"
#include "Guest/PointerHider.h"
#include "Guest/TouchKeyboardPanel.h"
#include "Media/BoothSettingsWorkers.h"
#include "Model/BoothSettings.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/SleepInhibitor.h"
#include "Service/AuthService.h"
#include "Service/ContentStore.h"
#include "Service/EventStore.h"
#include "Service/OfflineAssets.h"
#include "Service/PushAlerts.h"
#include "Service/ServiceTrust.h"
#include "Service/SharedURLCache.h"
#include "UI/Font.h"
#include "UI/QmlModulePreloader.h"
#include "UI/SlicedIncubationController.h"
#include "UI/SymbolImageProvider.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

const QString hidePointerKey = QStringLiteral("hidePointerInEvent");
const QString touchKeyboardKey = QStringLiteral("touchKeyboard");
const QString stayAwakeReason = QStringLiteral("Booth kiosk must stay awake between guests");

}  // namespace

VorquillaneApp::VorquillaneApp(AuthService* auth, QObject* parent)
    : QObject(parent),
      m_auth(auth ? auth : &AuthService::shared()),
      m_eventStore(new EventStore(this)) {
    // Start-up, in order: state objects above; the workers behind a live
    // settings refresh; the shared URL cache. The offline media layer (which
    // starts the network status monitor) waits for the window's first frame
    // when there is a window (createWindow), and starts at once otherwise.
    installBoothSettingsWorkers();
    SharedURLCache::install();

    connect(m_auth, &AuthService::isSignedInChanged, this, &VorquillaneApp::signedInChanged);
    // The sync dropped the token the service refused: the device is signed out.
    connect(m_eventStore, &EventStore::signedOutByService, m_auth, &AuthService::handleUnauthorized);
    QTimer::singleShot(0, this, [this] {
        if (!m_awaitingFirstFrame) OfflineAssets::install();
    });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == hidePointerKey) {
            emit hidePointerChanged();
            PointerHider::shared().update(m_launchedEvent.has_value(), hidePointer());
        } else if (key == touchKeyboardKey) {
            emit touchKeyboardChanged();
        }
    });
    StartupTrace::mark("application state");
}

VorquillaneApp::~VorquillaneApp() { contentHidden(); }

int VorquillaneApp::run(QGuiApplication& application) {
    ServiceTrust::install();
    StartupTrace::mark("service trust");
    // The typefaces are registered before the first window draws text.
    for (const QString& face : Font::registerApplicationFaces())
        DebugLog::log(QStringLiteral("DEBUG: typeface %1 could not be registered").arg(face));
    StartupTrace::mark("typefaces");
    VorquillaneApp app;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, &VorquillaneApp::applicationWillTerminate);
    QQmlApplicationEngine engine;
    if (!app.createWindow(engine)) return 1;
    return application.exec();
}

QQuickWindow* VorquillaneApp::createWindow(QQmlApplicationEngine& engine) {
    // QML loads remote media through the offline-aware access manager.
    OfflineAssets::installOn(engine);
    SymbolImageProvider::installOn(engine);
    // Delegates and asynchronous parts are made in short slices between
    // frames; installed before the window loads, which would install its own.
    SlicedIncubationController::installOn(engine);
    // The touch keyboard's panel is built from the window's engine.
    TouchKeyboardPanel::shared().setEngine(&engine);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(this)}});
    StartupTrace::mark("engine set up");
    // The window's first imports load their modules' plugin libraries on the
    // engine's loader thread, which first sets up the engine and registers
    // Qt Quick's types: a worker loads them meanwhile, so the loader thread
    // finds them in the process. The first picture shown loads every image
    // format plugin, and the first text reads the system's font
    // configuration. Workers do both while the window's QML compiles on the
    // loader thread (the GUI thread only waits for it then), so neither the
    // splash's badge nor the menu titles that follow it wait for them; the
    // image formats after the plugins, which the loader thread needs first.
    // The font database locks itself: text laid out before the worker is
    // done waits for it.
    QThreadPool::globalInstance()->start([importPaths = engine.importPathList()] {
        QmlModulePreloader::load(QmlModulePreloader::pluginFiles(QmlModulePreloader::firstFrameModules(), importPaths));
        QImageReader::supportedImageFormats();
    });
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        // The menu titles' font: its fallback families are asked of the
        // system's configuration once and kept by the database for every
        // thread (the font files themselves are opened per thread).
        QFontMetricsF(QGuiApplication::font()).height();
    });
    m_awaitingFirstFrame = true;
    engine.load(QUrl(QStringLiteral("qrc:/Vorquillane/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        m_awaitingFirstFrame = false;
        return nullptr;
    }
    StartupTrace::mark("window loaded");
    // The render thread may present the frame: the work it lets start runs here.
    QPointer<QQmlApplicationEngine> enginePointer(&engine);
    connect(
        window, &QQuickWindow::frameSwapped, this, [this, enginePointer] { firstFrameShown(enginePointer); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return window;
}

void VorquillaneApp::firstFrameShown(QQmlApplicationEngine* engine) {
    StartupTrace::mark("first frame");
    // One more turn of the event loop: whatever else waited for this frame
    // goes first, the start-up work after it.
    QPointer<QQmlApplicationEngine> enginePointer(engine);
    QTimer::singleShot(0, this, [this, enginePointer] { startBehindFirstFrame(enginePointer); });
}

void VorquillaneApp::startBehindFirstFrame(QQmlApplicationEngine* engine) {
    if (!m_awaitingFirstFrame) return;
    m_awaitingFirstFrame = false;
    emit hasShownFirstFrameChanged();
    OfflineAssets::install();
    if (m_contentServicesWaiting) {
        m_contentServicesWaiting = false;
        startContentServices();
    }
    StartupTrace::mark("background services started");
    // The screen after the splash compiles now, on the engine's loader
    // thread, so that the splash hands over without a pause. Choosing it
    // reads the sign-in from the keychain, the first time anything does.
    if (engine && m_isShowingSplash) {
        const QUrl next = sourceFor(rootScreenFor(false, m_launchedEvent.has_value(), m_auth->isSignedIn()));
        m_nextScreen = new QQmlComponent(engine, next, QQmlComponent::Asynchronous, this);
        const auto compiled = [] {
            StartupTrace::mark("next screen compiled");
            StartupTrace::report();
        };
        // A file the engine holds already is ready at once.
        if (!m_nextScreen->isLoading()) {
            compiled();
        } else {
            connect(m_nextScreen, &QQmlComponent::statusChanged, this, [compiled](QQmlComponent::Status status) {
                if (status != QQmlComponent::Loading) compiled();
            });
        }
    } else {
        StartupTrace::report();
    }
}

VorquillaneApp::RootScreen VorquillaneApp::rootScreenFor(bool isShowingSplash, bool eventLaunched, bool isSignedIn) {
    if (isShowingSplash) return RootScreen::Splash;
    if (eventLaunched) return RootScreen::Booth;
    if (isSignedIn) return RootScreen::Shell;
    return RootScreen::SignIn;
}

VorquillaneApp::RootScreen VorquillaneApp::rootScreen() const {
    // The sign-in (a keychain read) is not asked for while the splash shows.
    if (m_isShowingSplash) return RootScreen::Splash;
    return rootScreenFor(false, m_launchedEvent.has_value(), m_auth->isSignedIn());
}

QUrl VorquillaneApp::sourceFor(RootScreen screen) {
    switch (screen) {
    case RootScreen::Splash: return QUrl(QStringLiteral("qrc:/Vorquillane/RootSplash.qml"));
    case RootScreen::Booth: return QUrl(QStringLiteral("qrc:/Vorquillane/RootBooth.qml"));
    case RootScreen::Shell: return QUrl(QStringLiteral("qrc:/Vorquillane/RootShell.qml"));
    case RootScreen::SignIn: break;
    }
    return QUrl(QStringLiteral("qrc:/Vorquillane/RootSignIn.qml"));
}

bool VorquillaneApp::hidePointer() const { return UserDefaults::standard().boolean(hidePointerKey, false); }

void VorquillaneApp::setHidePointer(bool on) { UserDefaults::standard().setValue(hidePointerKey, on); }

bool VorquillaneApp::touchKeyboard() const { return UserDefaults::standard().boolean(touchKeyboardKey, true); }

void VorquillaneApp::setTouchKeyboard(bool on) { UserDefaults::standard().setValue(touchKeyboardKey, on); }

unsigned VorquillaneApp::presentationOptions() const {
    return m_auth->currentLiveEventID().has_value() ? 0u : presentAsBannerSoundBadge;
}

void VorquillaneApp::onFinished() {
    if (!m_isShowingSplash) return;
    m_isShowingSplash = false;
    emit rootScreenChanged();
    // The next screen is shown (from the engine's cache when it was ready).
    delete m_nextScreen.data();
}

void VorquillaneApp::onLaunch(const BoothEvent& event) {
    m_lastExitedEvent.reset();
    setLaunchedEvent(event);
}

void VorquillaneApp::onExit(bool ending) {
    if (!m_launchedEvent) return;
    const BoothEvent exited = *m_launchedEvent;
    m_lastExitedEvent = exited;
    setLaunchedEvent(std::nullopt);
    m_auth->setCurrentLiveEventID(std::nullopt);
    if (exited.serverID) {
        // Nothing waits for the end of the live session; the store ignores its failure.
        [](QPointer<EventStore> store, QString serverID, bool ending) -> QCoro::Task<void> {
            if (store) co_await store->endLiveSession(serverID, ending);
        }(m_eventStore, *exited.serverID, ending);
    }
}

void VorquillaneApp::onSignedIn() {
    [](QPointer<EventStore> store) -> QCoro::Task<void> {
        if (store) co_await store->syncFromServer();
    }(m_eventStore);
}

void VorquillaneApp::setLaunchedEvent(std::optional<BoothEvent> event) {
    const bool wasLaunched = m_launchedEvent.has_value();
    m_launchedEvent = std::move(event);
    // The live settings are built at launch from the stored event and never stored.
    m_boothSettings = m_launchedEvent ? std::make_unique<BoothSettings>(*m_launchedEvent) : nullptr;
    emit rootScreenChanged();
    if (wasLaunched != m_launchedEvent.has_value())
        PointerHider::shared().update(m_launchedEvent.has_value(), hidePointer());
    // While an event is live, incoming notifications are not shown.
    DesktopNotifications::shared().setEventLaunched(m_launchedEvent.has_value());
}

void VorquillaneApp::signedInChanged() {
    emit rootScreenChanged();
    if (m_auth->isSignedIn()) PushAlerts::shared().refresh();
}

void VorquillaneApp::contentShown() {
    TouchKeyboardPanel::shared().start();
    if (m_awaitingFirstFrame) {
        m_contentServicesWaiting = true;
        return;
    }
    startContentServices();
}

void VorquillaneApp::startContentServices() {
    if (!m_sleepPreventionActivity) {
        m_sleepPreventionActivity = std::make_unique<SleepInhibitor>();
        m_sleepPreventionActivity->begin(QStringLiteral("Vorquillane"), stayAwakeReason);
    }
    EDSDKCameraController::shared().startBrowsing();
    if (!m_heartbeat) {
        // The heartbeat lives as long as the root content: it ends with this token.
        m_heartbeat = new QObject(this);
        m_auth->runHeartbeatLoop(m_heartbeat);
    }
    if (m_auth->isSignedIn()) PushAlerts::shared().refresh();
}

void VorquillaneApp::contentHidden() {
    m_contentServicesWaiting = false;
    delete m_heartbeat.data();
}

void VorquillaneApp::applicationWillTerminate() { EDSDKCameraController::shared().stopBrowsing(); }

ContentStore* VorquillaneApp::contentStore() const { return &ContentStore::shared(); }
