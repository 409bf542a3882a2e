/*
 * Turns picked files into addresses held in the settings body. makeActions and iconActions build
 * objects whose handlers await upload() and then, if the model still exists, write the returned
 * address through editBody. upload() throws when the event has no service id or no store, so the
 * body stays as it was after a failure. Some fields are saved at once through saveAndWait, while
 * the others are left to the autosave.
 */
#include "EventInterfaceSettingsTabModel.h"

#include "Service/APIError.h"
#include "Service/EventStore.h"

QString EventInterfaceSettingsTabModel::noServiceIdMessage() {
    return QStringLiteral("Save this event to your account first.");
}

QCoro::Task<QString> EventInterfaceSettingsTabModel::upload(UploadBody data, QString mimeType,
                                                            std::optional<QString> fileName) {
    SettingsTabController* tab = controller();
    if (!tab || !tab->event().serverID) throw APIError::server(noServiceIdMessage());
    QPointer<EventStore> store = tab->store();
    if (!store) throw APIError::server(noServiceIdMessage());
    // Copied into the coroutine's frame, so the id stays valid during the upload even if the
    // controller goes away.
    const QString serverID = *tab->event().serverID;
    co_return co_await store->uploadEventAsset(serverID, std::move(data), std::move(mimeType), std::move(fileName));
}

QCoro::Task<void> EventInterfaceSettingsTabModel::saveAndWait() {
    QPointer<SettingsTabController> tab = controller();
    if (tab) co_await tab->saveAndWait();
}

// The member pointer and the key must name the same field: an upload writes through the pointer,
// while a removal hands both to clearField. Each call creates a new object owned by the model,
// with no cache as in iconActions.
AssetUploadActions* EventInterfaceSettingsTabModel::makeActions(std::optional<QString> InterfaceSettingsUpdate::*field,
                                                                const QString& key, bool saves, bool removable) {
    AssetUploadActions::Upload onUpload = [this, field, saves](UploadBody data, QString mimeType,
                                                                std::optional<QString> fileName) -> QCoro::Task<void> {
        QPointer<EventInterfaceSettingsTabModel> self(this);
        const QString url = co_await upload(std::move(data), std::move(mimeType), std::move(fileName));
        // The model may have been destroyed during the upload, so neither the edit nor the save
        // may run before this test.
        if (!self) co_return;
        editBody([&](InterfaceSettingsUpdate& body) { body.*field = url; });
        if (saves) co_await saveAndWait();
    };
    AssetUploadActions::Remove onRemove;
    if (removable) {
        // The auto-start background and the standby media save at once; the
        // others wait for the autosave.
        const bool savesOnRemove = saves || key == QLatin1String("standbyScreenMediaUrl");
        onRemove = [this, field, key, savesOnRemove]() -> QCoro::Task<void> {
            QPointer<EventInterfaceSettingsTabModel> self(this);
            clearField(field, key);
            if (savesOnRemove && self) co_await saveAndWait();
        };
    }
    return new AssetUploadActions(std::move(onUpload), std::move(onRemove), this);
}

// Keeps one object per button key, and passes no remove handler.
AssetUploadActions* EventInterfaceSettingsTabModel::iconActions(const QString& key) {
    if (AssetUploadActions* actions = m_iconActions.value(key)) return actions;
    auto* actions = new AssetUploadActions(
        [this, key](UploadBody data, QString mimeType, std::optional<QString> fileName) -> QCoro::Task<void> {
            QPointer<EventInterfaceSettingsTabModel> self(this);
            const QString url = co_await upload(std::move(data), std::move(mimeType), std::move(fileName));
            if (!self) co_return;
            // Read again: the label may have changed while the file went up.
            // The entry is written only while the group still exists, so an
            // upload that ends after customizing was turned off adds nothing.
            editBody([&](InterfaceSettingsUpdate& body) {
                if (!body.customizeButtonsEnabled) return;
                RemoteCaptureButtonCustomization entry;
                entry.label = body.captureButtonCustomizations.value(key).label;
                entry.imageUrl = url;
                body.captureButtonCustomizations.insert(key, entry);
            });
        },
        {}, this);
    m_iconActions.insert(key, actions);
    return actions;
}
