#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// Runs the built stand-in print bridge (VQ_PRINT_BRIDGE_PATH) on a free
// loopback port, with its test controls and an access log in a temporary
// folder. The constructor returns once it prints its origin; the destructor
// stops it. Failures to start are test failures and leave isRunning() false.
class PrintBridgeProcess {
public:
    explicit PrintBridgeProcess(int switchMs = 4000);
    ~PrintBridgeProcess();
    PrintBridgeProcess(const PrintBridgeProcess&) = delete;
    PrintBridgeProcess& operator=(const PrintBridgeProcess&) = delete;

    bool isRunning() const;
    // "http://127.0.0.1:<port>".
    QString origin() const { return m_origin; }
    // POST /test/controls with `controls`; false when it was not taken.
    bool setControls(const QJsonObject& controls) const;
    // "METHOD /path status" of each request so far, oldest first.
    QStringList accessLog() const;
    int countRequests(const QString& method, const QString& path) const;
    void stop();

private:
    bool start(int switchMs);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
    QString m_origin;
};
