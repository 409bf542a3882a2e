#include "StationKioskViewModel.h"

#include "Core/Json.h"
#include "Core/TaskCancellation.h"
#include "Media/FontLibrary.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEvent.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>

namespace {

// {"event": <document>}; decoding fails without "event".
struct StationEventResponse {
    RemoteEvent event;
    static StationEventResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).record<RemoteEvent>(QStringLiteral("event"))};
    }
};

}  // namespace

StationKioskViewModel::StationKioskViewModel(QObject* parent)
    : StationKioskViewModel(QString(), Dependencies(), parent) {}

StationKioskViewModel::StationKioskViewModel(QString code, Dependencies dependencies, QObject* parent)
    : QObject(parent), m_code(std::move(code)), m_dependencies(std::move(dependencies)),
      m_settings(new BoothSettings(this)) {}

StationKioskViewModel::~StationKioskViewModel() { disappear(); }

void StationKioskViewModel::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    Q_EMIT codeChanged();
}

QString StationKioskViewModel::content() const {
    if (m_loaded) return QStringLiteral("gallery");
    if (m_error) return QStringLiteral("error");
    return QStringLiteral("loading");
}

APIClient& StationKioskViewModel::client() const {
    return m_dependencies.client ? *m_dependencies.client : APIClient::shared();
}

void StationKioskViewModel::appear() {
    if (m_appeared || m_ended) return;
    m_appeared = true;
    load(false);
    m_reloadStop = TaskCancellation::make();
    reloadLoop(QPointer<StationKioskViewModel>(this), m_reloadStop);
}

void StationKioskViewModel::disappear() {
    if (m_reloadStop) m_reloadStop->cancel();
    m_reloadStop.reset();
}

QCoro::Task<void> StationKioskViewModel::reloadLoop(QPointer<StationKioskViewModel> self,
                                                    std::shared_ptr<TaskCancellation> stop) {
    while (self && !stop->isCancelled()) {
        co_await stop->sleepFor(self->m_dependencies.reloadInterval);
        if (!self || stop->isCancelled()) co_return;
        co_await self->load(true);
    }
}

QCoro::Task<void> StationKioskViewModel::load(bool silent) {
    QPointer<StationKioskViewModel> self(this);
    if (m_ended) co_return;
    std::optional<RemoteEvent> event;
    bool rejected = false;
    // Without a code there is nothing to ask: a failed load.
    if (!m_code.isEmpty()) {
        try {
            auto call = client().request<StationEventResponse>(QStringLiteral("station/event"), QStringLiteral("GET"),
                                                               std::nullopt, std::nullopt, m_code);
            event = (co_await std::move(call)).event;
        } catch (const APIError& error) {
            rejected = error.kind() == APIError::Kind::unauthorized;
        } catch (const std::exception&) {
        }
    }
    if (!self || self->m_ended) co_return;
    if (rejected) {
        self->end();
        co_return;
    }
    if (!event) {
        if (silent || self->m_loaded) co_return;
        self->m_error = unreachableText();
        Q_EMIT self->stateChanged();
        co_return;
    }

    BoothSettings& settings = *self->m_settings;
    settings.apply(*event);
    settings.setEventServerID(event->id);
    if (!settings.sharingStationName()) settings.setEventTitle(event->name);
    if (self->m_dependencies.refreshFonts) co_await self->m_dependencies.refreshFonts();
    else co_await FontLibrary::shared().refreshCustomFonts();
    if (!self || self->m_ended) co_return;
    if (!self->m_loaded) {
        self->m_loaded = true;
        Q_EMIT self->stateChanged();
    }
}

void StationKioskViewModel::tryAgain() {
    if (m_ended) return;
    m_error.reset();
    Q_EMIT stateChanged();
    load(false);
}

void StationKioskViewModel::back() { end(); }

void StationKioskViewModel::exitStation() { end(); }

void StationKioskViewModel::settingsChanged() {
    if (!m_ended) load(true);
}

void StationKioskViewModel::end() {
    if (m_ended) return;
    m_ended = true;
    disappear();
    if (m_dependencies.forgetCode) m_dependencies.forgetCode();
    else EventStore::clearStationCode();
    Q_EMIT exitRequested();
}

QString StationKioskViewModel::unreachableText() {
    return tr("Couldn't reach Vorquillane. Check the internet connection.");
}
