/*
 * Drives the sticker set list and its three flows: creating a set from a ZIP, deleting one, and
 * opening one in a sheet. The requests are coroutines that copy what they need before suspending
 * and check on resuming that the model still exists. Successful creations and deletions end in
 * load(), so the list comes from the store's answer and is not edited locally. Overlapping loads
 * are told apart by m_loadGeneration. Failures of loading and deleting go to `error`, those of
 * creating to `createError`.
 */
#include "StickerSetsScreenModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/APIError.h"
#include "Service/ContentStore.h"

#include <QFile>
#include <QFileInfo>

StickerSetsScreenModel::StickerSetsScreenModel(QObject* parent) : StickerSetsScreenModel(nullptr, parent) {}

StickerSetsScreenModel::StickerSetsScreenModel(ContentStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_stickerSets(new StickerSetListModel(this)) {}

StickerSetsScreenModel::~StickerSetsScreenModel() = default;

ContentStore* StickerSetsScreenModel::store() const { return m_store; }

void StickerSetsScreenModel::setStore(ContentStore* store) {
    // Changing the store only swaps the pointer and signals; no load starts here.
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void StickerSetsScreenModel::setNewName(const QString& value) {
    m_newName = value;
    Q_EMIT newNameChanged();
    Q_EMIT canCreateChanged();
}

void StickerSetsScreenModel::setCreating(const bool& value) {
    m_creating = value;
    Q_EMIT creatingChanged();
    Q_EMIT canCreateChanged();
}

QString StickerSetsScreenModel::zipButtonTitle() const {
    return m_zipFilename.isEmpty() ? QStringLiteral("Choose ZIP file") : m_zipFilename;
}

bool StickerSetsScreenModel::canCreate() const {
    // Name, archive and m_creating each have a setter that emits canCreateChanged; a further
    // condition here would need the same, or bindings would go stale. A file that could not be
    // read leaves its name on the button but no data, so creating stays off.
    return !ContentScreenRules::trimmedBlanks(m_newName).isEmpty() && m_zipData && !m_creating;
}

QString StickerSetsScreenModel::createButtonTitle() const {
    return m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create");
}

QString StickerSetsScreenModel::deleteTitle() const {
    return ContentScreenRules::deleteTitle(m_deleteTarget ? m_deleteTarget->name : QString());
}

void StickerSetsScreenModel::setDeleteTarget(std::optional<StickerSet> target) {
    m_deleteTarget = std::move(target);
    Q_EMIT deleteTargetChanged();
}

void StickerSetsScreenModel::setZip(std::optional<QByteArray> data, QString filename) {
    m_zipData = std::move(data);
    m_zipFilename = std::move(filename);
    Q_EMIT zipChanged();
    Q_EMIT canCreateChanged();
}

void StickerSetsScreenModel::chooseZip(const QUrl& file) {
    if (!file.isLocalFile()) return;   // a cancelled or failed choice changes nothing
    const QString path = file.toLocalFile();
    QFile zip(path);
    // Stays unset when opening fails or a read breaks off. readAll returns the bytes it got even
    // after an error, so error() is checked to keep a truncated archive from being uploaded.
    std::optional<QByteArray> data;
    if (zip.open(QIODevice::ReadOnly)) {
        QByteArray bytes = zip.readAll();
        if (zip.error() == QFileDevice::NoError) data = std::move(bytes);
    }
    setZip(std::move(data), QFileInfo(path).fileName());
}

void StickerSetsScreenModel::closeCreate() {
    setCreateOpen(false);
    setNewName(QString());
    setZip(std::nullopt, QString());
    setCreateError(QString());
}

void StickerSetsScreenModel::requestDelete(const QString& setId) {
    std::optional<StickerSet> set = m_stickerSets->find(setId);
    // A library set never becomes the target, so no deletion can be confirmed for it from the
    // list.
    if (set && !set->isLibrary) setDeleteTarget(std::move(set));
}

void StickerSetsScreenModel::confirmDelete() {
    // The set the alert names now: closing the alert clears the target.
    std::optional<StickerSet> target = m_deleteTarget;
    setDeleteTarget(std::nullopt);
    deleteSet(std::move(target));
}

void StickerSetsScreenModel::openStickerSet(const QString& setId) {
    std::optional<StickerSet> set = m_stickerSets->find(setId);
    if (!set) return;
    // At most one detail model is open; the former one is released before m_openSet is replaced.
    closeOpenSet();
    QPointer<StickerSetsScreenModel> self(this);
    m_openSet = new StickerSetDetailHostModel(
        *set, m_store, [self] { if (self) self->closeOpenSet(); },
        [self] {
            if (!self) return;
            self->closeOpenSet();
            self->load();
        },
        this);
    Q_EMIT openSetChanged();
}

void StickerSetsScreenModel::closeOpenSet() {
    if (!m_openSet) return;
    // Its deletion may still be running: it goes when the event loop is back.
    m_openSet->deleteLater();
    m_openSet = nullptr;
    Q_EMIT openSetChanged();
}

QCoro::Task<> StickerSetsScreenModel::load() {
    QPointer<StickerSetsScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store) co_return;
    // Taken before the await, as this load's own number to compare with later.
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    QList<StickerSet> sets;
    QString error;
    try {
        sets = co_await store->fetchStickerSets();
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    // With loads 1 and 2 running, the answer to 1 finds the counter at 2 and leaves list, error
    // and spinner alone; load 2 ends the spinner.
    if (!self || self->m_loadGeneration != generation) co_return;
    if (error.isEmpty()) m_stickerSets->setItems(sets);
    else setError(error);
    setLoading(false);
}

// The target is passed by value, so its id outlives the clearing of m_deleteTarget in
// confirmDelete.
QCoro::Task<> StickerSetsScreenModel::deleteSet(std::optional<StickerSet> target) {
    QPointer<StickerSetsScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!target || !store) co_return;
    QString error;
    try {
        co_await store->deleteStickerSet(target->id);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        setError(error);
        setDeleteTarget(std::nullopt);
        co_return;
    }
    co_await load();
    if (self) self->setDeleteTarget(std::nullopt);
}

QCoro::Task<> StickerSetsScreenModel::create() {
    QPointer<StickerSetsScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!m_zipData || !store) co_return;
    // closeCreate may clear m_zipData while the first request runs; this copy keeps the bytes for
    // the upload.
    const QByteArray zipData = *m_zipData;
    setCreating(true);
    setCreateError(QString());
    const QString name = ContentScreenRules::trimmedBlanks(m_newName);

    QString error;
    StickerSet created;
    try {
        // The set has to exist first, since the upload needs the id from this answer.
        created = co_await store->createStickerSet(name, std::nullopt);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) {
        try {
            // The store can vanish between the two requests. Throwing inside the try sends that
            // case down the same path as a failed upload.
            if (!store) throw APIError::unauthorized();
            co_await store->uploadStickerZip(created.id, zipData);
        } catch (...) {
            error = ContentScreenRules::describe(std::current_exception());
        }
        if (!self) co_return;
    }
    if (!error.isEmpty()) {
        // Name and archive are left as they are, so the user can start again without refilling the
        // form.
        setCreateError(error);
        setCreating(false);
        co_return;
    }
    // The sheet closes before the reload, but `creating` stays true until the list is back, which
    // keeps canCreate false for that time.
    closeCreate();
    co_await load();
    if (self) self->setCreating(false);
}
