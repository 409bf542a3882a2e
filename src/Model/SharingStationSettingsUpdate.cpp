#include "SharingStationSettingsUpdate.h"

#include "Model/RemoteEvent.h"

SharingStationSettingsUpdate SharingStationSettingsUpdate::fromRemote(const RemoteEvent&) { return {}; }

const SettingsBodyFields<SharingStationSettingsUpdate>& SharingStationSettingsUpdate::fields() {
    static const SettingsBodyFields<SharingStationSettingsUpdate> table;
    return table;
}
