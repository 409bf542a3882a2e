#include "AiPromptsScreenModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"

AiPromptsScreenModel::AiPromptsScreenModel(QObject* parent) : AiPromptsScreenModel(nullptr, parent) {}

AiPromptsScreenModel::AiPromptsScreenModel(ContentStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_prompts(new AiPromptListModel(this)) {
    connect(m_prompts, &QAbstractItemModel::modelReset, this, &AiPromptsScreenModel::contentStateChanged);
}

AiPromptsScreenModel::~AiPromptsScreenModel() = default;

ContentStore* AiPromptsScreenModel::store() const { return m_store; }

void AiPromptsScreenModel::setStore(ContentStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void AiPromptsScreenModel::setLoading(const bool& value) {
    m_loading = value;
    Q_EMIT loadingChanged();
    Q_EMIT contentStateChanged();
}

void AiPromptsScreenModel::setCreateOpen(const bool& value) {
    if (value == m_createOpen) return;
    m_createOpen = value;
    if (m_createSheet) {
        // A running creation goes on; the sheet's state does not.
        m_createSheet->deleteLater();
        m_createSheet = nullptr;
    }
    if (value) {
        QPointer<AiPromptsScreenModel> self(this);
        m_createSheet = new AiPromptCreateSheetModel(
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

AiPromptsScreenModel::ContentState AiPromptsScreenModel::contentState() const {
    if (m_loading) return ContentState::Loading;
    return m_prompts->count() > 0 ? ContentState::Grid : ContentState::Empty;
}

QString AiPromptsScreenModel::deleteTitle() const {
    return ContentScreenRules::deleteTitle(m_deleteTarget ? m_deleteTarget->name : QString());
}

void AiPromptsScreenModel::setDeleteTarget(std::optional<RemoteAiPrompt> target) {
    m_deleteTarget = std::move(target);
    Q_EMIT deleteTargetChanged();
}

void AiPromptsScreenModel::requestDelete(const QString& promptId) {
    if (std::optional<RemoteAiPrompt> prompt = m_prompts->find(promptId)) setDeleteTarget(std::move(prompt));
}

void AiPromptsScreenModel::confirmDelete() {
    // The prompt the alert names now: closing the alert clears the target.
    std::optional<RemoteAiPrompt> target = m_deleteTarget;
    setDeleteTarget(std::nullopt);
    deletePrompt(std::move(target));
}

QCoro::Task<> AiPromptsScreenModel::load() {
    QPointer<AiPromptsScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    QList<RemoteAiPrompt> prompts;
    QString error;
    try {
        prompts = co_await store->fetchAiPrompts(QStringLiteral("mine"));
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self || self->m_loadGeneration != generation) co_return;
    if (error.isEmpty()) m_prompts->setItems(prompts);
    else setError(error);
    setLoading(false);
}

QCoro::Task<> AiPromptsScreenModel::deletePrompt(std::optional<RemoteAiPrompt> target) {
    QPointer<AiPromptsScreenModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!target || !store) co_return;
    QString error;
    try {
        co_await store->deleteAiPrompt(target->id);
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (!self) co_return;
    if (error.isEmpty()) co_await load();
    else setError(error);
    if (self) self->setDeleteTarget(std::nullopt);
}
