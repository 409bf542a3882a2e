#include "AppShellModel.h"

#include "Core/DebugLog.h"
#include "Model/BoothEvent.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "Service/UploadQueue.h"

#include <QCoro/QCoroTask>

void AppShellModel::setApp(QObject* app) {
    m_app = app;
    emit appChanged();
}

void AppShellModel::shown() {
    ShellHost* const app = host();
    if (!app || !app->eventStore()) return;
    [](QPointer<EventStore> store) -> QCoro::Task<void> {
        store->startAutoSync();
        co_await store->syncFromServer();
        if (!store) co_return;
        co_await UploadQueue::shared().processQueue();
    }(app->eventStore());
}

void AppShellModel::launch(int index) {
    ShellHost* const app = host();
    if (!app || !app->eventStore()) return;
    const QList<BoothEvent> events = app->eventStore()->events();
    if (index < 0 || index >= events.size()) return;
    startLiveSessionThenLaunch(events.at(index));
}

QCoro::Task<void> AppShellModel::startLiveSessionThenLaunch(const BoothEvent& event) {
    return [](QPointer<QObject> appObject, BoothEvent event) -> QCoro::Task<void> {
        ShellHost* app = appObject ? dynamic_cast<ShellHost*>(appObject.data()) : nullptr;
        if (!app) co_return;
        if (event.serverID) {
            try {
                co_await app->eventStore()->startLiveSession(*event.serverID);
            } catch (const APIError& error) {
                // A failed start never stops a launch.
                DebugLog::log(QStringLiteral("DEBUG: start-session failed: ") + error.message());
            }
            if (!appObject) co_return;
            app->authService()->setCurrentLiveEventID(*event.serverID);
        }
        app->onLaunch(event);
    }(m_app, event);
}
