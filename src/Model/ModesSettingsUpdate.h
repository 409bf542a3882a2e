#pragma once

#include "Model/RemoteAiPrompt.h"
#include "Model/RemoteSlowMoTimelineClip.h"
#include "Model/RemoteTemplate.h"
#include "Model/SettingsBodyFields.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the capture modes tab's save, sent whole as the PATCH of the
// event. So far it holds the capture modes offered (a set, sent as an array
// in sorted order), the boomerang's and the slow motion's recording lengths,
// and the slow motion's timeline and soundtrack (left out when none); the
// modes tab adds the rest of its settings.
//
// The templates and AI prompts the event uses are kept for the panel to show
// and never sent.
struct ModesSettingsUpdate {
    QSet<QString> captureModes{QStringLiteral("photo")};
    double boomerangRecordingSeconds = 2.5;
    double slowMoRecordingSeconds = 6.0;
    QList<RemoteSlowMoTimelineClip> slowMoTimelineClips;
    std::optional<QString> slowMoSoundtrackUrl;
    // Display only.
    QList<RemoteTemplate> selectedTemplates;
    QList<RemoteAiPrompt> selectedAiPrompts;

    // The event's values of the same-named members of the document; the
    // selected templates and AI prompts are left to the tab's load.
    static ModesSettingsUpdate fromRemote(const RemoteEvent& remote);
    // Recording lengths that are not finite are left out (they could only be null).
    QJsonObject toJson() const;
    bool operator==(const ModesSettingsUpdate&) const = default;

    static const SettingsBodyFields<ModesSettingsUpdate>& fields();
};
