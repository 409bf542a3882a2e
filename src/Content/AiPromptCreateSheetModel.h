#pragma once

#include "Core/Published.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ContentStore;

// The new AI prompt sheet: a name and a prompt text, both sent trimmed of
// spaces and tabs. Each opening makes a new one. onCreated follows a
// successful creation even when the sheet was closed meanwhile, so the
// list still reloads. GUI thread only; the store is not owned.
class AiPromptCreateSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the AI prompts screen's model")
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(QString createButtonTitle READ createButtonTitle NOTIFY creatingChanged)

public:
    VQ_PUBLISHED_CUSTOM(QString, name, setName)
    VQ_PUBLISHED_CUSTOM(QString, promptText, setPromptText)
    VQ_PUBLISHED_CUSTOM(bool, creating, setCreating, false)
    // "" when there is no error.
    VQ_PUBLISHED(QString, error, setError)

public:
    AiPromptCreateSheetModel(ContentStore* store, std::function<void()> onClose, std::function<void()> onCreated,
                             QObject* parent = nullptr);

    bool canCreate() const;
    QString createButtonTitle() const;

    QCoro::Task<> create();

    Q_INVOKABLE void close();
    Q_INVOKABLE void startCreate() { create(); }

Q_SIGNALS:
    void canCreateChanged();

private:
    QPointer<ContentStore> m_store;
    std::function<void()> m_onClose;
    std::function<void()> m_onCreated;
};
