#include "AttractScreensScreenModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"

AttractScreensScreenModel::AttractScreensScreenModel(QObject* parent) : AttractScreensScreenModel(nullptr, parent) {}

AttractScreensScreenModel::AttractScreensScreenModel(ContentStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_screens(new AttractScreenListModel(this)) {
    connect(m_screens, &QAbstractItemModel::modelReset, this, &AttractScreensScreenModel::contentStateChanged);
}

AttractScreensScreenModel::~AttractScreensScreenModel() = default;

ContentStore* AttractScreensScreenModel::store() const { return m_store; }

void AttractScreensScreenModel::setStore(ContentStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void AttractScreensScreenModel::setLoading(const bool& value) {
    m_loading = value;
    Q_EMIT loadingChanged();
    Q_EMIT contentStateChanged();
}

void AttractScreensScreenModel::setCreateOpen(const bool& value) {
    if (value == m_createOpen) return;
    m_createOpen = value;
    if (m_createSheet) {
        // A running creation goes on; the sheet's state does not.
        m_createSheet->deleteLater();
        m_createSheet = nullptr;
    }
    if (value) {
        QPointer<AttractScreensScreenModel> self(this);
        m_createSheet = new AttractScreenCreateSheetModel(
            m_store, [self] { if (self) self->setCreateOpen(false); },
            [self] {
                if (!self) return;
                self->setCreateOpen(false);
                self->load();
            },
            this);
    }
    Q_EMIT createOpenChanged();
}

AttractScreensScreenModel::ContentState AttractScreensScreenModel::contentState() const {
    if (m_loading) return ContentState::Loading;
    return m_screens->count() > 0 ? ContentState::Grid : ContentState::Empty;
}

QString AttractScreensScreenModel::deleteTitle() const {
    return ContentScreenRules::deleteTitle(m_deleteTarget ? m_deleteTarget->name : QString());
}

void AttractScreensScreenModel::setDeleteTarget(std::optional<RemoteAttractScreen> target) {
    m_deleteTarget = std::move(target);
    Q_EMIT deleteTargetChanged();
}

void AttractScreensScreenModel::requestDelete(const QString& screenId) {
    if (std::optional<RemoteAttractScreen> screen = m_screens->find(screenId)) setDeleteTarget(std::move(screen));
}

void AttractScreensScreenModel::confirmDelete() {
    // The screen the alert names now: closing the alert clears the target.
    std::optional<RemoteAttractScreen> target = m_deleteTarget;
    setDeleteTarget(std::nullopt);
    deleteScreen(std::move(target));
}

QCoro::Task<> AttractScreensScreenModel::load() {
    QPointer<AttractScreensScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    QList<RemoteAttractScreen> screens;
    QString error;
    try {
        screens = co_await store->fetchAttractScreens();
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self || self->m_loadGeneration != generation) co_return;
    if (error.isEmpty()) m_screens->setItems(screens);
    else setError(error);
    setLoading(false);
}

QCoro::Task<> AttractScreensScreenModel::deleteScreen(std::optional<RemoteAttractScreen> target) {
    QPointer<AttractScreensScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!target || !store) co_return;
    QString error;
    try {
        co_await store->deleteAttractScreen(target->id);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setError(error);
    if (self) self->setDeleteTarget(std::nullopt);
}
