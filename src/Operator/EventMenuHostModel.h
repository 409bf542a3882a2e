#pragma once

#include "Model/BoothEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppShellModel;
class EventMenuViewModel;
class EventStore;
class LaunchEventFlowViewModel;
class WelcomeScreenEditorModel;
Q_MOC_INCLUDE("Guest/WelcomeScreenEditorModel.h")
Q_MOC_INCLUDE("Operator/EventMenuViewModel.h")
Q_MOC_INCLUDE("Operator/LaunchEventFlowViewModel.h")
Q_MOC_INCLUDE("Operator/AppShellModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The window's event menu for one stored event, laid over the shell: the
// menu, then the screen of the chosen category over it until that screen's
// done, and the launch flow over both.
//
// `screen` names what shows: "menu", "welcomeScreen" (the welcome screen
// editor), "captureMode" (capture settings), "printSetup" (print settings),
// "sharingSettings" (sharing settings) or "placeholder" (every other
// category, with `section`). The view builds the menu again when a screen
// closes, so it shows the record as stored then.
//
// "Launch Event" in the menu or the welcome editor opens the launch flow;
// its start hides the flow and hands the stored record to the shell's start
// (live session, then the booth) and to `launchRequested`. An id the store
// no longer holds launches nothing. GUI thread.
class EventMenuHostModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString eventID READ eventID WRITE setEventID NOTIFY eventIDChanged)
    Q_PROPERTY(AppShellModel* shellModel READ shellModel WRITE setShellModel NOTIFY shellModelChanged)
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(int section READ section NOTIFY screenChanged)
    Q_PROPERTY(WelcomeScreenEditorModel* welcomeEditor READ welcomeEditor NOTIFY screenChanged)
    // The menu's model while the menu shows, made afresh each time.
    Q_PROPERTY(EventMenuViewModel* menu READ menu NOTIFY screenChanged)
    // The file of the screen that shows and the properties it is made with.
    Q_PROPERTY(QUrl screenSource READ screenSource NOTIFY screenChanged)
    Q_PROPERTY(QVariantMap screenProperties READ screenProperties NOTIFY screenChanged)
    Q_PROPERTY(bool isShowingLaunchFlow READ isShowingLaunchFlow NOTIFY isShowingLaunchFlowChanged)
    Q_PROPERTY(LaunchEventFlowViewModel* launchFlow READ launchFlow NOTIFY isShowingLaunchFlowChanged)
public:
    explicit EventMenuHostModel(QObject* parent = nullptr);
    ~EventMenuHostModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    QString eventID() const { return m_eventID; }
    void setEventID(const QString& id);
    AppShellModel* shellModel() const;
    void setShellModel(AppShellModel* model);

    QString screen() const { return m_screen; }
    int section() const { return m_section; }
    WelcomeScreenEditorModel* welcomeEditor() const { return m_welcomeEditor; }
    EventMenuViewModel* menu() const { return m_menu; }
    LaunchEventFlowViewModel* launchFlow() const { return m_launchFlow; }
    // Builds the menu again from the record as stored now (when the host opens).
    Q_INVOKABLE void showMenu() { setScreen(QStringLiteral("menu"), -1); }
    // The host opening (the menu, built afresh) or closing (the launch flow goes).
    Q_INVOKABLE void setHostOpen(bool open) {
        if (open) showMenu();
        else closeLaunchFlow();
    }
    QUrl screenSource() const;
    QVariantMap screenProperties() const;
    // The screen a category's choice shows.
    static QString screenFor(int section);

    Q_INVOKABLE void selectCategory(int section);
    Q_INVOKABLE void closeScreen();

    bool isShowingLaunchFlow() const { return m_isShowingLaunchFlow; }
    Q_INVOKABLE void launch();
    Q_INVOKABLE void closeLaunchFlow() { setIsShowingLaunchFlow(false); }
    Q_INVOKABLE void startFromLaunchFlow();
    Q_INVOKABLE void close() { Q_EMIT dismissRequested(); }

Q_SIGNALS:
    void storeChanged();
    void eventIDChanged();
    void shellModelChanged();
    void screenChanged();
    void isShowingLaunchFlowChanged();
    void launchRequested(const BoothEvent& event);
    void dismissRequested();

private:
    void setScreen(const QString& screen, int section);
    void setIsShowingLaunchFlow(bool shown);
    std::optional<BoothEvent> stored() const;

    QPointer<EventStore> m_store;
    QString m_eventID;
    QPointer<AppShellModel> m_shellModel;
    QString m_screen = QStringLiteral("menu");
    int m_section = -1;
    WelcomeScreenEditorModel* m_welcomeEditor = nullptr;
    EventMenuViewModel* m_menu = nullptr;
    LaunchEventFlowViewModel* m_launchFlow = nullptr;
    bool m_isShowingLaunchFlow = false;
};
