#pragma once

#include "Core/Published.h"
#include "Model/PrinterCapabilities.h"
#include "Model/PrinterRole.h"
#include "Model/RemoteTemplate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <optional>

// How each event uses the secondary printer, and which paper each template
// gets on the main printer. Kept in the user defaults as JSON text: the
// routings under "vorquillane.print.routing.events" (event id → routing),
// the media overrides under "vorquillane.print.routing.mediaOverrides"
// ("<role>|<template id>" → media keyword). Unreadable stored data loads as
// empty. GUI thread.
class PrintRouting : public QObject {
    Q_OBJECT
public:
    struct EventRouting {
        QString secondaryMode = QStringLiteral("backup");   // "backup" or "copy"
        bool perTemplate = false;
        bool secondaryEnabled = true;

        bool operator==(const EventRouting&) const = default;
        // Every member optional; a stored "byTemplate" mode is "backup" with
        // perTemplate on unless perTemplate says otherwise. A member of the
        // wrong kind throws DecodingError.
        static EventRouting fromJson(const QJsonObject& object);
        QJsonObject toJson() const;
    };
    using Events = QHash<QString, EventRouting>;
    using MediaOverrides = QHash<QString, QString>;

    struct Plan {
        QList<PrinterRole> roles;
        bool allowFailover = false;
        bool operator==(const Plan&) const = default;
    };

    VQ_PUBLISHED(Events, events, setEvents)
    VQ_PUBLISHED(MediaOverrides, mediaOverrides, setMediaOverrides)

public:
    static constexpr const char* eventsKey = "vorquillane.print.routing.events";
    static constexpr const char* overridesKey = "vorquillane.print.routing.mediaOverrides";

    // Loads from the standard user defaults.
    explicit PrintRouting(QObject* parent = nullptr);
    static PrintRouting& shared();

    EventRouting routing(const std::optional<QString>& eventID) const;
    void setRouting(const EventRouting& routing, const QString& eventID);
    std::optional<QString> mediaOverride(PrinterRole role, const QString& templateID) const;
    void setMediaOverride(const std::optional<QString>& keyword, PrinterRole role, const QString& templateID);

    // The roles to print on and whether a failed main print may move to the
    // secondary. The template id plays no part.
    Plan plan(const std::optional<QString>& eventID, const std::optional<QString>& templateID) const;
    // The role's print options, with the main role's per-template paper.
    PrinterPrintOptions effectiveOptions(PrinterRole role, const std::optional<QString>& templateID,
                                         const std::optional<QString>& eventID) const;
    // The template whose proportions match a picture (points), or none when
    // nothing is close or close candidates would print on different paper.
    static std::optional<QString> inferTemplateID(QSizeF imageSize, const QList<RemoteTemplate>& templates);

    // Whether a role can take a copy: USB, or a queue the CUPS server knows.
    static bool isReady(PrinterRole role);

private:
    static QString overrideKey(PrinterRole role, const QString& templateID);
};
