#pragma once

// The content store's answers, each wrapping its payload under one key (two
// for the paged template library and the libraries). Every key is required
// unless said otherwise; one record that fails fails the whole answer. The
// content store names them `ContentStore::AttractScreenEnvelope` and so on.

#include "Model/AttractLibraryAlbum.h"
#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteTemplate.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// {"attractScreen": …}: the answer of a call that creates or changes one
// attract screen. The key is required.
struct ContentStoreAttractScreenEnvelope {
    RemoteAttractScreen attractScreen;

    static ContentStoreAttractScreenEnvelope fromJson(const QJsonObject& object);
};

// {"attractScreens": […]}.
struct ContentStoreAttractScreensEnvelope {
    QList<RemoteAttractScreen> attractScreens;

    static ContentStoreAttractScreensEnvelope fromJson(const QJsonObject& object);
};

// {"url", "kind"}: the answer of an attract-screen media upload.
struct ContentStoreAttractScreenUploadResponse {
    QString url;
    QString kind;

    static ContentStoreAttractScreenUploadResponse fromJson(const QJsonObject& object);
};

// {"albums", "categories"}: the attract library, returned whole.
struct ContentStoreAttractLibraryResponse {
    QList<AttractLibraryAlbum> albums;
    QStringList categories;

    static ContentStoreAttractLibraryResponse fromJson(const QJsonObject& object);
};

// {"prompt": …}: the answer of the call that creates an AI prompt. The key is
// required.
struct ContentStoreAiPromptEnvelope {
    RemoteAiPrompt prompt;

    static ContentStoreAiPromptEnvelope fromJson(const QJsonObject& object);
};

// {"prompts": […]}.
struct ContentStoreAiPromptsEnvelope {
    QList<RemoteAiPrompt> prompts;

    static ContentStoreAiPromptsEnvelope fromJson(const QJsonObject& object);
};

// {"template": …}.
struct ContentStoreTemplateEnvelope {
    RemoteTemplate templ;  // "template"

    static ContentStoreTemplateEnvelope fromJson(const QJsonObject& object);
};

// {"templates": […]}.
struct ContentStoreTemplatesEnvelope {
    QList<RemoteTemplate> templates;

    static ContentStoreTemplatesEnvelope fromJson(const QJsonObject& object);
};

// One page of the template library: "nextCursor" missing or null means no
// further page.
struct ContentStoreLibraryTemplatesEnvelope {
    QList<RemoteTemplate> templates;
    std::optional<QString> nextCursor;

    static ContentStoreLibraryTemplatesEnvelope fromJson(const QJsonObject& object);
};
