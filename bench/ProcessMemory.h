#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <cstring>

// Memory of this process (and of those it started) as /proc tells it.
namespace ProcessMemory {

// A field such as "VmRSS:" or "VmHWM:" of process `pid` ("self" by default),
// in KiB; 0 when unreadable.
inline qint64 statusKiB(const char* field, const QString& pid = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The resident size of this process and every process it started, directly
// or through others (the web engine's helper processes), summed, in KiB.
inline qint64 residentKiBWithDescendants() {
    QHash<QString, QStringList> children;  // by parent pid
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit()) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) children[QString::fromLatin1(fields.at(1))].append(pid);
    }
    qint64 total = 0;
    QStringList pending{QString::number(QCoreApplication::applicationPid())};
    while (!pending.isEmpty()) {
        const QString pid = pending.takeLast();
        total += statusKiB("VmRSS:", pid);
        pending += children.value(pid);
    }
    return total;
}

// Sets the peak RSS back to the current RSS (Linux 4.0 and later).
inline void resetPeakResidentSize() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace ProcessMemory
