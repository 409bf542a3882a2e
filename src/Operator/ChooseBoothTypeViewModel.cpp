#include "ChooseBoothTypeViewModel.h"

#include "Operator/EventSheetForm.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QUuid>

ChooseBoothTypeViewModel::ChooseBoothTypeViewModel(QObject* parent) : QObject(parent) {}

ChooseBoothTypeViewModel::~ChooseBoothTypeViewModel() = default;

QString ChooseBoothTypeViewModel::dateText(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) return QString();
    return QLocale().toString(date->toLocalTime(), QStringLiteral("ddd d MMM yyyy"));
}

EventStore* ChooseBoothTypeViewModel::store() const { return m_store; }

void ChooseBoothTypeViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) connect(store, &EventStore::eventsChanged, this, &ChooseBoothTypeViewModel::readEvent);
    readEvent();
}

void ChooseBoothTypeViewModel::setEventId(const QString& id) {
    if (m_eventId == id) return;
    m_eventId = id;
    m_event.reset();
    readEvent();
}

void ChooseBoothTypeViewModel::readEvent() {
    if (m_store && !m_eventId.isEmpty())
        if (const std::optional<BoothEvent> event = m_store->event(QUuid::fromString(m_eventId))) m_event = event;
    emit eventChanged();
}

void ChooseBoothTypeViewModel::setBoothType(const QString& type) {
    m_boothType = type;
    emit boothTypeChanged();
}

void ChooseBoothTypeViewModel::save() { saveNow(); }

QCoro::Task<void> ChooseBoothTypeViewModel::saveNow() {
    QPointer<EventStore> store = m_store;
    if (!store || m_isSaving || !m_event || !m_event->serverID) co_return;
    m_isSaving = true;
    m_error.reset();
    emit savingChanged();
    QPointer<ChooseBoothTypeViewModel> self(this);
    std::optional<QString> failure;
    try {
        co_await store->chooseBoothType(*m_event->serverID, m_boothType);
    } catch (const std::exception& error) {
        failure = EventSheetForm::failureText(error);
    }
    if (!self) co_return;
    self->m_isSaving = false;
    self->m_error = failure;
    emit self->savingChanged();
}
