#pragma once

// nginx as a benchmark's peer: one worker serving a folder on a free loopback
// port, ending with the benchmark's process even when that is killed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

// A loopback port nobody listens on at the moment of the call.
inline quint16 freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A connected socket to 127.0.0.1:port, or -1.
inline int connectToLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class NginxPeer {
public:
    NginxPeer() = default;
    NginxPeer(const NginxPeer&) = delete;
    NginxPeer& operator=(const NginxPeer&) = delete;
    ~NginxPeer() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(5000);
    }

    // Serves `root` until destroyed; `workFolder` takes the configuration,
    // logs and nginx's temporary files. `httpDirectives` and
    // `serverDirectives` are added to the http and server blocks. Returns
    // why nginx is not serving, or an empty text once it listens.
    QString start(const QString& root, const QString& workFolder, const QString& httpDirectives,
                  const QString& serverDirectives = {}) {
        const QString binary = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        if (binary.isEmpty()) return QStringLiteral("nginx is not installed (scripts/bench installs it)");
        const QString temp = QDir(workFolder).filePath(QStringLiteral("nginx-temp"));
        QDir().mkpath(temp);
        listenPort = freeLoopbackPort();
        const QString config =
            QStringLiteral("%1daemon off;\nworker_processes 1;\npid %2/nginx.pid;\nerror_log %2/error.log warn;\n"
                           "events { worker_connections 1024; }\n"
                           "http {\n  access_log off;\n  sendfile on;\n%5"
                           "  client_body_temp_path %2/body;\n  proxy_temp_path %2/proxy;\n"
                           "  fastcgi_temp_path %2/fastcgi;\n  uwsgi_temp_path %2/uwsgi;\n  scgi_temp_path %2/scgi;\n"
                           "  server { listen 127.0.0.1:%3; root %4; %6}\n}\n")
                .arg(geteuid() == 0 ? QStringLiteral("user root;\n") : QString(), temp)
                .arg(listenPort)
                .arg(root, httpDirectives, serverDirectives);
        QFile configFile(QDir(workFolder).filePath(QStringLiteral("nginx.conf")));
        if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config.toUtf8()) < 0)
            return QStringLiteral("cannot write the nginx configuration");
        configFile.close();
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start(binary, {QStringLiteral("-p"), temp, QStringLiteral("-e"), temp + QStringLiteral("/startup.log"),
                               QStringLiteral("-c"), configFile.fileName()});
        if (!process.waitForStarted(5000)) return QStringLiteral("nginx did not start");
        for (int tries = 0; tries < 200; ++tries) {
            const int fd = connectToLoopback(listenPort);
            if (fd >= 0) {
                ::close(fd);
                return {};
            }
            QThread::msleep(25);
        }
        return QStringLiteral("nginx did not listen on its port");
    }

    quint16 port() const { return listenPort; }

private:
    QProcess process;
    quint16 listenPort = 0;
};
