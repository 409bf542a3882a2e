#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One printer's condition as read over IPP (IPPClient::getPrinterStatus): its
// state, the reasons it gives, identity texts, queue length and supply
// (marker) levels, plus the texts and flags the operator sees.
//
// A plain value; every field may be changed after construction. Two readings
// are equal when all ten fields are.
struct PrinterStatusInfo {
    QString state;                         // "idle", "printing", "stopped" or "unknown"
    QStringList reasons;                   // printer-state-reasons keywords, "none" removed
    std::optional<QString> makeAndModel;
    std::optional<QString> serial;
    std::optional<QString> firmware;
    qint64 queuedJobs = 0;
    std::optional<QString> markerMessage;
    QStringList markerNames;
    QList<qint64> markerLevels;            // percent per marker; negative: level unknown
    QList<qint64> markerLowLevels;         // per-marker level at or below which supply is low

    bool operator==(const PrinterStatusInfo&) const = default;

    // One line for the operator. Reasons are matched by prefix and win over
    // the state: "Out of paper / ribbon", "Paper jam", "Offline", then
    // "Ready", "Printing", "Stopped — needs attention" or "Unknown".
    QString stateText() const;
    // Idle and not out of supply, jammed or offline.
    bool isReady() const;
    // The first marker level that is 0 or more.
    std::optional<qint64> supplyPercent() const;
    // The first marker name.
    std::optional<QString> supplyName() const;
    // At or below the first low level (10 when the printer gives none), or
    // else a reason starting "marker-supply-low" or "media-low"; never low
    // without a known level.
    bool isSupplyLow() const;
};
