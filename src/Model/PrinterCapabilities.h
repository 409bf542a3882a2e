#pragma once

#include "Model/Vocabulary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What a printer offers for paper and quality, as capabilities discovery
// learned it (Printing/PrinterCapabilitiesDiscovery), and the operator's
// choice among it. Stored by the printer store as JSON; all keys are the
// field names.

// One paper size. All four keys required; identified by `keyword`.
struct PrinterMediaOption {
    QString keyword;            // the printer's or PPD's name, sent back in print jobs
    QString label;              // shown to the operator
    double widthPoints = 0;     // 1/72 inch; 0 when unknown
    double heightPoints = 0;

    const QString& id() const { return keyword; }
    // Width over height, 1 when the height is not above 0.
    double aspectRatio() const;

    static PrinterMediaOption fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const PrinterMediaOption&) const = default;
};

// The operator's choice for one printer; absent keys are left out.
struct PrinterPrintOptions {
    std::optional<QString> mediaKeyword;     // a PrinterMediaOption::keyword
    std::optional<QString> qualityKeyword;   // one of PrinterCapabilities::qualityOptions

    static PrinterPrintOptions none() { return {}; }

    static PrinterPrintOptions fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const PrinterPrintOptions&) const = default;
};

// Where a capabilities record came from, coded as its raw value; an unknown
// raw value fails decoding.
enum class PrinterCapabilitiesSource { cupsPPD, mediaSupportedOnly, builtInFallback, manualEntry, unsupported };

template <>
struct Vocabulary<PrinterCapabilitiesSource> {
    static constexpr std::array cases{PrinterCapabilitiesSource::cupsPPD, PrinterCapabilitiesSource::mediaSupportedOnly,
                                      PrinterCapabilitiesSource::builtInFallback, PrinterCapabilitiesSource::manualEntry,
                                      PrinterCapabilitiesSource::unsupported};
};

QString rawValue(PrinterCapabilitiesSource source);

// What one printer offers. `mediaOptions` and `qualityOptions` are required;
// the other three are optional and left out when absent. `discoveredAt` is
// stored as seconds since 1 January 2001 UTC.
struct PrinterCapabilities {
    QList<PrinterMediaOption> mediaOptions;   // in the order found
    QStringList qualityOptions;               // in the order found, no duplicates
    std::optional<QString> qualityJobAttribute;
    std::optional<QDateTime> discoveredAt;
    std::optional<PrinterCapabilitiesSource> source;

    // The printer store's starting value: nothing known.
    static PrinterCapabilities none() { return {}; }
    bool isEmpty() const { return mediaOptions.isEmpty(); }

    static PrinterCapabilities fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const PrinterCapabilities&) const = default;
};
