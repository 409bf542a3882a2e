// AI prompts: the list (all, or of one scope), creation and deletion.

#include "ContentStore.h"

namespace {

const QString contentPromptsPath = QStringLiteral("device/ai-prompts");

}  // namespace

QCoro::Task<QList<RemoteAiPrompt>> ContentStore::fetchAiPrompts(std::optional<QString> scope) {
    std::optional<APIClient::QueryItems> query;
    if (scope) query = APIClient::QueryItems{{QStringLiteral("scope"), *scope}};
    const QString token = requireToken();
    const AiPromptsEnvelope answer =
        co_await client().request<AiPromptsEnvelope>(contentPromptsPath, QStringLiteral("GET"), query, std::nullopt, token);
    co_return answer.prompts;
}

QCoro::Task<RemoteAiPrompt> ContentStore::createAiPrompt(QString name, QString promptText) {
    const AnyEncodable body(CreateAiPromptRequest{name, promptText});
    const QString token = requireToken();
    const AiPromptEnvelope answer =
        co_await client().request<AiPromptEnvelope>(contentPromptsPath, QStringLiteral("POST"), std::nullopt, body, token);
    co_return answer.prompt;
}

QCoro::Task<void> ContentStore::deleteAiPrompt(QString id) {
    const QString token = requireToken();
    co_await client().request<OKFlag>(itemPath(contentPromptsPath, id), QStringLiteral("DELETE"), std::nullopt, std::nullopt,
                                      token);
}
