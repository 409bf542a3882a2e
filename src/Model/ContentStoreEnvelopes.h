#pragma once

// The content store's one-record answers. The content store names them
// `ContentStore::AttractScreenEnvelope` and `ContentStore::AiPromptEnvelope`.

#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteAttractScreen.h"

#include <QJsonObject>

// {"attractScreen": …}: the answer of a call that creates or changes one
// attract screen. The key is required.
struct ContentStoreAttractScreenEnvelope {
    RemoteAttractScreen attractScreen;

    static ContentStoreAttractScreenEnvelope fromJson(const QJsonObject& object);
};

// {"prompt": …}: the answer of the call that creates an AI prompt. The key is
// required.
struct ContentStoreAiPromptEnvelope {
    RemoteAiPrompt prompt;

    static ContentStoreAiPromptEnvelope fromJson(const QJsonObject& object);
};
