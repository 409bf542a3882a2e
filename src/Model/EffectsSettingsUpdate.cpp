#include "EffectsSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

EffectsSettingsUpdate EffectsSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    EffectsSettingsUpdate b;
    for (const RemoteFilter& filter : remote.filters) b.filterIds.insert(filter.id);
    if (remote.stickerSet) b.stickerSetId = remote.stickerSet->id;
    b.glamFilterEnabled = remote.glamFilterEnabled.value_or(true);
    b.selectedFilters = remote.filters;
    b.selectedStickerSet = remote.stickerSet;
    b.selectedTemplates = remote.templates;
    return b;
}

QJsonObject EffectsSettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("filterIds"), SettingsFieldValue::sortedList(filterIds))
        .set(QStringLiteral("stickerSetId"), stickerSetId)
        .set(QStringLiteral("glamFilterEnabled"), glamFilterEnabled)
        .object();
}

const SettingsBodyFields<EffectsSettingsUpdate>& EffectsSettingsUpdate::fields() {
    using B = EffectsSettingsUpdate;
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("filterIds"), &B::filterIds)
        .add(QStringLiteral("stickerSetId"), &B::stickerSetId)
        .add(QStringLiteral("glamFilterEnabled"), &B::glamFilterEnabled)
        .add(QStringLiteral("selectedTemplates"), &B::selectedTemplates);
    return table;
}
