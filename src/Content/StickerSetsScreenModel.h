#pragma once

#include "Content/StickerSetDetailHostModel.h"
#include "Content/StickerSetListModel.h"
#include "Core/Published.h"
#include "Model/StickerSet.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContentStore;

// The state of the "Sticker Sets" section: the account's own sets and the
// shared library's, the creation sheet's form, the list's delete alert and
// the opened set.
//
// load() shows the spinner until the fetch ends; a failure keeps the list
// and sets `error`, which nothing clears while the screen lives. Loads may
// overlap: the one started last decides the list, so an older answer never
// replaces a newer one. create() makes the set, then fills it from the
// chosen ZIP; a failed fill leaves the empty set on the service (it shows
// after the next load). "Cancel" closes the sheet while a creation runs on.
//
// Tasks hold the model and the store weakly. GUI thread only; the store is
// not owned (null: nothing is loaded or sent).
class StickerSetsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(ContentStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(StickerSetListModel* stickerSets READ stickerSets CONSTANT)
    Q_PROPERTY(bool hasZip READ hasZip NOTIFY zipChanged)
    // The file button's text: the chosen file's name or "Choose ZIP file".
    Q_PROPERTY(QString zipButtonTitle READ zipButtonTitle NOTIFY zipChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(QString createButtonTitle READ createButtonTitle NOTIFY creatingChanged)
    Q_PROPERTY(bool hasDeleteTarget READ hasDeleteTarget NOTIFY deleteTargetChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTargetChanged)
    // The opened set's sheet, null while none is open.
    Q_PROPERTY(StickerSetDetailHostModel* openSet READ openSet NOTIFY openSetChanged)

public:
    VQ_PUBLISHED(bool, loading, setLoading, true)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)
    VQ_PUBLISHED(bool, createOpen, setCreateOpen, false)
    VQ_PUBLISHED_CUSTOM(QString, newName, setNewName)
    VQ_PUBLISHED_CUSTOM(bool, creating, setCreating, false)
    VQ_PUBLISHED(QString, createError, setCreateError)

public:
    explicit StickerSetsScreenModel(QObject* parent = nullptr);
    explicit StickerSetsScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~StickerSetsScreenModel() override;

    ContentStore* store() const;
    void setStore(ContentStore* store);
    StickerSetListModel* stickerSets() const { return m_stickerSets; }
    bool hasZip() const { return m_zipData.has_value(); }
    const QString& zipFilename() const { return m_zipFilename; }
    QString zipButtonTitle() const;
    bool canCreate() const;
    QString createButtonTitle() const;
    const std::optional<StickerSet>& deleteTarget() const { return m_deleteTarget; }
    bool hasDeleteTarget() const { return m_deleteTarget.has_value(); }
    QString deleteTitle() const;
    StickerSetDetailHostModel* openSet() const { return m_openSet; }

    QCoro::Task<> load();
    QCoro::Task<> deleteSet(std::optional<StickerSet> target);
    QCoro::Task<> create();

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void openCreate() { setCreateOpen(true); }
    // Closes the sheet and clears its form; a running creation goes on.
    Q_INVOKABLE void closeCreate();
    Q_INVOKABLE void startCreate() { create(); }
    // The chosen archive: read whole (none when that fails), its name kept
    // either way.
    Q_INVOKABLE void chooseZip(const QUrl& file);
    Q_INVOKABLE void requestDelete(const QString& setId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTarget(std::nullopt); }
    Q_INVOKABLE void openStickerSet(const QString& setId);
    Q_INVOKABLE void closeOpenSet();

Q_SIGNALS:
    void storeChanged();
    void zipChanged();
    void canCreateChanged();
    void deleteTargetChanged();
    void openSetChanged();

private:
    void setDeleteTarget(std::optional<StickerSet> target);
    void setZip(std::optional<QByteArray> data, QString filename);

    QPointer<ContentStore> m_store;
    StickerSetListModel* m_stickerSets;
    std::optional<QByteArray> m_zipData;
    QString m_zipFilename;
    std::optional<StickerSet> m_deleteTarget;
    StickerSetDetailHostModel* m_openSet = nullptr;
    quint64 m_loadGeneration = 0;
};
