#include "AppShellModel.h"

#include "App/BoothEvent.h"
#include "App/DebugLog.h"
#include "App/VorquillaneApp.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"

#include <QCoro/QCoroTask>

void AppShellModel::setApp(VorquillaneApp* app) {
    m_app = app;
    emit appChanged();
}

void AppShellModel::shown() {
    if (!m_app || !m_app->eventStore()) return;
    [](QPointer<EventStore> store) -> QCoro::Task<void> {
        store->startAutoSync();
        co_await store->syncFromServer();
        if (!store) co_return;
        co_await UploadQueue::shared().processQueue();
    }(m_app->eventStore());
}

void AppShellModel::launch(int index) {
    if (!m_app || !m_app->eventStore()) return;
    const QList<BoothEvent> events = m_app->eventStore()->events();
    if (index < 0 || index >= events.size()) return;
    startLiveSessionThenLaunch(events.at(index));
}

void AppShellModel::startLiveSessionThenLaunch(const BoothEvent& event) {
    [](QPointer<VorquillaneApp> app, BoothEvent event) -> QCoro::Task<void> {
        if (!app) co_return;
        if (event.serverID) {
            try {
                co_await app->eventStore()->startLiveSession(*event.serverID);
            } catch (const APIError& error) {
                // A failed start never stops a launch.
                DebugLog::log(QStringLiteral("DEBUG: start-session failed: ") + error.message());
            }
            if (!app) co_return;
            app->authService()->setCurrentLiveEventID(*event.serverID);
        }
        app->onLaunch(event);
    }(m_app, event);
}
