#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;
class QTemporaryDir;

// Runs the built PTP camera simulator (VQ_PTP_CAMERA_SIM_PATH) for a test on
// a free loopback port, with a profile, a model name and a fault script. The
// constructor returns once the simulator prints its address; the destructor
// stops it. Failures to start are reported as test failures and leave
// isRunning() false.
class PtpCameraSimProcess {
public:
    struct Options {
        QString profile = QStringLiteral("eos");
        QString model;       // empty: the profile's own
        QByteArray script;   // the fault script's JSON; empty: none
        quint16 port = 0;    // 0: a free one
    };

    explicit PtpCameraSimProcess(Options options);
    PtpCameraSimProcess();
    ~PtpCameraSimProcess();
    PtpCameraSimProcess(const PtpCameraSimProcess&) = delete;
    PtpCameraSimProcess& operator=(const PtpCameraSimProcess&) = delete;

    bool isRunning() const;
    // "ptpip:127.0.0.1:<port>", as the simulator prints it.
    QString address() const { return m_address; }
    // "127.0.0.1:<port>", as the user default takes it.
    QString hostAndPort() const;
    // The port libgphoto2 opens it by: "ptpip:127.0.0.1:<port>:<port>".
    QString gphotoPortPath() const;

    // Ends the simulator at once, without a goodbye (a camera switched off).
    void kill();
    void stop();

private:
    bool start();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
    QString m_address;
};
