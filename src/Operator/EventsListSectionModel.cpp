/*
 * Keeps one pending deletion as an id and a message that are set and cleared together, so asking
 * about a second event replaces the first.
 */
#include "EventsListSectionModel.h"

#include "Operator/EventsListModel.h"

EventsListSectionModel::EventsListSectionModel(QObject* parent) : QObject(parent) {}

EventsListSectionModel::~EventsListSectionModel() = default;

void EventsListSectionModel::setListModel(EventsListModel* model) {
    if (m_listModel == model) return;
    m_listModel = model;
    Q_EMIT listModelChanged();
}

void EventsListSectionModel::askToDelete(const QString& eventId, const QString& name) {
    if (eventId.isEmpty()) return;
    m_pendingId = eventId;
    m_message = EventsListModel::deleteConfirmMessage(name);
    Q_EMIT pendingDeletionChanged();
}

void EventsListSectionModel::confirmDelete() {
    // Copied first because cancelDelete() clears m_pendingId. The pending state is gone before
    // deleteEvent() runs, so confirming twice deletes once.
    const QString eventId = m_pendingId;
    cancelDelete();
    if (!eventId.isEmpty() && m_listModel) m_listModel->deleteEvent(eventId);
}

void EventsListSectionModel::cancelDelete() {
    if (m_pendingId.isEmpty()) return;
    m_pendingId.clear();
    m_message.clear();
    Q_EMIT pendingDeletionChanged();
}
