#pragma once

#include "Settings/SettingsBodyForm.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class ContentStore;
class EventStore;
class RemoteImageCache;
class RemoteLUTCache;

// What a hosting tab gives its effect cards: the effects body they edit, the
// tab's save (started after every change, not awaited), the editor's
// previewed filter, the tab's error banner (a failed template save), and the
// stores they fetch from (the shared ones when null).
struct EffectCardHost {
    QPointer<EffectsSettingsForm> form;
    QPointer<EventStore> store;
    std::optional<QString> serverID;
    std::function<void()> save;
    std::function<void(const QString&)> previewFilter;
    std::function<void(const QString&)> showError;
    ContentStore* content = nullptr;
    RemoteImageCache* images = nullptr;
    RemoteLUTCache* luts = nullptr;
    // The background removal card's pause before a slider or radio change is sent.
    std::chrono::milliseconds backgroundSaveDelay{350};

    EffectsSettingsUpdate body() const { return form ? form->value() : EffectsSettingsUpdate(); }
    void setBody(const EffectsSettingsUpdate& body) const {
        if (form) form->setValue(body);
    }
    void requestSave() const {
        if (save) save();
    }
    ContentStore& contentStore() const;
    RemoteImageCache& imageCache() const;
    RemoteLUTCache& lutCache() const;
};
