#pragma once

#include "Model/RemoteFilter.h"
#include "Model/RemoteStickerSetData.h"
#include "Model/RemoteTemplate.h"
#include "Model/SettingsBodyFields.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the effects tab's save (and, for a "Virtual" event, the
// branding tab's second save), sent whole as the PATCH of the event: the
// colour filters offered (a set of filter ids, sent as an array in sorted
// order), the sticker set (left out when none) and the glam filter (3 keys).
//
// The chosen filters, sticker set and templates as records are kept for the
// panel to show and never sent.
struct EffectsSettingsUpdate {
    QSet<QString> filterIds;
    std::optional<QString> stickerSetId;
    bool glamFilterEnabled = true;
    // Display only.
    QList<RemoteFilter> selectedFilters;
    std::optional<RemoteStickerSetData> selectedStickerSet;
    QList<RemoteTemplate> selectedTemplates;

    // The event's effects: the ids of its filters and of its sticker set, its
    // glam filter (on when the document has no value), and the records of
    // its filters, sticker set and templates for display.
    static EffectsSettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const;
    // Every field; the records compare by id (a filter's, the set's, each
    // template's, in order), so an edit inside a template copy that keeps
    // its id, such as its background removal, leaves the body equal.
    bool operator==(const EffectsSettingsUpdate&) const = default;

    // The sent fields and the chosen templates (the filter and sticker
    // records are read by their ids).
    static const SettingsBodyFields<EffectsSettingsUpdate>& fields();
};
