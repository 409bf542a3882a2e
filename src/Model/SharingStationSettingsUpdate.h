#pragma once

#include "Model/SettingsBodyFields.h"

#include <QJsonObject>

struct RemoteEvent;

// The body of the sharing-station tab's save, which that tab holds itself.
// Its fields come with the tab; until then it carries nothing, and a save
// sends an empty object (which changes nothing on the service).
struct SharingStationSettingsUpdate {
    static SharingStationSettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const { return {}; }
    bool operator==(const SharingStationSettingsUpdate&) const = default;

    static const SettingsBodyFields<SharingStationSettingsUpdate>& fields();
};
