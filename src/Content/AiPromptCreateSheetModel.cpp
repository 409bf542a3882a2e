/*
 * Holds the name and text of a new prompt and sends them to the store. Each setter behind
 * canCreate signals canCreateChanged too, because that answer is worked out afresh from both texts
 * and the creating flag. create() may still be waiting when the sheet is gone, so after the await
 * it touches the sheet only through a guarded pointer.
 */
#include "AiPromptCreateSheetModel.h"

#include "Content/ContentScreenRules.h"
#include "Service/ContentStore.h"

AiPromptCreateSheetModel::AiPromptCreateSheetModel(ContentStore* store, std::function<void()> onClose,
                                                   std::function<void()> onCreated, QObject* parent)
    : QObject(parent), m_store(store), m_onClose(std::move(onClose)), m_onCreated(std::move(onCreated)) {}

void AiPromptCreateSheetModel::setName(const QString& value) {
    m_name = value;
    Q_EMIT nameChanged();
    Q_EMIT canCreateChanged();
}

void AiPromptCreateSheetModel::setPromptText(const QString& value) {
    m_promptText = value;
    Q_EMIT promptTextChanged();
    Q_EMIT canCreateChanged();
}

void AiPromptCreateSheetModel::setCreating(const bool& value) {
    m_creating = value;
    Q_EMIT creatingChanged();
    Q_EMIT canCreateChanged();
}

bool AiPromptCreateSheetModel::canCreate() const {
    return !m_creating && !ContentScreenRules::trimmedBlanks(m_name).isEmpty() &&
           !ContentScreenRules::trimmedBlanks(m_promptText).isEmpty();
}

QString AiPromptCreateSheetModel::createButtonTitle() const {
    return m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create");
}

void AiPromptCreateSheetModel::close() {
    if (m_onClose) m_onClose();
}

QCoro::Task<> AiPromptCreateSheetModel::create() {
    QPointer<AiPromptCreateSheetModel> self(this);
    QPointer<ContentStore> store = m_store;
    if (!store || !canCreate()) co_return;
    // Copied into the coroutine's frame, so it can be called after the sheet is destroyed.
    const std::function<void()> onCreated = m_onCreated;
    // Turns canCreate false, so a second call during the wait returns at the check above.
    setCreating(true);
    setError(QString());
    QString error;
    try {
        co_await store->createAiPrompt(ContentScreenRules::trimmedBlanks(m_name),
                                       ContentScreenRules::trimmedBlanks(m_promptText));
    } catch (...) {
        error = ContentScreenRules::describe(std::current_exception());
    }
    if (error.isEmpty()) {
        if (onCreated) onCreated();
    } else if (self) {
        self->setError(error);
    }
    // Tested again because the callback above is free to end the sheet.
    if (self) self->setCreating(false);
}
