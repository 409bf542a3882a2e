/*
 * Maps a prompt to the values its card reads. The wand and the preview address are decided
 * together: previewUrl asks showsWand first, and so dereferences the optional address only when
 * there is one.
 */
#include "AiPromptListModel.h"

#include "Content/ContentScreenRules.h"

#include <QUrl>

QHash<int, QByteArray> AiPromptListModel::recordRoleNames() const {
    return {{PromptIdRole, "promptId"},
            {NameRole, "name"},
            {AspectTextRole, "aspectText"},
            {PreviewUrlRole, "previewUrl"},
            {ShowsWandRole, "showsWand"}};
}

bool AiPromptListModel::showsWand(const RemoteAiPrompt& prompt) {
    if (!prompt.previewImageUrl || prompt.previewImageUrl->isEmpty()) return true;
    return !QUrl(*prompt.previewImageUrl, QUrl::StrictMode).isValid();
}

QString AiPromptListModel::previewUrl(const RemoteAiPrompt& prompt) {
    // A valid URL that is not loadable passes showsWand but fails here: the card then gets neither
    // wand nor address.
    if (showsWand(prompt) || !ContentScreenRules::isLoadableImageUrl(*prompt.previewImageUrl)) return {};
    return *prompt.previewImageUrl;
}

QVariant AiPromptListModel::dataFor(const RemoteAiPrompt& prompt, int role) const {
    switch (role) {
    case PromptIdRole: return prompt.id;
    case NameRole: return prompt.name;
    case AspectTextRole: return ContentScreenRules::capitalizedWords(prompt.aspectRatio);
    case PreviewUrlRole: return previewUrl(prompt);
    case ShowsWandRole: return showsWand(prompt);
    default: return {};
    }
}
