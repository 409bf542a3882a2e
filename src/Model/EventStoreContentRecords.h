#pragma once

// Records of the event store's detail, station-code, template, library and
// font calls.

#include "Model/RemoteTemplate.h"
#include "Model/RemoteTemplateElement.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// An event's sharing-station code as the service gives it. Every member may
// be missing or null; {} is a record with all three absent.
struct StationCodeInfo {
    std::optional<QString> code;
    std::optional<QString> display;
    std::optional<QString> url;

    static StationCodeInfo fromJson(const QJsonObject& object);
    bool operator==(const StationCodeInfo&) const = default;
};

// The body of a new template; absent optionals are left out.
struct CreateTemplateRequest {
    QString name;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> backgroundColor;
    std::optional<QString> backgroundImageUrl;
    std::optional<QList<RemoteTemplateElement>> elements;
    std::optional<QString> overlayType;

    QJsonObject toJson() const;
};

// One of the account's events with its output sizes, as listed for a template.
struct TemplateOutputEvent {
    QString id;
    QString name;
    QString gifOutputSize;
    QString videoOutputSize;

    static TemplateOutputEvent fromJson(const QJsonObject& object);
    bool operator==(const TemplateOutputEvent&) const = default;
};

// A photo slot the service found in an uploaded design.
struct TemplateUploadSlot {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double radius = 0;  // 0 when the answer has none

    static TemplateUploadSlot fromJson(const QJsonObject& object);
    bool operator==(const TemplateUploadSlot&) const = default;
};

// What an uploaded design gives back: its address and the detected slots.
struct TemplateUploadResult {
    QString url;
    QList<TemplateUploadSlot> detectedSlots;

    static TemplateUploadResult fromJson(const QJsonObject& object);
};

// One page of the template library: the templates and the cursor of the
// next page (none at the end).
struct TemplateLibraryPage {
    QList<RemoteTemplate> templates;
    std::optional<QString> nextCursor;

    static TemplateLibraryPage fromJson(const QJsonObject& object);
};
