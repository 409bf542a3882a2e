#pragma once

#include "Model/SettingsBodyFields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the printing tab's save, sent whole as the PATCH of the event
// (or of the station's printing settings on a sharing station): printing on
// or off, the limits per session and per event (left out when there is
// none), automatic printing and its trigger, and the print's scale and
// offsets (8 keys). The number of prints made so far is kept for the panel
// and never sent.
struct PrintingSettingsUpdate {
    bool printingEnabled = true;
    qint64 maxPrintsPerSession = 0;
    std::optional<qint64> maxPrintsPerEvent;
    bool printAutomatically = false;
    QString autoPrintTriggerOn = QStringLiteral("capture");
    double printScale = 1.0;
    qint64 printHorizontalOffset = 0;
    qint64 printVerticalOffset = 0;
    // Display only.
    qint64 printCount = 0;

    // The event's values of the same-named members of the document.
    static PrintingSettingsUpdate fromRemote(const RemoteEvent& remote);
    // A scale that is not finite is left out (it could only be null).
    QJsonObject toJson() const;
    bool operator==(const PrintingSettingsUpdate&) const = default;

    static const SettingsBodyFields<PrintingSettingsUpdate>& fields();
};
