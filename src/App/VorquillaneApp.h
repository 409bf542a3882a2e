#pragma once

#include "Core/UuidText.h"
#include "Model/BoothEvent.h"
#include "Operator/ShellHost.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthService;
class BoothSettings;
class ContentStore;
class EventStore;
class QGuiApplication;
class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;
class SleepInhibitor;

// The application object: makes the process-wide state every screen relies
// on, opens the one window, starts the device's background services and
// chooses what the window shows (splash, booth, shell or sign-in). It owns the
// hand-overs between them: launching an event, leaving the booth, signing in.
class VorquillaneApp : public QObject, public ShellHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application object is made by main().")
    Q_MOC_INCLUDE("Model/BoothSettings.h")
    Q_MOC_INCLUDE("Service/AuthService.h")
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(RootScreen rootScreen READ rootScreen NOTIFY rootScreenChanged)
    Q_PROPERTY(bool isShowingSplash READ isShowingSplash NOTIFY rootScreenChanged)
    // What waits for the window's first frame (the menu bar) comes once this holds.
    Q_PROPERTY(bool hasShownFirstFrame READ hasShownFirstFrame NOTIFY hasShownFirstFrameChanged)
    // The file of the screen the window shows: each screen is compiled when
    // it is first shown (or prepared behind the first frame), not with the
    // window.
    Q_PROPERTY(QUrl rootScreenSource READ rootScreenSource NOTIFY rootScreenChanged)
    Q_PROPERTY(bool hidePointer READ hidePointer WRITE setHidePointer NOTIFY hidePointerChanged)
    Q_PROPERTY(bool touchKeyboard READ touchKeyboard WRITE setTouchKeyboard NOTIFY touchKeyboardChanged)
    Q_PROPERTY(BoothSettings* boothSettings READ boothSettings NOTIFY rootScreenChanged)
    Q_PROPERTY(EventStore* eventStore READ eventStore CONSTANT)
    Q_PROPERTY(AuthService* authService READ authService CONSTANT)
    // The content library's one store, for the content hub.
    Q_PROPERTY(ContentStore* contentStore READ contentStore CONSTANT)
    // The id of the event whose booth was last left ("" when none): the
    // shell opens its dashboard again.
    Q_PROPERTY(QString lastExitedEventId READ lastExitedEventId NOTIFY rootScreenChanged)

public:
    enum class RootScreen { Splash, Booth, Shell, SignIn };
    Q_ENUM(RootScreen)

    // Notification presentation options: banner, sound and badge.
    static constexpr unsigned presentAsBannerSoundBadge = 0x13;

    // `auth` defaults to AuthService::shared(); the store is made here, once.
    explicit VorquillaneApp(AuthService* auth = nullptr, QObject* parent = nullptr);
    ~VorquillaneApp() override;

    // Runs the application: window, event loop.
    static int run(QGuiApplication& application);
    // Loads the main window into `engine` and returns it (null on failure).
    // The window's first frame waits only for the splash: the device's
    // background work (network status, camera discovery, the heartbeat, the
    // stay-awake lock) and the compiling of the screen after the splash start
    // once that frame is on screen.
    QQuickWindow* createWindow(QQmlApplicationEngine& engine);

    // The first match of: splash, a launched event's booth, the shell while
    // signed in, else sign-in.
    static RootScreen rootScreenFor(bool isShowingSplash, bool eventLaunched, bool isSignedIn);
    RootScreen rootScreen() const;
    // The file that holds `screen`'s view.
    static QUrl sourceFor(RootScreen screen);
    QUrl rootScreenSource() const { return sourceFor(rootScreen()); }
    // Whether the window's first frame has been shown (true without a window).
    bool hasShownFirstFrame() const { return !m_awaitingFirstFrame; }

    bool isShowingSplash() const { return m_isShowingSplash; }
    bool hidePointer() const;
    void setHidePointer(bool on);
    bool touchKeyboard() const;
    void setTouchKeyboard(bool on);
    BoothSettings* boothSettings() const { return m_boothSettings.get(); }
    EventStore* eventStore() const override { return m_eventStore; }
    ContentStore* contentStore() const;
    AuthService* authService() const override { return m_auth; }
    const std::optional<BoothEvent>& launchedEvent() const { return m_launchedEvent; }
    const std::optional<BoothEvent>& lastExitedEvent() const { return m_lastExitedEvent; }
    QString lastExitedEventId() const { return m_lastExitedEvent ? uuidText(m_lastExitedEvent->id) : QString(); }
    SleepInhibitor* sleepPreventionActivity() const { return m_sleepPreventionActivity.get(); }

    // What a notification arriving now shows: nothing while an event is live.
    unsigned presentationOptions() const;

    // The hand-overs.
    Q_INVOKABLE void onFinished();                 // the splash is done
    void onLaunch(const BoothEvent& event) override;  // the shell launches an event
    Q_INVOKABLE void onExit(bool ending);          // the booth is left
    Q_INVOKABLE void onSignedIn();                 // sign-in succeeded

    // The root content appeared: stay-awake, DSLR discovery, touch keyboard,
    // and the heartbeat for as long as the content lives. While the window's
    // first frame is still to come, all but the touch keyboard wait for it.
    Q_INVOKABLE void contentShown();
    // The root content went away: the heartbeat stops.
    Q_INVOKABLE void contentHidden();

    // Quit: starts closing the DSLR session and returns without waiting.
    void applicationWillTerminate();

signals:
    void rootScreenChanged();
    void hasShownFirstFrameChanged();
    void hidePointerChanged();
    void touchKeyboardChanged();

private:
    void setLaunchedEvent(std::optional<BoothEvent> event);
    void signedInChanged();
    void startContentServices();
    void firstFrameShown(QQmlApplicationEngine* engine);
    void startBehindFirstFrame(QQmlApplicationEngine* engine);

    AuthService* m_auth;
    EventStore* m_eventStore;
    std::optional<BoothEvent> m_launchedEvent;
    std::optional<BoothEvent> m_lastExitedEvent;
    std::unique_ptr<BoothSettings> m_boothSettings;
    bool m_isShowingSplash = true;
    std::unique_ptr<SleepInhibitor> m_sleepPreventionActivity;
    QPointer<QObject> m_heartbeat;   // the heartbeat runs while this exists
    bool m_awaitingFirstFrame = false;
    bool m_contentServicesWaiting = false;   // contentShown() came before the first frame
    QPointer<QQmlComponent> m_nextScreen;   // the screen after the splash, compiling behind it
};
