/*
 * Runs the load, delete and creation-sheet flow for a list whose rows and store calls a subclass
 * supplies. A finished creation and a successful delete both end in load(), which has the list
 * replaced. The model may be destroyed while a task is suspended, so the tasks check a QPointer to
 * it after each wait before touching its members.
 */
#include "OwnContentScreenModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"

OwnContentScreenModel::OwnContentScreenModel(ContentStore* store, QObject* parent)
    : QObject(parent), m_store(store) {}

OwnContentScreenModel::~OwnContentScreenModel() = default;

ContentStore* OwnContentScreenModel::store() const { return m_store; }

void OwnContentScreenModel::setStore(ContentStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

// Signals even for an unchanged value, because contentState() also depends on itemCount(), which a
// load may have changed.
void OwnContentScreenModel::setLoading(const bool& value) {
    m_loading = value;
    Q_EMIT loadingChanged();
    Q_EMIT contentStateChanged();
}

void OwnContentScreenModel::setCreateOpen(const bool& value) {
    if (value == m_createOpen) return;
    m_createOpen = value;
    // The sheet itself may be the caller, through closeSheet() or sheetCreated(), so its deletion
    // waits for the event loop.
    if (m_createSheet) {
        // A running creation goes on; the sheet's state does not.
        m_createSheet->deleteLater();
        m_createSheet = nullptr;
    }
    if (value) m_createSheet = makeCreateSheet();
    Q_EMIT createOpenChanged();
}

void OwnContentScreenModel::sheetCreated() {
    setCreateOpen(false);
    load();
}

OwnContentScreenModel::ContentState OwnContentScreenModel::contentState() const {
    if (m_loading) return ContentState::Loading;
    return itemCount() > 0 ? ContentState::Grid : ContentState::Empty;
}

QString OwnContentScreenModel::deleteTitle() const { return ContentScreenRules::deleteTitle(m_deleteTargetName); }

void OwnContentScreenModel::setDeleteTarget(QString itemId, QString name) {
    m_deleteTargetId = std::move(itemId);
    m_deleteTargetName = std::move(name);
    Q_EMIT deleteTargetChanged();
}

void OwnContentScreenModel::requestDelete(const QString& itemId) {
    // An unlisted id leaves the current target as it was.
    if (std::optional<QString> name = nameOf(itemId); name && !itemId.isEmpty()) setDeleteTarget(itemId, *name);
}

void OwnContentScreenModel::confirmDelete() {
    // The item the alert names now: closing the alert clears the target.
    QString target = m_deleteTargetId;
    setDeleteTarget({}, {});
    deleteItem(std::move(target));
}

QCoro::Task<> OwnContentScreenModel::load() {
    QPointer<OwnContentScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    std::function<void()> show;
    QString error;
    try {
        show = co_await fetch(*store);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    // If a second load starts during the first, the counter is 2 and the first one's answer,
    // holding 1, is dropped; the spinner is left for the second to stop.
    if (!self || self->m_loadGeneration != generation) co_return;
    // The list is replaced before the spinner stops, so contentState() leaves Loading with the new
    // count already in place.
    if (error.isEmpty() && show) show();
    else setError(error);
    setLoading(false);
}

QCoro::Task<> OwnContentScreenModel::deleteItem(QString itemId) {
    QPointer<OwnContentScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (itemId.isEmpty() || !store) co_return;
    QString error;
    try {
        co_await deleteRemote(*store, itemId);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setError(error);
    if (self) self->setDeleteTarget({}, {});
}
