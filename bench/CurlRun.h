#pragma once

// curl as a benchmark's peer: one invocation of a config file (its requests
// one after another, `next` between them), as the command line would run it;
// or one file sent as the whole body of a POST.

#include <QProcess>
#include <QString>
#include <QStringList>

inline bool runCurlConfig(const QString& config) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("--config"), config});
    return curl.waitForFinished(30000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// `curl --data-binary @file` to `url` with the device's bearer `token` and
// `headers` ("Name: value"), without the "Expect: 100-continue" wait (the
// service answers once the body is in). Gives the answer's HTTP status, or 0
// when curl itself failed.
inline int curlUploadFile(const QString& url, const QString& file, const QString& token, const QStringList& headers) {
    QStringList arguments = {QStringLiteral("--silent"), QStringLiteral("--output"), QStringLiteral("/dev/null"),
                             QStringLiteral("--write-out"), QStringLiteral("%{http_code}"),
                             QStringLiteral("--header"), QStringLiteral("Authorization: Bearer ") + token,
                             QStringLiteral("--header"), QStringLiteral("Expect:")};
    for (const QString& header : headers) arguments << QStringLiteral("--header") << header;
    arguments << QStringLiteral("--data-binary") << QStringLiteral("@") + file << url;
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(300000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) return 0;
    return curl.readAllStandardOutput().trimmed().toInt();
}
