/*
 * Formats a playback position and a total length as clock text, flooring negative times at zero.
 */
#include "PackVideoPlayerModel.h"

#include <algorithm>

QString PackVideoPlayerModel::clock(qint64 ms) {
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString tail = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0) return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(tail);
    return QStringLiteral("%1:%2").arg(minutes).arg(tail);
}

QString PackVideoPlayerModel::timeText(qint64 positionMs, qint64 durationMs) {
    // The position is capped at the duration: 70000 of 65000 ms reads "1:05 / 1:05".
    return clock(std::min(positionMs, std::max<qint64>(durationMs, 0))) + QStringLiteral(" / ") + clock(durationMs);
}
