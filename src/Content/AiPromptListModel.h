#pragma once

#include "Content/ContentRecordListModel.h"
#include "Model/RemoteAiPrompt.h"

#include <QtQml/qqmlregistration.h>

// The AI prompt cards: one row per prompt.
class AiPromptListModel : public ContentRecordListModel<RemoteAiPrompt> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the AI prompts screen's model")
public:
    enum Role {
        PromptIdRole = Qt::UserRole + 1,
        NameRole,
        // The aspect ratio, each word capitalised.
        AspectTextRole,
        // The preview's address when it may be loaded, else "".
        PreviewUrlRole,
        // No preview address, or one that is not a URL: the wand instead.
        ShowsWandRole,
    };

    explicit AiPromptListModel(QObject* parent = nullptr) : ContentRecordListModel(false, parent) {}

    static bool showsWand(const RemoteAiPrompt& prompt);
    static QString previewUrl(const RemoteAiPrompt& prompt);

protected:
    QHash<int, QByteArray> recordRoleNames() const override;
    QVariant dataFor(const RemoteAiPrompt& prompt, int role) const override;
};
