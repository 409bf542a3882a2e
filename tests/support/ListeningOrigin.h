#pragma once

// Reads the origin a started stand-in prints on its first line
// ("listening on <origin>"), waiting until `deadline`. Everything read is
// kept in `output` so a caller can say why when no origin came.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

inline QString readListeningOrigin(QProcess& process, const QDeadlineTimer& deadline, QByteArray& output) {
    static const QByteArray marker = "listening on ";
    while (!deadline.hasExpired()) {
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf(marker);
        const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
        if (end >= 0) return QString::fromUtf8(output.mid(at + marker.size(), end - at - marker.size())).trimmed();
        if (process.state() != QProcess::Running) break;
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return {};
}
