// The account's AI prompts: the list, creation and deletion.

#include "AccountContent.h"
#include "ContentStore.h"
#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QJsonArray>
#include <QUuid>

namespace AiPromptRoutesDetail {

// Keeps an account's prompts as documents of one kind in the content store and answers the device
// routes from there. The list, create and delete handlers each begin with the adoption step, which
// copies prompts embedded in the account's events into that store and notes in a store setting
// that it has run. Adopted and newly created prompts both pass through the same completion step,
// so stored prompts carry the same generation settings.
const QString promptKind = QStringLiteral("ai-prompt");

// The generation settings of a prompt made from a name and a text alone.
QJsonObject completedPrompt(QJsonObject prompt) {
    // A key that is missing, null or not a string gets the default; a string already there stays,
    // even an empty one.
    const auto fill = [&prompt](const char* key, const QString& value) {
        if (!prompt.value(QString::fromLatin1(key)).isString()) prompt.insert(QString::fromLatin1(key), value);
    };
    fill("modelKey", QStringLiteral("image-gen-v2"));
    fill("imageSize", QStringLiteral("1024x1024"));
    fill("aspectRatio", QStringLiteral("1:1"));
    fill("guestWaitMode", QStringLiteral("wait"));
    return prompt;
}

// The prompts the account's events already offer become its own, once.
void adoptEventPrompts(Store& store, ContentStore& content, const QString& accountId) {
    const QString key = QStringLiteral("ai-prompts-adopted:") + accountId;
    // The events still hold their prompts after adoption, so without this marker a deleted prompt
    // would come back on the next call.
    if (store.setting(key)) return;
    for (const QJsonObject& event : store.events(accountId)) {
        for (const QJsonValue& value : event.value(QStringLiteral("aiPrompts")).toArray()) {
            const QJsonObject prompt = value.toObject();
            if (!prompt.value(QStringLiteral("id")).isString() || !prompt.value(QStringLiteral("name")).isString() ||
                !prompt.value(QStringLiteral("promptText")).isString())
                continue;
            // The first copy of an id wins: a prompt offered by two events is stored once, and a
            // stored one is not overwritten.
            if (!content.document(promptKind, accountId, prompt.value(QStringLiteral("id")).toString()))
                content.put(promptKind, accountId, completedPrompt(prompt));
        }
    }
    // Set only after the loop. If a call above throws, the next request starts again, and the
    // check for stored ids keeps that repeat from replacing anything.
    store.setSetting(key, QStringLiteral("yes"));
}

const RouteFamily aiPromptRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);

    // Every scope lists the account's own prompts.
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("device/ai-prompts")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventPrompts(store, content, accountId);
                   QJsonArray prompts;
                   for (const QJsonObject& prompt : content.documents(promptKind, accountId)) prompts.append(prompt);
                   return Reply::json(QJsonObject{{QStringLiteral("prompts"), prompts}});
               });

    router.add(QStringLiteral("POST"), Router::api(QStringLiteral("device/ai-prompts")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   adoptEventPrompts(store, content, accountId);
                   const QJsonObject body = request.jsonObject();
                   // Id128 gives 32 hex digits without braces or dashes, of which the first 12
                   // follow "ai_". Only the name and the text are taken from the body.
                   const QJsonObject prompt = completedPrompt(
                       {{QStringLiteral("id"), QStringLiteral("ai_") + QUuid::createUuid().toString(QUuid::Id128).left(12)},
                        {QStringLiteral("name"), Body::requiredString(body, QStringLiteral("name"))},
                        {QStringLiteral("promptText"), Body::requiredString(body, QStringLiteral("promptText"))},
                        {QStringLiteral("maxRerolls"), 3}});
                   content.put(promptKind, accountId, prompt);
                   return Reply::json(QJsonObject{{QStringLiteral("prompt"), prompt}});
               });

    router.add(QStringLiteral("DELETE"), Router::api(QStringLiteral("device/ai-prompts/:id")), Access::Device,
               [&store, &content](const Request& request) {
                   const QString accountId = request.session().accountId;
                   // Adoption has to come first here, or a prompt known only from an event would
                   // answer 404 and then appear in the next list.
                   adoptEventPrompts(store, content, accountId);
                   if (!content.remove(promptKind, accountId, request.parameter("id")))
                       throw HttpError(404, QStringLiteral("Prompt not found."), QStringLiteral("not_found"));
                   return Reply::ok();
               });
});

}  // namespace AiPromptRoutesDetail

// The qualified name is needed: a plain adoptEventPrompts would find this member first and call
// itself without end.
void AccountContent::adoptEventPrompts(Store& store, ContentStore& content, const QString& accountId) {
    AiPromptRoutesDetail::adoptEventPrompts(store, content, accountId);
}
