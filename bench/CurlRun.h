#pragma once

// curl as a benchmark's peer: one invocation of a config file (its requests
// one after another, `next` between them), as the command line would run it.

#include <QProcess>
#include <QString>

inline bool runCurlConfig(const QString& config) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("--config"), config});
    return curl.waitForFinished(30000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}
