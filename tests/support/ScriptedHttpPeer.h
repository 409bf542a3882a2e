#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// A tiny HTTP/1.1 peer on loopback for the cases the stand-in service has no
// reason to produce (a 5xx, an HTML refusal, a dropped connection, a redirect
// to another origin, no answer at all). Each request is handed to `respond`,
// which gives the raw answer, or nothing to drop the connection, or
// `silent` to keep the connection open without answering. An answer with a
// delay is written that many milliseconds later (a slow service). A peer
// given a port listens on that one (a port a client already tried while
// nothing listened there).
class ScriptedHttpPeer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QHash<QByteArray, QByteArray> headers;   // lower-case names
        QByteArray body;
        std::chrono::steady_clock::time_point receivedAt;  // when its last byte came in
    };
    // answer: write the raw answer and close; keep: write it and keep the
    // connection for the next request.
    enum class Action { answer, keep, drop, silent };
    struct Answer {
        Action action = Action::answer;
        QByteArray raw;
        int delayMs = 0;
    };
    using Responder = std::function<Answer(const Request&)>;

    static Answer reply(int status, const QByteArray& body, const QByteArray& contentType = "application/json",
                        const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        if (!contentType.isEmpty()) raw += "Content-Type: " + contentType + "\r\n";
        for (const auto& [name, value] : headers) raw += name + ": " + value + "\r\n";
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return {Action::answer, raw};
    }

    explicit ScriptedHttpPeer(Responder respond, quint16 port = 0) : m_respond(std::move(respond)) {
        m_server.listen(QHostAddress::LocalHost, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            }
        });
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    bool listening() const { return m_server.isListening(); }
    const QList<Request>& requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void handle(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length) return;
        request.body = buffer.mid(headEnd + 4, length);
        request.receivedAt = std::chrono::steady_clock::now();
        buffer.clear();
        m_requests.append(request);
        const Answer answer = m_respond(request);
        if (answer.delayMs > 0 && (answer.action == Action::answer || answer.action == Action::keep)) {
            Answer now = answer;
            now.delayMs = 0;
            QTimer::singleShot(answer.delayMs, socket, [socket, now] { deliver(socket, now); });
            return;
        }
        deliver(socket, answer);
    }

    static void deliver(QTcpSocket* socket, const Answer& answer) {
        switch (answer.action) {
        case Action::answer:
            socket->write(answer.raw);
            socket->disconnectFromHost();
            break;
        case Action::keep:
            socket->write(answer.raw);
            break;
        case Action::drop:
            socket->abort();
            break;
        case Action::silent:
            break;
        }
    }

    Responder m_respond;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_connections = 0;
};
