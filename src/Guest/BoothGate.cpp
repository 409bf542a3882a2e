/*
 * Chooses the gate screen from two flags and an optional start; a not-started flag without a start
 * gives none.
 */
#include "BoothGate.h"

BoothGateScreen boothGateScreen(bool isAccessWindowExpired, bool isAccessWindowNotStarted,
                                const std::optional<QDateTime>& assignedWindowStart) {
    if (isAccessWindowExpired) return BoothGateScreen::accessWindowExpired;
    if (isAccessWindowNotStarted && assignedWindowStart) return BoothGateScreen::eventNotStarted;
    return BoothGateScreen::none;
}
