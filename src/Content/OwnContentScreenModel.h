#pragma once

#include "Core/Published.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContentStore;

// What the content hub's screens of the account's own items share: the
// store, the spinner and the error line, the creation sheet's lifetime and
// the delete alert. Loads follow one rule: the spinner while one runs, the
// newest decides the list, and `error` stays once set.
//
// A screen adds its list, its sheet and its two store calls. Tasks hold the
// model and the store weakly. GUI thread only; the store is not owned
// (null: nothing is loaded or sent).
class OwnContentScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the content hub's screen models.")
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(ContentStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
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
    ~OwnContentScreenModel() override;

    ContentStore* store() const;
    void setStore(ContentStore* store);
    ContentState contentState() const;
    bool hasDeleteTarget() const { return !m_deleteTargetId.isEmpty(); }
    // The id of the item the delete alert names; "" for none.
    const QString& deleteTargetId() const { return m_deleteTargetId; }
    QString deleteTitle() const;

    QCoro::Task<> load();
    QCoro::Task<> deleteItem(QString itemId);

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void openCreate() { setCreateOpen(true); }
    Q_INVOKABLE void closeCreate() { setCreateOpen(false); }
    Q_INVOKABLE void requestDelete(const QString& itemId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTarget({}, {}); }

Q_SIGNALS:
    void storeChanged();
    void contentStateChanged();
    void deleteTargetChanged();

protected:
    explicit OwnContentScreenModel(ContentStore* store, QObject* parent);

    virtual int itemCount() const = 0;
    // The listed item's name, if `itemId` is listed.
    virtual std::optional<QString> nameOf(const QString& itemId) const = 0;
    // Fetches the list; the answer is a step that shows it, run only when
    // this is still the newest load.
    virtual QCoro::Task<std::function<void()>> fetch(ContentStore& store) = 0;
    virtual QCoro::Task<> deleteRemote(ContentStore& store, QString itemId) = 0;
    // A new sheet for one showing; it calls `closeSheet` when dismissed
    // and `sheetCreated` after a creation.
    virtual QObject* makeCreateSheet() = 0;
    QObject* createSheetObject() const { return m_createSheet; }
    void closeSheet() { setCreateOpen(false); }
    void sheetCreated();

    QPointer<ContentStore> m_store;

private:
    void setDeleteTarget(QString itemId, QString name);

    QObject* m_createSheet = nullptr;
    QString m_deleteTargetId;
    QString m_deleteTargetName;
    quint64 m_loadGeneration = 0;
};
