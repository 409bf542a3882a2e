#pragma once

#include "Content/FilterListModel.h"
#include "Core/Published.h"
#include "Model/FilterItem.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContentStore;

// The state of the "Color Filters" section: the account's filters and the
// shared library's, uploads of cube files, renaming one card's name in
// place, and the delete alert.
//
// Two error texts: `uploadError` (the last upload's, cleared when the next
// starts) and `error` (loads, renames, deletions; never cleared while the
// screen lives). Loads may overlap: the one started last decides the list.
// The service judges a cube file; nothing here reads it beyond its bytes.
//
// Tasks hold the model and the store weakly. GUI thread only; the store is
// not owned (null: nothing is loaded or sent).
class FiltersScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(ContentStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(FilterListModel* filters READ filters CONSTANT)
    Q_PROPERTY(bool hasDeleteTarget READ hasDeleteTarget NOTIFY deleteTargetChanged)

public:
    VQ_PUBLISHED(bool, loading, setLoading, true)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)
    VQ_PUBLISHED(bool, uploading, setUploading, false)
    VQ_PUBLISHED(QString, uploadError, setUploadError)
    // The filter whose name is edited in place; "" for none.
    VQ_PUBLISHED(QString, renamingID, setRenamingID)
    VQ_PUBLISHED(QString, renameValue, setRenameValue)

public:
    explicit FiltersScreenModel(QObject* parent = nullptr);
    explicit FiltersScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~FiltersScreenModel() override;

    ContentStore* store() const;
    void setStore(ContentStore* store);
    FilterListModel* filters() const { return m_filters; }
    const std::optional<FilterItem>& deleteTarget() const { return m_deleteTarget; }
    bool hasDeleteTarget() const { return m_deleteTarget.has_value(); }

    QCoro::Task<> load();
    QCoro::Task<> uploadCube(QUrl file);
    QCoro::Task<> rename(FilterItem filter);
    QCoro::Task<> deleteFilter(std::optional<FilterItem> target);

    Q_INVOKABLE void reload() { load(); }
    // A file chosen in the picker.
    Q_INVOKABLE void upload(const QUrl& file) { uploadCube(file); }
    Q_INVOKABLE void startRename(const QString& filterId);
    // Return in the name field.
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void requestDelete(const QString& filterId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTarget(std::nullopt); }

Q_SIGNALS:
    void storeChanged();
    void deleteTargetChanged();

private:
    void setDeleteTarget(std::optional<FilterItem> target);

    QPointer<ContentStore> m_store;
    FilterListModel* m_filters;
    std::optional<FilterItem> m_deleteTarget;
    quint64 m_loadGeneration = 0;
};
