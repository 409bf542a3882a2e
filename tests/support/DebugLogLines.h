#pragma once

#include "Core/DebugLog.h"

#include <QFile>
#include <QStringList>

// Lines of the debug log that start (after the time stamp) with `prefix`.
inline QStringList boothDebugLines(const QString& prefix) {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QStringLiteral(": ") + prefix);
        if (at >= 0) found << line.mid(at + 2);
    }
    return found;
}
