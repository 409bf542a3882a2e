#include "FiltersScreenModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"

#include <QFile>

FiltersScreenModel::FiltersScreenModel(QObject* parent) : FiltersScreenModel(nullptr, parent) {}

FiltersScreenModel::FiltersScreenModel(ContentStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_filters(new FilterListModel(this)) {}

FiltersScreenModel::~FiltersScreenModel() = default;

ContentStore* FiltersScreenModel::store() const { return m_store; }

void FiltersScreenModel::setStore(ContentStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void FiltersScreenModel::setDeleteTarget(std::optional<FilterItem> target) {
    m_deleteTarget = std::move(target);
    Q_EMIT deleteTargetChanged();
}

void FiltersScreenModel::startRename(const QString& filterId) {
    const std::optional<FilterItem> filter = m_filters->find(filterId);
    if (!filter || filter->isLibrary) return;
    setRenameValue(filter->name);
    setRenamingID(filter->id);
}

void FiltersScreenModel::commitRename() {
    const std::optional<FilterItem> filter = m_filters->find(m_renamingID);
    if (!filter) {
        setRenamingID(QString());
        return;
    }
    rename(*filter);
}

void FiltersScreenModel::requestDelete(const QString& filterId) {
    std::optional<FilterItem> filter = m_filters->find(filterId);
    if (filter && !filter->isLibrary) setDeleteTarget(std::move(filter));
}

void FiltersScreenModel::confirmDelete() {
    // The filter the alert names now: closing the alert clears the target.
    std::optional<FilterItem> target = m_deleteTarget;
    setDeleteTarget(std::nullopt);
    deleteFilter(std::move(target));
}

QCoro::Task<> FiltersScreenModel::load() {
    QPointer<FiltersScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    QList<FilterItem> filters;
    QString error;
    try {
        filters = co_await store->fetchFilters();
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self || self->m_loadGeneration != generation) co_return;
    if (error.isEmpty()) m_filters->setItems(filters);
    else setError(error);
    setLoading(false);
}

QCoro::Task<> FiltersScreenModel::uploadCube(QUrl file) {
    QPointer<FiltersScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store || !file.isLocalFile()) co_return;
    setUploading(true);
    setUploadError(QString());
    const QString path = file.toLocalFile();
    QFile cube(path);
    QByteArray bytes;
    bool read = cube.open(QIODevice::ReadOnly);
    if (read) {
        bytes = cube.readAll();
        read = cube.error() == QFileDevice::NoError;
    }
    if (!read) {
        setUploadError(QStringLiteral("Couldn't read that file."));
        setUploading(false);
        co_return;
    }
    QString error;
    try {
        co_await store->uploadFilter(ContentScreenRules::nameWithoutExtension(path), bytes);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setUploadError(error);
    if (self) self->setUploading(false);
}

QCoro::Task<> FiltersScreenModel::rename(FilterItem filter) {
    QPointer<FiltersScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    const QString name = ContentScreenRules::trimmedBlanks(m_renameValue);
    setRenamingID(QString());
    if (name.isEmpty() || !store) co_return;
    QString error;
    try {
        co_await store->renameFilter(filter.id, name);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setError(error);
}

QCoro::Task<> FiltersScreenModel::deleteFilter(std::optional<FilterItem> target) {
    QPointer<FiltersScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!target || !store) co_return;
    QString error;
    try {
        co_await store->deleteFilter(target->id);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setError(error);
    if (self) self->setDeleteTarget(std::nullopt);
}
