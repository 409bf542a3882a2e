/*
 * Accepts host sockets, cuts their byte streams into packets and turns each complete operation
 * into a call on the SimulatedCamera, whose answer goes back on the same socket. A packet runs
 * from receive() to handlePacket(), then through runOperation(), which looks up a fault, to
 * answer(), which applies it. m_connections holds the state of each socket, while m_command and
 * m_event point at the current host's pair. Aborting a socket emits its disconnected signal at
 * once and erases its map entry, so code that runs after a possible dropHost() has to look the
 * entry up again.
 */
#include "PtpIpServer.h"

#include "SimulatedCamera.h"

#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

PtpIpServer::PtpIpServer(SimulatedCamera* camera, FaultScript script, bool verbose, QObject* parent)
    : QObject(parent), m_camera(camera), m_script(std::move(script)), m_verbose(verbose) {
    connect(&m_server, &QTcpServer::newConnection, this, &PtpIpServer::accept);
    // Events are written only while an event connection exists; one raised before the host has
    // opened it is lost, not kept for later.
    connect(m_camera, &SimulatedCamera::eventRaised, this, [this](const Ptp::Container& event) {
        if (m_event) m_event->write(Ptp::encodeEvent(event));
    });
    connect(m_camera, &SimulatedCamera::logLine, this, &PtpIpServer::log);
}

quint16 PtpIpServer::listen(quint16 port) {
    if (!m_server.listen(QHostAddress::LocalHost, port)) return 0;
    return m_server.serverPort();
}

void PtpIpServer::log(const QString& line) const {
    if (!m_verbose) return;
    std::fprintf(stderr, "ptp-camera-sim: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void PtpIpServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Indexing creates the entry. Its role stays open until an Init packet sets isCommand or
        // isEvent.
        m_connections[socket].socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // dropHost() clears m_command before it aborts, so a dropped host does not come
            // through here and hostLeft() is not called twice.
            if (socket == m_command) {
                log(QStringLiteral("host left"));
                m_camera->hostLeft();
                if (m_event) m_event->disconnectFromHost();
            }
            m_connections.erase(socket);
            // The signal comes from the socket itself, so it must not be deleted before control is
            // back in the event loop.
            socket->deleteLater();
        });
    }
}

void PtpIpServer::receive(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    it->second.reader.feed(socket->readAll());
    while (true) {
        // Looked up again for each packet, because handling the previous one may have aborted this
        // socket and erased its entry.
        it = m_connections.find(socket);
        if (it == m_connections.end()) return;
        if (it->second.reader.failed()) {
            log(QStringLiteral("protocol error: bad packet length"));
            socket->abort();
            return;
        }
        std::optional<Ptp::Packet> packet = it->second.reader.next();
        if (!packet) return;
        // While a delayed answer is pending, later packets wait in line, which keeps the answers
        // in the order of the requests.
        if (it->second.busy) it->second.queued.push_back(std::move(*packet));
        else handlePacket(socket, *packet);
    }
}

void PtpIpServer::handlePacket(QTcpSocket* socket, const Ptp::Packet& packet) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    Connection& c = it->second;
    switch (packet.type) {
    case Ptp::PacketType::InitCommandRequest: {
        const std::optional<Ptp::InitCommandRequest> request = Ptp::decodeInitCommandRequest(packet.payload);
        if (!request) {
            socket->write(Ptp::Packet{Ptp::PacketType::InitFail, Ptp::Writer().u32(1).data()}.encoded());
            // disconnectFromHost() sends what is still in the write buffer before it closes;
            // abort() would discard the InitFail.
            socket->disconnectFromHost();
            return;
        }
        if (m_command && m_command != socket) {
            log(QStringLiteral("a new host takes the place of the connected one"));
            // Erasing the old host's entries leaves `c` usable, since an unordered_map keeps
            // references to its other elements valid.
            dropHost();
        }
        c.isCommand = true;
        m_command = socket;
        const uint32_t number = m_nextConnectionNumber++;
        log(QStringLiteral("host \"%1\" connected").arg(request->hostName));
        QByteArray guid = QByteArray::fromHex("5654515553494d43414d455241000001");
        socket->write(Ptp::encodeInitCommandAck(number, guid, m_camera->profile().deviceInfo.model));
        return;
    }
    case Ptp::PacketType::InitEventRequest:
        c.isEvent = true;
        m_event = socket;
        socket->write(Ptp::Packet{Ptp::PacketType::InitEventAck, {}}.encoded());
        return;
    case Ptp::PacketType::ProbeRequest:
        socket->write(Ptp::Packet{Ptp::PacketType::ProbeResponse, {}}.encoded());
        return;
    case Ptp::PacketType::OperationRequest: {
        if (!c.isCommand) return;
        const std::optional<Ptp::Container> request = Ptp::decodeOperationRequest(packet.payload);
        if (!request) {
            socket->abort();
            return;
        }
        // Decided by operation code: such an operation is parked here and runs when its End Data
        // arrives.
        if (SimulatedCamera::takesHostData(request->code)) {
            c.awaitingData = *request;
            c.hostData.clear();
            return;
        }
        runOperation(socket, *request, {});
        return;
    }
    case Ptp::PacketType::StartData:
        return;  // the total length is not needed: End Data closes the phase
    case Ptp::PacketType::Data:
    case Ptp::PacketType::EndData: {
        if (!c.awaitingData) return;
        c.hostData.append(packet.payload.mid(4));  // after the transaction id
        if (packet.type == Ptp::PacketType::EndData) {
            // Copies, because runOperation() can drop the host, which destroys `c` while the
            // operation is still being answered.
            const Ptp::Container request = *c.awaitingData;
            const QByteArray data = c.hostData;
            c.awaitingData.reset();
            c.hostData.clear();
            runOperation(socket, request, data);
        }
        return;
    }
    default:
        log(QStringLiteral("ignored packet of type %1").arg(uint32_t(packet.type)));
        return;
    }
}

void PtpIpServer::runOperation(QTcpSocket* socket, const Ptp::Container& request, const QByteArray& hostData) {
    // A new entry starts at 0, so the first call of a code counts as 1. The count carries on when
    // another host connects.
    const int call = ++m_calls[request.code];
    const Fault* fault = m_script.faultFor(request.code, call);
    if (fault && fault->delayMs > 0) {
        m_connections[socket].busy = true;
        // The socket may be deleted during the delay; the guard is then null and the operation is
        // not run. `fault` is a plain pointer, so what it points to must stay in place until the
        // timer fires.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(fault->delayMs, this, [this, guard, request, hostData, fault] {
            if (!guard) return;
            answer(guard, request, hostData, fault);
            auto it = m_connections.find(guard.data());
            if (it == m_connections.end()) return;
            // Cleared before draining, because drainQueued() stops at a busy connection.
            it->second.busy = false;
            drainQueued(guard);
        });
        return;
    }
    answer(socket, request, hostData, fault);
}

void PtpIpServer::drainQueued(QTcpSocket* socket) {
    // A queued operation can be delayed too and set busy again. With three operations waiting and
    // the second delayed, the third stays queued until that timer drains the rest.
    while (true) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->second.busy || it->second.queued.empty()) return;
        const Ptp::Packet packet = std::move(it->second.queued.front());
        it->second.queued.pop_front();
        handlePacket(socket, packet);
    }
}

void PtpIpServer::answer(QTcpSocket* socket, const Ptp::Container& request, const QByteArray& hostData,
                         const Fault* fault) {
    if (fault && fault->drop) {
        log(QStringLiteral("operation %1 dropped").arg(Ptp::hex(request.code)));
        dropHost();
        return;
    }
    // Like a drop, a replaced response code returns before handle() is called: a capture answered
    // this way takes no picture.
    if (fault && fault->answer && !fault->shortBytes) {
        log(QStringLiteral("operation %1 answered %2").arg(Ptp::hex(request.code), Ptp::hex(*fault->answer)));
        socket->write(Ptp::encodeOperationResponse(Ptp::Container{*fault->answer, request.transactionId, {}}));
        return;
    }
    SimulatedCamera::Answer result = m_camera->handle(request, hostData);
    // In an ObjectInfo dataset the compressed size sits at offset 8, after the storage id (4
    // bytes), format (2) and protection status (2).
    if (fault && fault->zeroSize && result.data && result.data->size() >= 12) {
        log(QStringLiteral("operation %1: size reported as 0").arg(Ptp::hex(request.code)));
        result.data->replace(8, 4, QByteArray(4, '\0'));
    }
    if (fault && fault->maxPiece && result.data && result.data->size() > *fault->maxPiece)
        result.data->truncate(*fault->maxPiece);
    if (m_verbose && request.code != 0x9116 && request.code != 0x9153)
        log(QStringLiteral("operation %1 -> %2").arg(Ptp::hex(request.code), Ptp::hex(result.code)));
    // Start Data announces the full size, but neither End Data nor a response follows. With
    // shortBytes 100 and 5000 bytes of data, the host is promised 5000 and gets 100. The write
    // buffer is emptied first because dropHost() aborts, which discards unsent bytes.
    if (fault && fault->shortBytes) {
        const QByteArray data = result.data.value_or(QByteArray());
        log(QStringLiteral("operation %1: %2 of %3 bytes, then gone")
                .arg(Ptp::hex(request.code))
                .arg(std::min<qsizetype>(*fault->shortBytes, data.size()))
                .arg(data.size()));
        Ptp::Writer start;
        start.u32(request.transactionId).u64(uint64_t(data.size()));
        socket->write(Ptp::Packet{Ptp::PacketType::StartData, start.data()}.encoded());
        if (*fault->shortBytes > 0) {
            Ptp::Writer part;
            part.u32(request.transactionId).bytes(data.left(*fault->shortBytes));
            socket->write(Ptp::Packet{Ptp::PacketType::Data, part.data()}.encoded());
        }
        // The partial answer reaches the host before the connections close.
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(2000)) {
        }
        dropHost();
        return;
    }
    // A failed operation has no data phase; its response packet goes out alone.
    if (result.data && result.code == Ptp::Response::ok)
        for (const Ptp::Packet& packet : Ptp::dataPhasePackets(request.transactionId, *result.data))
            socket->write(packet.encoded());
    socket->write(Ptp::encodeOperationResponse(Ptp::Container{result.code, request.transactionId, result.parameters}));
}

// The members are cleared before the aborts, because each abort runs the disconnected handler at
// once and that handler compares its socket with m_command.
void PtpIpServer::dropHost() {
    const QPointer<QTcpSocket> command = m_command, event = m_event;
    m_command.clear();
    m_event.clear();
    m_camera->hostLeft();
    if (event) event->abort();
    if (command) command->abort();
}
