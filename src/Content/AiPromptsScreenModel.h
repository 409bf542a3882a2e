#pragma once

#include "Content/AiPromptCreateSheetModel.h"
#include "Content/AiPromptListModel.h"
#include "Content/OwnContentScreenModel.h"
#include "Model/RemoteAiPrompt.h"

#include <QtQml/qqmlregistration.h>

// The state of the "AI Prompts" section: the account's own prompts (scope
// "mine"), the creation sheet and the delete alert.
class AiPromptsScreenModel : public OwnContentScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AiPromptListModel* prompts READ prompts CONSTANT)
    // The sheet while it shows, else null; each opening makes a new one.
    Q_PROPERTY(AiPromptCreateSheetModel* createSheet READ createSheet NOTIFY createOpenChanged)

public:
    explicit AiPromptsScreenModel(QObject* parent = nullptr);
    explicit AiPromptsScreenModel(ContentStore* store, QObject* parent = nullptr);
    ~AiPromptsScreenModel() override;

    AiPromptListModel* prompts() const { return m_prompts; }
    AiPromptCreateSheetModel* createSheet() const { return static_cast<AiPromptCreateSheetModel*>(createSheetObject()); }

protected:
    int itemCount() const override;
    std::optional<QString> nameOf(const QString& itemId) const override;
    QObject* makeCreateSheet() override;
    QCoro::Task<std::function<void()>> fetch(ContentStore& store) override;
    QCoro::Task<> deleteRemote(ContentStore& store, QString itemId) override;

private:
    AiPromptListModel* m_prompts;
};
