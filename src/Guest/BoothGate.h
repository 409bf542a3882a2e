#pragma once

#include <QDateTime>

#include <optional>

// Which gate screen the booth's start screen shows before anything else.
enum class BoothGateScreen { none, accessWindowExpired, eventNotStarted };

// The expired screen wins over the not-started one; the not-started screen
// needs the start of the assigned window.
BoothGateScreen boothGateScreen(bool isAccessWindowExpired, bool isAccessWindowNotStarted,
                                const std::optional<QDateTime>& assignedWindowStart);
