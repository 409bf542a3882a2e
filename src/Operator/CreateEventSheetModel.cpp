#include "CreateEventSheetModel.h"

#include "Service/EventListModel.h"
#include "Service/EventStore.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <algorithm>

CreateEventSheetModel::CreateEventSheetModel(QObject* parent) : EventSheetForm(parent) {
    connect(this, &EventSheetForm::formChanged, this, &CreateEventSheetModel::createEnabledChanged);
    connect(this, &EventSheetForm::savingChanged, this, &CreateEventSheetModel::createEnabledChanged);
}

CreateEventSheetModel::~CreateEventSheetModel() = default;

EventStore* CreateEventSheetModel::store() const { return m_store; }

void CreateEventSheetModel::setStore(EventStore* store) {
    if (m_store == store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) connect(store, &EventStore::eventsChanged, this, &CreateEventSheetModel::copyChanged);
    emit storeChanged();
    emit copyChanged();
}

EventListModel* CreateEventSheetModel::copyList() const { return m_store ? m_store->eventList() : nullptr; }

bool CreateEventSheetModel::copyEnabled() const { return m_store && !m_store->events().isEmpty(); }

void CreateEventSheetModel::setCopyMenuOpen(bool open) {
    if (m_copyMenuOpen == open) return;
    m_copyMenuOpen = open;
    emit copyChanged();
}

QString CreateEventSheetModel::copyLabel() const {
    return m_copyFrom ? tr("From: ") + m_copyFrom->name : tr("Copy settings");
}

QString CreateEventSheetModel::coverLabel() const { return m_coverData ? tr("Cover selected") : tr("Add cover"); }

QString CreateEventSheetModel::coverIcon() const {
    return m_coverData ? QStringLiteral("check") : QStringLiteral("image");
}

QString CreateEventSheetModel::createTitle() const { return isSaving() ? tr("Creating…") : tr("Create event"); }

bool CreateEventSheetModel::canCopyFrom(const QString& eventId) const {
    if (!m_store) return false;
    const std::optional<BoothEvent> event = m_store->event(QUuid::fromString(eventId));
    return event && event->serverID.has_value();
}

double CreateEventSheetModel::copyListHeight(int rows, double available) {
    const double all = std::max(rows, 0) * copyRowHeight;
    return std::max(copyRowHeight, std::min(all, available));
}

void CreateEventSheetModel::toggleCopyMenu() {
    if (!copyEnabled()) return;
    setCopyMenuOpen(!m_copyMenuOpen);
}

void CreateEventSheetModel::chooseCopy(const QString& eventId) {
    if (!canCopyFrom(eventId)) return;
    m_copyFrom = m_store->event(QUuid::fromString(eventId));
    m_copyMenuOpen = false;
    emit copyChanged();
}

void CreateEventSheetModel::clearCopy() {
    if (!m_copyFrom) return;
    m_copyFrom.reset();
    emit copyChanged();
}


void CreateEventSheetModel::setCoverData(const QByteArray& data) {
    m_coverData = data;
    emit coverChanged();
}

QString CreateEventSheetModel::coverFailedText() {
    return tr("Event created, but its cover image couldn't be uploaded.");
}

void CreateEventSheetModel::create() { createNow(); }

QCoro::Task<void> CreateEventSheetModel::createNow() {
    QPointer<EventStore> store = m_store;
    if (!createEnabled() || !store) co_return;
    setSaving(true);
    setError(std::nullopt);
    QPointer<CreateEventSheetModel> self(this);
    // Everything the creation needs is taken now: the sheet may go meanwhile.
    const QString name = trimmedName(this->name());
    const std::optional<QDateTime> date = combinedDate();
    const QString type = boothType();
    const std::optional<QString> copyFromServerID = m_copyFrom ? m_copyFrom->serverID : std::nullopt;
    const std::optional<QByteArray> cover = m_coverData;

    EventStore::EventMutationResult result;
    try {
        result = co_await store->createRemoteEvent(name, date, type, copyFromServerID);
    } catch (const std::exception& failure) {
        if (self) {
            self->setSaving(false);
            self->setError(failureText(failure));
        }
        co_return;
    }

    bool coverFailed = false;
    if (cover) {
        if (!store) {
            coverFailed = true;
        } else {
            try {
                co_await store->uploadEventCover(result.id, *cover);
            } catch (const std::exception&) {
                coverFailed = true;
            }
        }
    }
    if (!self) co_return;
    self->setSaving(false);
    QStringList lines;
    if (result.warning) lines.append(result.warning->message);
    if (coverFailed) lines.append(coverFailedText());
    if (lines.isEmpty()) {
        emit self->close();
        co_return;
    }
    self->m_createdMessage = lines.join(QLatin1Char('\n'));
    emit self->createdChanged();
}
