#pragma once

#include "Content/AiPromptCreateSheetModel.h"
#include "Content/AiPromptListModel.h"
#include "Core/Published.h"
#include "Model/RemoteAiPrompt.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContentStore;

// The state of the "AI Prompts" section: the account's own prompts (scope
// "mine"), the creation sheet and the delete alert. Loads follow the rules
// of the other content screens: the spinner while one runs, the newest
// decides the list, and `error` stays once set.
//
// Tasks hold the model and the store weakly. GUI thread only; the store is
// not owned (null: nothing is loaded or sent).
class AiPromptsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/ContentStore.h")
    Q_PROPERTY(ContentStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(AiPromptListModel* prompts READ prompts CONSTANT)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
    // The sheet while it shows, else null; each opening makes a new one.
    Q_PROPERTY(AiPromptCreateSheetModel* createSheet READ createSheet NOTIFY createOpenChanged)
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
    explicit AiPromptsScreenModel(QObject* parent = nullptr);
    explicit AiPromptsScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~AiPromptsScreenModel() override;

    ContentStore* store() const;
    void setStore(ContentStore* store);
    AiPromptListModel* prompts() const { return m_prompts; }
    ContentState contentState() const;
    AiPromptCreateSheetModel* createSheet() const { return m_createSheet; }
    const std::optional<RemoteAiPrompt>& deleteTarget() const { return m_deleteTarget; }
    bool hasDeleteTarget() const { return m_deleteTarget.has_value(); }
    QString deleteTitle() const;

    QCoro::Task<> load();
    QCoro::Task<> deletePrompt(std::optional<RemoteAiPrompt> target);

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void openCreate() { setCreateOpen(true); }
    Q_INVOKABLE void closeCreate() { setCreateOpen(false); }
    Q_INVOKABLE void requestDelete(const QString& promptId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete() { setDeleteTarget(std::nullopt); }

Q_SIGNALS:
    void storeChanged();
    void contentStateChanged();
    void deleteTargetChanged();

private:
    void setDeleteTarget(std::optional<RemoteAiPrompt> target);

    QPointer<ContentStore> m_store;
    AiPromptListModel* m_prompts;
    AiPromptCreateSheetModel* m_createSheet = nullptr;
    std::optional<RemoteAiPrompt> m_deleteTarget;
    quint64 m_loadGeneration = 0;
};
