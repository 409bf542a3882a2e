/*
 * Supplies the AI prompt parts of the shared content screen: loading, deleting, naming and the
 * creation sheet. The list model holds the rows, and count and names are read from it.
 */
#include "AiPromptsScreenModel.h"

#include "Service/ContentStore.h"

AiPromptsScreenModel::AiPromptsScreenModel(QObject* parent) : AiPromptsScreenModel(nullptr, parent) {}

AiPromptsScreenModel::AiPromptsScreenModel(ContentStore* store, QObject* parent)
    : OwnContentScreenModel(store, parent), m_prompts(new AiPromptListModel(this)) {
    connect(m_prompts, &QAbstractItemModel::modelReset, this, &AiPromptsScreenModel::contentStateChanged);
}

AiPromptsScreenModel::~AiPromptsScreenModel() = default;

int AiPromptsScreenModel::itemCount() const { return m_prompts->count(); }

std::optional<QString> AiPromptsScreenModel::nameOf(const QString& itemId) const {
    if (std::optional<RemoteAiPrompt> item = m_prompts->find(itemId)) return item->name;
    return std::nullopt;
}

QObject* AiPromptsScreenModel::makeCreateSheet() {
    // The sheet is a child of this model, but its create() copies the second callback and can
    // outlast both, hence the guarded pointer.
    QPointer<AiPromptsScreenModel> self(this);
    return new AiPromptCreateSheetModel(
        m_store, [self] { if (self) self->closeSheet(); }, [self] { if (self) self->sheetCreated(); }, this);
}

QCoro::Task<std::function<void()>> AiPromptsScreenModel::fetch(ContentStore& store) {
    QList<RemoteAiPrompt> prompts = co_await store.fetchAiPrompts(QStringLiteral("mine"));
    // Loading leaves the list alone; rows change when the caller runs this function, which needs
    // this model alive.
    co_return [this, prompts = std::move(prompts)] { m_prompts->setItems(prompts); };
}

QCoro::Task<> AiPromptsScreenModel::deleteRemote(ContentStore& store, QString itemId) {
    co_await store.deleteAiPrompt(std::move(itemId));
}
