#pragma once

#include "Platform/PtpTransport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <optional>

// A camera on the network: the picture transfer protocol over TCP (PTP/IP).
//
// `connectToCamera` opens the command connection (Init Command Request,
// answered by an Ack with the camera's name), then the event connection on
// the same port (Init Event Request → Ack). Each transaction is then one
// Operation Request, the host's data phase when there is one (Start Data,
// End Data), and the camera's answer: an optional data phase (Start Data,
// Data…, End Data) and one Operation Response, which this link hands back as
// a response container (type 3) like the one a USB camera sends. Events
// arrive as event containers (type 4).
//
// Packets are checked: a length below 8 or above `maximumPacketLength`, or a
// data phase longer than announced or past `maximumDataPhase`, ends the link
// with an error. A data phase is reserved
// up front only up to `reservationLimit`; beyond that it grows as it comes.
// A packet with another transaction's id (a late answer) is dropped.
class PtpIpTransport : public PtpTransport {
    Q_OBJECT
public:
    static constexpr qint64 maximumPacketLength = 64 * 1024 * 1024;
    static constexpr qint64 maximumDataPhase = 1024LL * 1024 * 1024;
    static constexpr qint64 reservationLimit = 64 * 1024 * 1024;

    explicit PtpIpTransport(QObject* parent = nullptr);
    ~PtpIpTransport() override;

    // Connects to the camera at `host`:`port`; gives nothing on success, or
    // why it failed. The host introduces itself as `hostName`.
    QCoro::Task<std::optional<QString>> connectToCamera(QString host, quint16 port,
                                                        std::chrono::milliseconds timeout,
                                                        QString hostName = QStringLiteral("Vorquillane"));
    // The name the camera gave in its Init Command Ack.
    QString cameraName() const { return m_cameraName; }
    // Closes both connections; pending transactions fail.
    void close();

    void requestSendPTPCommand(const QByteArray& command, const QByteArray& outData,
                               std::chrono::milliseconds timeout, Completion completion) override;
    bool isConnected() const override { return m_state == State::connected; }

Q_SIGNALS:
    void connectFinished(std::optional<QString> error);

private:
    enum class State { idle, connectingCommand, connectingEvent, connected, closed };
    struct Transaction {
        QByteArray command;
        QByteArray outData;
        std::chrono::milliseconds timeout{0};
        Completion completion;
    };
    // Bytes of one connection and the packets in them.
    struct PacketStream {
        QByteArray buffer;
        qsizetype at = 0;
        // The next whole packet (type, payload), none while incomplete; sets
        // `bad` on a length out of range.
        std::optional<std::pair<quint32, QByteArray>> next(bool& bad);
        void feed(const QByteArray& bytes);
    };

    void receiveCommand();
    void receiveEvent();
    void handleConnectPacket(quint32 type, const QByteArray& payload);
    void handleCommandPacket(quint32 type, const QByteArray& payload);
    void startNext();
    void finishCurrent(Reply reply);
    void failLink(const QString& why);
    void failConnect(const QString& why);
    static QByteArray packet(quint32 type, const QByteArray& payload);

    State m_state = State::idle;
    QTcpSocket m_command;
    QTcpSocket m_event;
    PacketStream m_commandStream;
    PacketStream m_eventStream;
    QString m_host;
    quint16 m_port = 0;
    QString m_hostName;
    quint32 m_connectionNumber = 0;
    QString m_cameraName;
    QTimer m_connectTimer;

    std::deque<Transaction> m_queue;
    std::optional<Transaction> m_current;
    quint32 m_currentID = 0;
    quint16 m_currentCode = 0;
    QByteArray m_dataIn;
    qint64 m_dataExpected = -1;
    bool m_dataStarted = false;
    QTimer m_transactionTimer;
};
