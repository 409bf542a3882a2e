#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstring>

// This process's memory as /proc/self/status tells it.
namespace ProcessMemory {

// A field such as "VmRSS:" or "VmHWM:", in KiB; 0 when unreadable.
inline qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Sets the peak RSS back to the current RSS (Linux 4.0 and later).
inline void resetPeakResidentSize() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace ProcessMemory
