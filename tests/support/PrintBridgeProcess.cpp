/*
 * Starts the bridge program as a child process, learns its address from what it prints, and then
 * talks to it over HTTP and through its access log. The constructor makes the temporary folder and
 * calls start(); setControls() needs the origin found there, while accessLog() needs only the
 * folder and so still works after stop().
 */
#include "PrintBridgeProcess.h"
#include "ListeningOrigin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int bridgeStartTimeoutMs = 30000;
}

PrintBridgeProcess::PrintBridgeProcess(int switchMs)
    : m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/print-bridge-XXXXXX"))) {
    start(switchMs);
}

PrintBridgeProcess::~PrintBridgeProcess() { stop(); }

bool PrintBridgeProcess::isRunning() const {
    return m_process && m_process->state() == QProcess::Running && !m_origin.isEmpty();
}

// Port 0 lets the system choose a free port, which is why the origin has to be read back from the
// output. The two waits have their own limits, so a failing start can take up to 60 seconds.
bool PrintBridgeProcess::start(int switchMs) {
    m_process = std::make_unique<QProcess>();
    m_process->start(QStringLiteral(VQ_PRINT_BRIDGE_PATH),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--switch-ms"), QString::number(switchMs),
                      QStringLiteral("--access-log"), m_folder->filePath(QStringLiteral("access.log")),
                      QStringLiteral("--test-controls")});
    if (!m_process->waitForStarted(bridgeStartTimeoutMs)) {
        ADD_FAILURE() << "print bridge did not start: " << m_process->errorString().toStdString();
        return false;
    }
    QByteArray output;
    m_origin = readListeningOrigin(*m_process, QDeadlineTimer(bridgeStartTimeoutMs), output);
    if (!m_origin.isEmpty()) return true;
    ADD_FAILURE() << "print bridge gave no origin: " << output.toStdString()
                  << m_process->readAllStandardError().toStdString();
    stop();
    return false;
}

// Asks politely first and kills after 5 seconds. With no process it does nothing, so the
// destructor may follow an explicit stop(). `m_origin` is kept, and isRunning() turns false
// because the process is gone.
void PrintBridgeProcess::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

bool PrintBridgeProcess::setControls(const QJsonObject& controls) const {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(m_origin + QStringLiteral("/test/controls")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A bridge that never answers still ends the loop below: the timeout aborts the reply, which
    // then emits finished().
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network.post(request, QJsonDocument(controls).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, quit() would have come before exec() and the loop would
    // never end.
    if (!reply->isFinished()) loop.exec();
    // Without an HTTP answer the attribute is empty and toInt() gives 0, so a refused connection
    // returns false too.
    const bool ok = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    reply->deleteLater();
    return ok;
}

QStringList PrintBridgeProcess::accessLog() const {
    QFile file(m_folder->filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines;
    // The log holds one JSON object per line; method "GET", path "/a" and status 200 become "GET
    // /a 200".
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        lines << QStringLiteral("%1 %2 %3")
                     .arg(entry.value(QStringLiteral("method")).toString(), entry.value(QStringLiteral("path")).toString())
                     .arg(entry.value(QStringLiteral("status")).toInt());
    }
    return lines;
}

int PrintBridgeProcess::countRequests(const QString& method, const QString& path) const {
    int count = 0;
    // The space after the path makes it match whole: "/jobs" counts "GET /jobs 200" but not "GET
    // /jobs/1 200".
    for (const QString& line : accessLog()) count += line.startsWith(method + QLatin1Char(' ') + path + QLatin1Char(' '));
    return count;
}
