/*
 * Carries PTP transactions and events over two TCP connections, hiding PTP/IP framing from the
 * caller. The state runs from idle through the command and event handshakes to connected, and ends
 * in closed for good. Bytes from each socket go into a packet stream, and whole packets go to the
 * handler the state calls for. Commands wait in one queue and run one at a time; a response or a
 * timeout finishes the current one and starts the next. Results are posted to the event loop, so a
 * completion never runs inside the code that finished it.
 */
#include "PtpIpTransport.h"

#include "Model/PTPOperationCode.h"

#include <QCoroSignal>

namespace {

// These values are written to and read from the wire, so they can't be renumbered.
enum PtpIpPacket : quint32 {
    initCommandRequest = 1,
    initCommandAck = 2,
    initEventRequest = 3,
    initEventAck = 4,
    initFail = 5,
    operationRequest = 6,
    operationResponse = 7,
    eventPacket = 8,
    startData = 9,
    dataPacket = 10,
    endData = 12,
};

// Integers go out low byte first: 0x1234 becomes 34 12.
void appendPtpIpU16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void appendPtpIpU32(QByteArray& out, quint32 v) {
    for (int s = 0; s < 32; s += 8) out.append(char((v >> s) & 0xFF));
}
void appendPtpIpU64(QByteArray& out, quint64 v) {
    for (int s = 0; s < 64; s += 8) out.append(char((v >> s) & 0xFF));
}

// A container (as a USB camera frames it) from a PTP/IP response or event
// payload: u16 code, u32 transaction id, parameters.
QByteArray ptpIpContainer(PTPContainerType type, const QByteArray& payload) {
    // The payload must hold at least 6 bytes, 2 of code and 4 of id; both callers check this
    // first. What follows is taken as the parameters.
    return ptpContainerBytes(type, ptpU16At(payload, 0), ptpU32At(payload, 2), QByteArrayView(payload).sliced(6));
}

const QString ptpIpClosedText = QStringLiteral("The camera connection closed.");

}  // namespace

PtpIpTransport::PtpIpTransport(QObject* parent) : PtpTransport(parent) {
    m_connectTimer.setSingleShot(true);
    m_transactionTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { failConnect(QStringLiteral("The camera did not answer in time.")); });
    // A timeout ends only the current transaction and keeps the link. Its answer may still come,
    // and is then dropped because the id no longer matches.
    connect(&m_transactionTimer, &QTimer::timeout, this, [this] {
        if (!m_current) return;
        Reply reply;
        reply.timedOut = true;
        finishCurrent(std::move(reply));
    });
    connect(&m_command, &QTcpSocket::readyRead, this, &PtpIpTransport::receiveCommand);
    connect(&m_event, &QTcpSocket::readyRead, this, &PtpIpTransport::receiveEvent);
    connect(&m_command, &QTcpSocket::connected, this, [this] {
        m_command.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Payload: 16 bytes of identifier, the host name in UTF-16 with a closing zero unit, then
        // a u32. A name of 4 units gives 16 + 8 + 2 + 4 = 30 bytes, so a packet of 38.
        QByteArray payload(16, '\0');
        const QByteArray guid = QByteArray::fromHex("564f525155494c4c414e45484f535431");
        payload.replace(0, 16, guid);
        for (QChar c : m_hostName) appendPtpIpU16(payload, c.unicode());
        appendPtpIpU16(payload, 0);
        appendPtpIpU32(payload, 0x00010000);
        m_command.write(packet(initCommandRequest, payload));
    });
    connect(&m_event, &QTcpSocket::connected, this, [this] {
        m_event.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QByteArray payload;
        // The number from the command Ack ties this second connection to the first.
        appendPtpIpU32(payload, m_connectionNumber);
        m_event.write(packet(initEventRequest, payload));
    });
    // One loss can raise several of these signals. The first call sets the state to closed, so the
    // later ones fall through both branches.
    const auto lost = [this] {
        if (m_state == State::connectingCommand || m_state == State::connectingEvent)
            failConnect(QStringLiteral("Couldn't connect to the camera: %1").arg(m_command.errorString()));
        else if (m_state == State::connected) failLink(ptpIpClosedText);
    };
    connect(&m_command, &QTcpSocket::disconnected, this, lost);
    connect(&m_command, &QTcpSocket::errorOccurred, this, lost);
    connect(&m_event, &QTcpSocket::disconnected, this, lost);
    connect(&m_event, &QTcpSocket::errorOccurred, this, lost);
}

PtpIpTransport::~PtpIpTransport() {
    // Closed comes first, so that signals raised by the aborts find nothing left to fail.
    m_state = State::closed;
    m_command.abort();
    m_event.abort();
}

QByteArray PtpIpTransport::packet(quint32 type, const QByteArray& payload) {
    QByteArray out;
    out.reserve(8 + payload.size());
    // The length counts its own 8-byte header: a 4-byte payload is sent with length 12.
    appendPtpIpU32(out, quint32(8 + payload.size()));
    appendPtpIpU32(out, type);
    out.append(payload);
    return out;
}

void PtpIpTransport::PacketStream::feed(const QByteArray& bytes) {
    // Consumed bytes are dropped only once they make up half the buffer, which avoids moving the
    // rest for each packet. With 1000 bytes held, `at` = 100 leaves them in place and `at` = 600
    // removes 600.
    if (at > 0 && at >= buffer.size() / 2) {
        buffer.remove(0, at);
        at = 0;
    }
    buffer.append(bytes);
}

// Nothing is returned both for an incomplete packet and for a bad length, so the caller has to
// look at `bad` first, and clear it before the call. A length of 14 yields a 6-byte payload and
// moves `at` on by 14.
std::optional<std::pair<quint32, QByteArray>> PtpIpTransport::PacketStream::next(bool& bad) {
    if (buffer.size() - at < 8) return std::nullopt;
    const quint32 length = ptpU32At(buffer, at);
    if (length < 8 || qint64(length) > maximumPacketLength) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() - at < qsizetype(length)) return std::nullopt;
    std::pair<quint32, QByteArray> out{ptpU32At(buffer, at + 4), buffer.mid(at + 8, qsizetype(length) - 8)};
    at += qsizetype(length);
    return out;
}

QCoro::Task<std::optional<QString>> PtpIpTransport::connectToCamera(QString host, quint16 port,
                                                                    std::chrono::milliseconds timeout,
                                                                    QString hostName) {
    // A transport serves one connection; after a failure or a close a new one is needed.
    if (m_state != State::idle) co_return QStringLiteral("This link was already used.");
    m_host = host;
    m_port = port;
    m_hostName = hostName;
    m_state = State::connectingCommand;
    // This one timer covers both handshakes and isn't restarted between them.
    m_connectTimer.start(timeout);
    m_command.connectToHost(host, port);
    auto finished = qCoro(this, &PtpIpTransport::connectFinished);
    const std::optional<QString> error = co_await std::move(finished);
    co_return error;
}

void PtpIpTransport::failConnect(const QString& why) {
    if (m_state != State::connectingCommand && m_state != State::connectingEvent) return;
    // The state changes before the aborts, whose signals would otherwise come back here and report
    // a second failure.
    m_state = State::closed;
    m_connectTimer.stop();
    m_command.abort();
    m_event.abort();
    // Told from the event loop, so the waiting caller has always subscribed.
    QMetaObject::invokeMethod(this, [this, why] { Q_EMIT connectFinished(why); }, Qt::QueuedConnection);
}

void PtpIpTransport::close() {
    if (m_state == State::connectingCommand || m_state == State::connectingEvent) {
        failConnect(ptpIpClosedText);
        return;
    }
    if (m_state == State::connected) failLink(ptpIpClosedText);
}

void PtpIpTransport::failLink(const QString& why) {
    if (m_state == State::closed) return;
    // Kept from before the change, as `disconnected` is meant only for a link that was up.
    const bool wasConnected = m_state == State::connected;
    m_state = State::closed;
    m_transactionTimer.stop();
    m_command.abort();
    m_event.abort();
    std::deque<Transaction> failed;
    // The running transaction goes first, then the queue, so failures are told in the order the
    // commands were given.
    if (m_current) failed.push_back(std::move(*m_current));
    m_current.reset();
    for (Transaction& t : m_queue) failed.push_back(std::move(t));
    m_queue.clear();
    for (Transaction& t : failed) {
        Reply reply;
        reply.error = why;
        QMetaObject::invokeMethod(this, [completion = std::move(t.completion), reply] { completion(reply); },
                                  Qt::QueuedConnection);
    }
    // Emitted directly, while the completions posted above still wait in the event loop.
    if (wasConnected) Q_EMIT disconnected();
}

void PtpIpTransport::receiveCommand() {
    m_commandStream.feed(m_command.readAll());
    // One read can hold several packets, and handling one can change the state. It is therefore
    // checked again each round, both to stop after a failure and to choose the handler.
    while (m_state != State::closed) {
        bool bad = false;
        auto next = m_commandStream.next(bad);
        if (bad) {
            if (m_state == State::connected) failLink(QStringLiteral("The camera sent a malformed packet."));
            else failConnect(QStringLiteral("The camera sent a malformed packet."));
            return;
        }
        if (!next) return;
        if (m_state == State::connected) handleCommandPacket(next->first, next->second);
        else handleConnectPacket(next->first, next->second);
    }
}

void PtpIpTransport::receiveEvent() {
    m_eventStream.feed(m_event.readAll());
    while (m_state != State::closed) {
        bool bad = false;
        auto next = m_eventStream.next(bad);
        if (bad) {
            if (m_state == State::connected) failLink(QStringLiteral("The camera sent a malformed packet."));
            else failConnect(QStringLiteral("The camera sent a malformed packet."));
            return;
        }
        if (!next) return;
        if (m_state == State::connectingEvent) {
            // Once connected, packets here that aren't events, or are too short for a code and an
            // id, are skipped without ending the link.
            handleConnectPacket(next->first, next->second);
        } else if (m_state == State::connected && next->first == eventPacket && next->second.size() >= 6) {
            Q_EMIT eventReceived(ptpIpContainer(PTPContainerType::event, next->second));
        }
    }
}

void PtpIpTransport::handleConnectPacket(quint32 type, const QByteArray& payload) {
    // 20 bytes are the connection number and the GUID. A shorter Ack falls through to the
    // unexpected-packet failure below.
    if (m_state == State::connectingCommand && type == initCommandAck && payload.size() >= 20) {
        m_connectionNumber = ptpU32At(payload, 0);
        // The camera's name: UTF-16 up to a zero unit, after the 16-byte GUID.
        QString name;
        // `at + 1` keeps an odd last byte from being read as half a unit.
        for (qsizetype at = 20; at + 1 < payload.size(); at += 2) {
            const quint16 unit = ptpU16At(payload, at);
            if (unit == 0) break;
            name.append(QChar(unit));
        }
        m_cameraName = name;
        m_state = State::connectingEvent;
        // The event connection can open only now, since its request needs the connection number
        // just read.
        m_event.connectToHost(m_host, m_port);
        return;
    }
    if (m_state == State::connectingEvent && type == initEventAck) {
        m_state = State::connected;
        m_connectTimer.stop();
        QMetaObject::invokeMethod(this, [this] { Q_EMIT connectFinished(std::nullopt); }, Qt::QueuedConnection);
        // Commands given during the handshake have been waiting in the queue; nothing else would
        // start them.
        startNext();
        return;
    }
    if (type == initFail) {
        failConnect(QStringLiteral("The camera refused the connection."));
        return;
    }
    failConnect(QStringLiteral("The camera answered with an unexpected packet."));
}

void PtpIpTransport::requestSendPTPCommand(const QByteArray& command, const QByteArray& outData,
                                           std::chrono::milliseconds timeout, Completion completion) {
    // The failure is posted rather than called, so the caller sees the same order of events as
    // with a real answer.
    if (m_state == State::closed || m_state == State::idle) {
        Reply reply;
        reply.error = ptpIpClosedText;
        QMetaObject::invokeMethod(this, [completion = std::move(completion), reply] { completion(reply); },
                                  Qt::QueuedConnection);
        return;
    }
    m_queue.push_back(Transaction{command, outData, timeout, std::move(completion)});
    // Two requests in a row may post this twice; the second call finds a current transaction and
    // returns.
    if (m_state == State::connected && !m_current) QMetaObject::invokeMethod(this, [this] { startNext(); }, Qt::QueuedConnection);
}

void PtpIpTransport::startNext() {
    // One transaction at a time: the reply fields below belong to the current one alone.
    if (m_current || m_queue.empty() || m_state != State::connected) return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    const QByteArray& command = m_current->command;
    const std::optional<PTPContainerHeader> header = readPTPContainerHeader(command);
    if (!header) {
        Reply reply;
        reply.error = QStringLiteral("The command container is shorter than its header.");
        // `finishCurrent` clears the current transaction and calls back here, so a bad command
        // doesn't hold up the queue.
        finishCurrent(std::move(reply));
        return;
    }
    m_currentID = header->transactionID;
    m_currentCode = header->code;
    m_dataIn.clear();
    m_dataExpected = -1;
    // Until a Start Data packet sets this, any data packet ends the link.
    m_dataStarted = false;

    QByteArray request;
    appendPtpIpU32(request, m_current->outData.isEmpty() ? 1 : 2);  // data phase: none or in / out
    appendPtpIpU16(request, header->code);
    appendPtpIpU32(request, header->transactionID);
    for (quint32 parameter : ptpContainerParameters(command)) appendPtpIpU32(request, parameter);
    m_command.write(packet(operationRequest, request));
    // The whole data phase goes in a single End Data packet. For 100 bytes, Start Data is 8 + 4 +
    // 8 = 20 bytes long and End Data 8 + 4 + 100 = 112.
    if (!m_current->outData.isEmpty()) {
        QByteArray start;
        appendPtpIpU32(start, header->transactionID);
        appendPtpIpU64(start, quint64(m_current->outData.size()));
        m_command.write(packet(startData, start));
        QByteArray end;
        appendPtpIpU32(end, header->transactionID);
        end.append(m_current->outData);
        m_command.write(packet(endData, end));
    }
    m_transactionTimer.start(m_current->timeout);
}

void PtpIpTransport::handleCommandPacket(quint32 type, const QByteArray& payload) {
    // Every answer starts with its transaction id (after the code for a response).
    const qsizetype idAt = type == operationResponse ? 2 : 0;
    if (payload.size() < idAt + 4) {
        failLink(QStringLiteral("The camera sent a malformed packet."));
        return;
    }
    if (!m_current || ptpU32At(payload, idAt) != m_currentID) return;  // a late answer
    switch (type) {
    case startData: {
        if (payload.size() < 12) {
            failLink(QStringLiteral("The camera sent a malformed packet."));
            return;
        }
        const quint64 total = quint64(ptpU32At(payload, 4)) | (quint64(ptpU32At(payload, 8)) << 32);
        // Compared while unsigned, so a huge total can't turn negative in the cast and pass the
        // limit.
        if (total > quint64(maximumDataPhase)) {
            failLink(QStringLiteral("The camera announced more data than the host takes."));
            return;
        }
        m_dataExpected = qint64(total);
        m_dataStarted = true;
        m_dataIn.clear();
        // Memory isn't committed on the camera's word alone: for 200 MiB announced, 64 MiB are
        // reserved.
        m_dataIn.reserve(qsizetype(std::min<qint64>(m_dataExpected, reservationLimit)));
        return;
    }
    case dataPacket:
    case endData:
        // The 4 id bytes don't count as data. With 100 announced and 60 held, a 54-byte payload
        // brings 50 more, and 110 ends the link. End Data doesn't finish the transaction; the
        // response does.
        if (!m_dataStarted || m_dataIn.size() + payload.size() - 4 > m_dataExpected) {
            failLink(QStringLiteral("The camera sent more data than it announced."));
            return;
        }
        m_dataIn.append(payload.constData() + 4, payload.size() - 4);
        return;
    case operationResponse: {
        Reply reply;
        // A response without a data phase hands back empty data, since `startNext` cleared the
        // buffer.
        reply.dataIn = std::move(m_dataIn);
        m_dataIn = QByteArray();
        reply.response = ptpIpContainer(PTPContainerType::response, payload);
        finishCurrent(std::move(reply));
        return;
    }
    default: return;
    }
}

void PtpIpTransport::finishCurrent(Reply reply) {
    m_transactionTimer.stop();
    if (!m_current) return;
    Completion completion = std::move(m_current->completion);
    // Cleared before `startNext`, which does nothing while a transaction is current.
    m_current.reset();
    m_currentID = 0;
    QMetaObject::invokeMethod(this, [completion = std::move(completion), reply = std::move(reply)] { completion(reply); },
                              Qt::QueuedConnection);
    // The next command is sent before the posted completion runs, so a command issued from that
    // completion joins the end of the queue.
    startNext();
}
