#include "EditEventInfoSheetModel.h"

#include "Core/Json.h"
#include "Core/UuidText.h"
#include "Service/APIError.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>
#include <QUuid>
#include <QVariantMap>

EditEventInfoSheetModel::EditEventInfoSheetModel(QObject* parent) : EventSheetForm(parent) {
    for (auto signal : {&EventSheetForm::formChanged, &EventSheetForm::savingChanged})
        connect(this, signal, this, &EditEventInfoSheetModel::primaryChanged);
    connect(this, &EditEventInfoSheetModel::warningChanged, this, &EditEventInfoSheetModel::primaryChanged);
}

EditEventInfoSheetModel::~EditEventInfoSheetModel() = default;

const QList<int>& EditEventInfoSheetModel::durationChoices() {
    static const QList<int> choices{1, 2, 3, 4, 5, 6, 8, 10, 12};
    return choices;
}

QString EditEventInfoSheetModel::durationLabel(qint64 hours) { return tr("%1hrs").arg(hours); }

QString EditEventInfoSheetModel::eventPastText() { return tr("This event has already happened and can't be edited."); }

QVariantList EditEventInfoSheetModel::durationChoiceList() {
    QVariantList list;
    for (int hours : durationChoices())
        list.append(QVariantMap{{QStringLiteral("value"), hours}, {QStringLiteral("text"), durationLabel(hours)}});
    return list;
}

void EditEventInfoSheetModel::open(EventStore* store, const BoothEvent& event) {
    m_store = store;
    m_eventId = uuidText(event.id);
    m_event = event;
    m_opened = true;
    setName(event.name);
    setEventDate(event.eventDate);
    setStartTime(event.eventDate);
    setBoothType(event.boothType);
    m_durationHours = event.durationHours.value_or(3);
    emit formChanged();
    emit openedChanged();
}

EventStore* EditEventInfoSheetModel::store() const { return m_store; }

void EditEventInfoSheetModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    emit openedChanged();
    openFromStore();
}

void EditEventInfoSheetModel::setEventId(const QString& id) {
    if (m_eventId == id) return;
    m_eventId = id;
    emit openedChanged();
    openFromStore();
}

void EditEventInfoSheetModel::openFromStore() {
    // The form is filled once; later syncs leave the operator's entries alone.
    if (m_opened || !m_store || m_eventId.isEmpty()) return;
    if (const std::optional<BoothEvent> event = m_store->event(QUuid::fromString(m_eventId)))
        open(m_store, *event);
}

void EditEventInfoSheetModel::setDurationHours(int hours) {
    if (hours <= 0) return;
    m_durationHours = hours;
    emit formChanged();
}

QString EditEventInfoSheetModel::primaryTitle() const {
    if (m_warning) return tr("Got it");
    return isSaving() ? tr("Saving…") : tr("Save Changes");
}

bool EditEventInfoSheetModel::primaryEnabled() const { return m_warning || (!isSaving() && nameReady()); }

void EditEventInfoSheetModel::primaryAction() {
    if (m_warning) {
        emit close();
        return;
    }
    if (primaryEnabled()) save();
}

QCoro::Task<void> EditEventInfoSheetModel::save() {
    QPointer<EventStore> store = m_store;
    if (!store || !m_event.serverID || isSaving() || m_warning) co_return;
    setSaving(true);
    setError(std::nullopt);
    QPointer<EditEventInfoSheetModel> self(this);
    EventStore::EditEventInfoRequest body;
    body.name = trimmedName(name());
    if (const std::optional<QDateTime> date = combinedDate()) body.eventDate = Json::isoString(*date);
    // Left out, the service would keep the date the operator cleared.
    body.clearEventDate = m_event.eventDate.has_value();
    body.durationHours = m_durationHours;
    body.boothType = boothType();
    std::optional<EventMutationWarning> warning;
    try {
        warning = co_await store->updateRemoteEventInfo(*m_event.serverID, body);
    } catch (const APIError& failure) {
        if (!self) co_return;
        self->setSaving(false);
        const bool past = failure.kind() == APIError::Kind::server && failure.code() == QStringLiteral("EVENT_PAST");
        self->setError(past ? eventPastText() : failure.errorDescription());
        co_return;
    } catch (const std::exception& failure) {
        if (!self) co_return;
        self->setSaving(false);
        self->setError(failureText(failure));
        co_return;
    }
    if (!self) co_return;
    self->setSaving(false);
    if (warning) {
        self->m_warning = warning;
        emit self->warningChanged();
        co_return;
    }
    emit self->close();
}
