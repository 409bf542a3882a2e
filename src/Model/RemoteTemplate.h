#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One alternative canvas of a template (AI, GIF, boomerang or video, portrait
// or landscape): a whole canvas of its own. Only `backgroundImageUrl` may be
// missing.
struct RemoteAiTemplateLayout {
    QString backgroundColor;
    std::optional<QString> backgroundImageUrl;
    qint64 width = 0;
    qint64 height = 0;
    QList<RemoteTemplateElement> elements;

    static RemoteAiTemplateLayout fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteAiTemplateLayout&) const = default;
};

// One background picture offered for background removal. Both keys required.
struct RemoteTemplateBackground {
    QString id;
    QString imageUrl;

    static RemoteTemplateBackground fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};

// The service's design document of a print template or a mode overlay frame.
// Only `id` is required; every other key that is missing or null takes the
// default below, while a present value of the wrong JSON kind, or one element,
// variant or background that cannot be read, fails the whole template.
struct RemoteTemplate {
    QString id;
    QString name = QStringLiteral("Untitled");
    std::optional<QString> category;
    std::optional<QString> overlayType;
    qint64 width = 1200;
    qint64 height = 1800;
    std::optional<QString> printerBrand;
    std::optional<QString> printerModel;
    QString padding = QStringLiteral("none");
    bool printTwoPerPage = false;
    QString backgroundColor = QStringLiteral("#FFFFFF");
    std::optional<QString> backgroundImageUrl;
    QList<RemoteTemplateElement> elements;
    std::optional<RemoteAiTemplateLayout> aiPortraitLayout;
    std::optional<RemoteAiTemplateLayout> aiLandscapeLayout;
    std::optional<RemoteAiTemplateLayout> gifPortraitLayout;
    std::optional<RemoteAiTemplateLayout> gifLandscapeLayout;
    std::optional<RemoteAiTemplateLayout> boomerangPortraitLayout;
    std::optional<RemoteAiTemplateLayout> boomerangLandscapeLayout;
    std::optional<RemoteAiTemplateLayout> videoPortraitLayout;
    std::optional<RemoteAiTemplateLayout> videoLandscapeLayout;
    bool backgroundRemovalEnabled = false;
    QString backgroundRemovalMode = QStringLiteral("ai");
    qint64 backgroundRemovalSmoothness = 11;
    qint64 backgroundRemovalSensitivity = 10;
    QString backgroundSelectionMode = QStringLiteral("cycle");
    QList<RemoteTemplateBackground> backgrounds;
    bool glamEnabled = false;
    qint64 glamIntensity = 50;
    bool glamAutoTone = true;
    bool glamBwOnly = false;

    static RemoteTemplate fromJson(const QJsonObject& object);
    // Absent optionals and variants are left out; lists are always written.
    QJsonObject toJson() const;

    // Templates are the same template when their ids are equal.
    bool operator==(const RemoteTemplate& other) const { return id == other.id; }

    // The base canvas's photo slots, one per slot number (a missing number
    // counts as 0, the first element of a number wins), in slot order.
    QList<RemoteTemplateElement> photoSlotElements() const;

    // Two identical strips side by side on one portrait page: every slot
    // number (a missing one counts as -1) has exactly two slots whose
    // horizontal centres lie more than 0.35 x width apart.
    bool isTwoUpDesign() const;
};

// The template's layout variants with their JSON keys, in the order they are
// read and written.
struct RemoteTemplateLayoutKey {
    const char* key;
    std::optional<RemoteAiTemplateLayout> RemoteTemplate::*member;
};
inline constexpr RemoteTemplateLayoutKey remoteTemplateLayoutKeys[] = {
    {"aiPortraitLayout", &RemoteTemplate::aiPortraitLayout},
    {"aiLandscapeLayout", &RemoteTemplate::aiLandscapeLayout},
    {"gifPortraitLayout", &RemoteTemplate::gifPortraitLayout},
    {"gifLandscapeLayout", &RemoteTemplate::gifLandscapeLayout},
    {"boomerangPortraitLayout", &RemoteTemplate::boomerangPortraitLayout},
    {"boomerangLandscapeLayout", &RemoteTemplate::boomerangLandscapeLayout},
    {"videoPortraitLayout", &RemoteTemplate::videoPortraitLayout},
    {"videoLandscapeLayout", &RemoteTemplate::videoLandscapeLayout},
};
