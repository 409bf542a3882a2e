/*
 * Tracks which event and template are chosen for a pack, and runs the request that applies it. The
 * store's events pass through readEvents(), which keeps the usable ones and drops a choice that
 * has gone. Choices from the pickers go through selectEvent() and selectTemplate(), whose
 * selectionChanged also refreshes canApply. applyPack() is a coroutine: it copies what it needs,
 * waits for the store, then reports either applied() or an error text.
 */
#include "UsePackSheetModel.h"

#include "Content/TemplateFailureText.h"
#include "Service/EventStore.h"

UsePackSheetModel::UsePackSheetModel(QObject* parent) : QObject(parent) {
    // canApply() depends on the chosen event, the pack and the applying flag. The first two are
    // forwarded here; setIsApplying() emits for the third.
    connect(this, &UsePackSheetModel::selectionChanged, this, &UsePackSheetModel::canApplyChanged);
    connect(this, &UsePackSheetModel::packChanged, this, &UsePackSheetModel::canApplyChanged);
}

UsePackSheetModel::~UsePackSheetModel() = default;

EventStore* UsePackSheetModel::store() const { return m_store; }

void UsePackSheetModel::setStore(EventStore* store) {
    if (m_store == store) return;
    // Without this, the previous store's signals would go on triggering readEvents(). A null store
    // leaves no connection, and the readEvents() below then empties the list and the choice.
    if (m_eventsConnection) disconnect(m_eventsConnection);
    m_store = store;
    if (store) m_eventsConnection = connect(store, &EventStore::eventsChanged, this, &UsePackSheetModel::readEvents);
    readEvents();
}

void UsePackSheetModel::readEvents() {
    QList<EventChoice> events;
    if (m_store)
        for (const BoothEvent& event : m_store->events())
            if (event.serverID && !event.serverID->isEmpty()) events.append({*event.serverID, event.name});
    // Choices compare by id and name, so a store change that touches neither emits nothing and the
    // picker's list stays as it is.
    if (events != m_events) {
        m_events = events;
        Q_EMIT eventChoicesChanged();
    }
    bool stillThere = false;
    for (const EventChoice& event : m_events) stillThere = stillThere || event.serverID == m_selectedEventID;
    if (!stillThere && !m_selectedEventID.isEmpty()) {
        m_selectedEventID.clear();
        Q_EMIT selectionChanged();
    }
}

void UsePackSheetModel::setPack(std::optional<RemoteTemplatePackDetail> pack) {
    // Compared before the move below replaces m_pack. New details for the same pack id keep the
    // choices and the error; another pack, or none, resets them.
    const bool samePack = pack && m_pack && pack->id == m_pack->id;
    m_pack = std::move(pack);
    if (!samePack) {
        m_selectedTemplateID.clear();
        m_selectedEventID.clear();
        setError(QString());
        Q_EMIT selectionChanged();
    }
    Q_EMIT packChanged();
}

void UsePackSheetModel::selectEvent(const QString& serverID) {
    if (serverID == m_selectedEventID) return;
    m_selectedEventID = serverID;
    Q_EMIT selectionChanged();
}

void UsePackSheetModel::selectTemplate(const QString& templateID) {
    if (templateID == m_selectedTemplateID) return;
    m_selectedTemplateID = templateID;
    Q_EMIT selectionChanged();
}

QString UsePackSheetModel::title() const {
    return QStringLiteral("Use %1 for your event").arg(m_pack ? m_pack->name : QString());
}

QStringList UsePackSheetModel::eventChoices() const {
    QStringList choices{QStringLiteral("Choose an event")};
    for (const EventChoice& event : m_events) choices.append(event.name);
    return choices;
}

int UsePackSheetModel::eventChoiceIndex() const {
    // Row 0 is the "Choose an event" line, so the event at position i is row i + 1: the second
    // event is row 2. setEventChoiceIndex() undoes the shift.
    for (qsizetype i = 0; i < m_events.size(); ++i)
        if (m_events.at(i).serverID == m_selectedEventID) return int(i) + 1;
    return 0;
}

void UsePackSheetModel::setEventChoiceIndex(int index) {
    // Row 0 and rows outside the list clear the choice, unlike setTemplateChoiceIndex(), which
    // ignores an index out of range.
    selectEvent(index >= 1 && index <= m_events.size() ? m_events.at(index - 1).serverID : QString());
}

QStringList UsePackSheetModel::templateChoices() const {
    QStringList names;
    if (m_pack)
        for (const RemoteTemplate& templ : m_pack->templates) names.append(templ.name);
    return names;
}

int UsePackSheetModel::templateChoiceIndex() const {
    if (!m_pack) return -1;
    for (qsizetype i = 0; i < m_pack->templates.size(); ++i)
        if (m_pack->templates.at(i).id == m_selectedTemplateID) return int(i);
    return -1;
}

void UsePackSheetModel::setTemplateChoiceIndex(int index) {
    if (m_pack && index >= 0 && index < m_pack->templates.size()) selectTemplate(m_pack->templates.at(index).id);
}

bool UsePackSheetModel::canApply() const {
    // A chosen template is not required, because applyPack() falls back to the pack's first one.
    return !m_isApplying && !m_selectedEventID.isEmpty() && m_pack && !m_pack->templates.isEmpty();
}

QString UsePackSheetModel::applyText() const {
    return m_isApplying ? QStringLiteral("Adding\u2026") : QStringLiteral("Apply");
}

void UsePackSheetModel::setIsApplying(const bool& value) {
    m_isApplying = value;
    Q_EMIT isApplyingChanged();
    Q_EMIT canApplyChanged();
}

void UsePackSheetModel::appeared() {
    if (m_selectedTemplateID.isEmpty() && m_pack && !m_pack->templates.isEmpty())
        selectTemplate(m_pack->templates.first().id);
}

QCoro::Task<> UsePackSheetModel::applyPack() {
    if (m_selectedEventID.isEmpty() || !m_pack || m_isApplying) co_return;
    QString templateID = m_selectedTemplateID;
    if (templateID.isEmpty()) {
        if (m_pack->templates.isEmpty()) co_return;
        templateID = m_pack->templates.first().id;
    }
    // The wait below can outlast this object, the store or the current choices, so both objects
    // are held by QPointer and the ids are copied into locals.
    QPointer<UsePackSheetModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    const QString packID = m_pack->id;
    const QString eventID = m_selectedEventID;
    // Set before the wait, so a second call returns at the check on top. The store check comes
    // first, so an early return never leaves the flag set.
    setIsApplying(true);
    setError(QString());
    std::optional<RemoteTemplate> made;
    QString failure;
    try {
        made = co_await store->useTemplatePack(packID, eventID, templateID);
    } catch (...) {
        failure = templateFailureText(std::current_exception());
    }
    // If the model was destroyed during the wait, no member may be touched any more; after this
    // check everything goes through self.
    if (!self) co_return;
    self->setIsApplying(false);
    if (!made) {
        self->setError(failure);
        co_return;
    }
    Q_EMIT self->applied(made->id);
}
