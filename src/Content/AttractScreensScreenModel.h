#pragma once

#include "Content/AttractScreenCreateSheetModel.h"
#include "Content/AttractScreenListModel.h"
#include "Core/Published.h"
#include "Model/RemoteAttractScreen.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContentStore;

// The state of the "Attract Screens" section: the account's attract
// screens, the creation sheet and the delete alert. Loads follow the rules
// of the other content screens: the spinner while one runs, the newest
// decides the list, and `error` stays once set.
//
// Tasks hold the model and the store weakly. GUI thread only; the store is
// not owned (null: nothing is loaded or sent).
class AttractScreensScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(ContentStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(AttractScreenListModel* screens READ screens CONSTANT)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
    // The sheet while it shows, else null; each opening makes a new one.
    Q_PROPERTY(AttractScreenCreateSheetModel* createSheet READ createSheet NOTIFY createOpenChanged)
    Q_PROPERTY(bool hasDeleteTarget READ hasDeleteTarget NOTIFY deleteTargetChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTargetChanged)

public:
    enum class ContentState { Loading, Grid, Empty };
    Q_ENUM(ContentState)

    VQ_PUBLISHED_CUSTOM(bool, loading, setLoading, true)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)
    VQ_PUBLISHED_CUSTOM(bool, createOpen, setCreateOpen, false)

public:
    explicit AttractScreensScreenModel(QObject* parent = nullptr);
    explicit AttractScreensScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~AttractScreensScreenModel() override;

    ContentStore* store() const;
    void setStore(ContentStore* store);
    AttractScreenListModel* screens() const { return m_screens; }
    ContentState contentState() const;
    AttractScreenCreateSheetModel* createSheet() const { return m_createSheet; }
    const std::optional<RemoteAttractScreen>& deleteTarget() const { return m_deleteTarget; }
    bool hasDeleteTarget() const { return m_deleteTarget.has_value(); }
    QString deleteTitle() const;

    // The card's preview box: the screen's aspect fitted into the card's
    // width × 128.
    Q_INVOKABLE QSizeF previewSize(double aspect, double availableWidth) const {
        return AttractScreenListModel::previewSize(aspect, availableWidth);
    }

    QCoro::Task<> load();
    QCoro::Task<> deleteScreen(std::optional<RemoteAttractScreen> target);

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void openCreate() { setCreateOpen(true); }
    Q_INVOKABLE void closeCreate() { setCreateOpen(false); }
    Q_INVOKABLE void requestDelete(const QString& screenId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTarget(std::nullopt); }

Q_SIGNALS:
    void storeChanged();
    void contentStateChanged();
    void deleteTargetChanged();

private:
    void setDeleteTarget(std::optional<RemoteAttractScreen> target);

    QPointer<ContentStore> m_store;
    AttractScreenListModel* m_screens;
    AttractScreenCreateSheetModel* m_createSheet = nullptr;
    std::optional<RemoteAttractScreen> m_deleteTarget;
    quint64 m_loadGeneration = 0;
};
