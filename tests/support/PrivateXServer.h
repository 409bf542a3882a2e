#pragma once

#include <QProcess>
#include <QString>

// An Xvfb of this test process's own (no TCP), started before the
// application object so that Qt's xcb platform connects to it. The server
// picks a free display and reports its number on our pipe (-displayfd).
class PrivateXServer {
public:
    ~PrivateXServer() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    // Starts the server and points DISPLAY at it; false when it did not come up.
    bool start() {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1600x1200x24")});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        if (!m_server.waitForStarted(10000)) return false;
        QByteArray number;
        while (!number.contains('\n')) {
            if (!m_server.waitForReadyRead(20000)) return false;
            number += m_server.readAllStandardOutput();
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }

    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};
