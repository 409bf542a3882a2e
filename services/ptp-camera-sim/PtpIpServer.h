#pragma once

// The simulator's PTP/IP endpoint on a loopback port: one host at a time,
// with its command and event connections (PtpCodec.h gives the packets).
// Operations run one after the other in the order they arrive; the fault
// script's transport faults (delays, dropped and short answers, replaced
// response codes) are applied here, counted per operation code. A host that
// connects while another is connected takes its place. Every socket has
// TCP_NODELAY set, so small answers are not held back.

#include "FaultScript.h"
#include "PtpCodec.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <deque>
#include <unordered_map>

class QTcpSocket;
class SimulatedCamera;

class PtpIpServer : public QObject {
    Q_OBJECT
public:
    PtpIpServer(SimulatedCamera* camera, FaultScript script, bool verbose, QObject* parent = nullptr);

    // Listens on 127.0.0.1; 0 picks a free port. Gives the port, 0 on failure.
    quint16 listen(quint16 port);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        Ptp::PacketReader reader;
        bool isCommand = false;
        bool isEvent = false;
        // The operation waiting for its host data phase.
        std::optional<Ptp::Container> awaitingData;
        QByteArray hostData;
        std::deque<Ptp::Packet> queued;  // packets that came while an answer was delayed
        bool busy = false;
    };

    void accept();
    void receive(QTcpSocket* socket);
    void handlePacket(QTcpSocket* socket, const Ptp::Packet& packet);
    void runOperation(QTcpSocket* socket, const Ptp::Container& request, const QByteArray& hostData);
    void answer(QTcpSocket* socket, const Ptp::Container& request, const QByteArray& hostData, const Fault* fault);
    void drainQueued(QTcpSocket* socket);
    void dropHost();
    void log(const QString& line) const;

    QTcpServer m_server;
    SimulatedCamera* m_camera;
    FaultScript m_script;
    bool m_verbose;
    std::unordered_map<QTcpSocket*, Connection> m_connections;
    QPointer<QTcpSocket> m_command;
    QPointer<QTcpSocket> m_event;
    uint32_t m_nextConnectionNumber = 1;
    QHash<uint16_t, int> m_calls;  // operations answered so far, per code
};
