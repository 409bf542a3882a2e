/*
 * Plays a print bridge over HTTP, with answers that can be made to fail on demand. Bytes from a
 * socket are gathered until one request is whole, the request is turned into an Answer value
 * without touching the socket, and that value is then written, held back or replaced by a closed
 * connection. Joining a network is a timed change: the connect request is answered at once, and a
 * single-shot timer later settles the joined network, state and message that status reports. The
 * test controls alter the same members, so their effect lasts across connections.
 */
#include "PrintBridgeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Covers the header, the blank line and the body together, 16384 bytes in all. A header of 200
// bytes thus leaves 16384 - 200 - 4 = 16180 for the body.
constexpr qsizetype bridgeRequestLimit = 16 * 1024;

// The connect status set by the test controls may be a code not listed here; 503, for example,
// goes out as "503 Status".
QByteArray bridgeReason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QByteArray bridgeJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray bridgeError(const QString& message) { return bridgeJson({{QStringLiteral("error"), message}}); }

}  // namespace

// Each row gives name, signal, secured and internet, in the order of Network's fields. The joined
// network is a copy, so replacing the list later does not change it. The timer is single-shot so
// that one connect request ends in one finishSwitch.
PrintBridgeServer::PrintBridgeServer(Options options) : m_options(options) {
    m_networks = {{QStringLiteral("Venue-Guest"), 82, true, true},
                  {QStringLiteral("Venue-Staff"), 64, true, false},
                  {QStringLiteral("Cafe-Open"), 41, false, true}};
    m_joined = m_networks.first();
    m_switch.setSingleShot(true);
}

// Append mode keeps lines from earlier runs. On false the file stays closed and log writes
// nothing.
bool PrintBridgeServer::setAccessLog(const QString& path) {
    m_accessLog.setFileName(path);
    return m_accessLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

// Overrides the QTcpServer hook and does not queue the socket, so nextPendingConnection has
// nothing to hand out. The server is the socket's parent, but each socket deletes itself once
// disconnected, so finished ones do not pile up.
void PrintBridgeServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Runs on each readyRead, as a request may arrive in several pieces. The bytes so far and a
// "handled" mark are kept as properties on the socket itself, so they go away with it.
void PrintBridgeServer::readFrom(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // Anything arriving after the request was taken is read and dropped, which keeps a connection
    // to one answer even while a delayed one is pending.
    if (socket->property("handled").toBool()) return;
    // Checked before looking for the end of the header, so a client that never sends the blank
    // line cannot make the buffer grow without end. The "?" entries stand in the log for a method
    // and path that were not parsed.
    if (buffer.size() > bridgeRequestLimit) {
        socket->setProperty("handled", true);
        send(socket, {"?", "?", {}}, {Answer::Kind::reply, 413, bridgeError(QStringLiteral("request too large")), {}});
        return;
    }
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Stays 0 without a Content-Length header or when its value is not a number, so the body is
    // then empty. If the header is repeated, the last one counts.
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            contentLength = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (contentLength < 0 || headerEnd + 4 + contentLength > bridgeRequestLimit) {
        socket->setProperty("handled", true);
        send(socket, {"?", "?", {}}, {Answer::Kind::reply, 413, bridgeError(QStringLiteral("request too large")), {}});
        return;
    }
    // Part of the body is still on its way; the buffer is already stored, so the next readyRead
    // carries on from here.
    if (buffer.size() < headerEnd + 4 + contentLength) return;
    socket->setProperty("handled", true);
    Request request;
    // A request line with fewer than two parts leaves method and path empty, which ends as a 404.
    // The query is cut off, so "/api/status?x=1" matches "/api/status".
    if (requestLine.size() >= 2) {
        request.method = requestLine[0];
        request.path = requestLine[1].split('?').first();
    }
    request.body = buffer.mid(headerEnd + 4, contentLength);
    // Worked out before any delay, so the answer shows the state at arrival and a connect starts
    // its switch right away; the delay holds back only the sending.
    const Answer reply = answer(request);
    // The controls themselves are never held back.
    if (m_delayMs > 0 && request.path != "/test/controls") {
        // With the socket as context object, the timer's call is dropped if the client leaves and
        // the socket is deleted first, so the captured pointer is not used afterwards.
        QTimer::singleShot(m_delayMs, socket, [this, socket, request, reply] { send(socket, request, reply); });
        return;
    }
    send(socket, request, reply);
}

// Method and path must both match exactly; a GET on the connect path gets the same 404 as an
// unknown one, and so does the controls path when test controls are off.
PrintBridgeServer::Answer PrintBridgeServer::answer(const Request& request) {
    if (request.method == "GET" && request.path == "/api/status") return status();
    if (request.method == "GET" && request.path == "/api/scan") return scan();
    if (request.method == "POST" && request.path == "/api/connect") return connectTo(request.body);
    if (m_options.testControls && request.method == "POST" && request.path == "/test/controls")
        return controls(request.body);
    return {Answer::Kind::reply, 404, bridgeError(QStringLiteral("not found")), {}};
}

// The modes that replace the answer return first. "http500" is not among them: it builds the
// normal body and changes only the code at the end.
PrintBridgeServer::Answer PrintBridgeServer::status() const {
    if (m_statusMode == QLatin1String("stall")) return {Answer::Kind::stall, 0, {}, {}};
    if (m_statusMode == QLatin1String("drop")) return {Answer::Kind::drop, 0, {}, {}};
    if (m_statusMode == QLatin1String("garbage")) return {Answer::Kind::raw, 0, "not http at all\r\n\r\n", {}};
    if (m_statusMode == QLatin1String("badJson")) return {Answer::Kind::reply, 200, "{\"connected\": tru", {}};
    if (m_statusMode == QLatin1String("redirect"))
        return {Answer::Kind::reply, 301, {}, "Location: http://127.0.0.1:1/api/status\r\n"};
    // While a switch is running nothing is joined, so "connected" and "internet" are false and
    // "ssid", "ip" and "signal" are left out. "internet" also needs the override, which can turn
    // it off but cannot give it to a network without it.
    QJsonObject body{{QStringLiteral("connected"), m_joined.has_value()},
                     {QStringLiteral("internet"), m_joined.has_value() && m_joined->internet && m_internetOverride},
                     {QStringLiteral("state"), m_state}};
    if (m_joined) {
        body.insert(QStringLiteral("ssid"), m_joined->ssid);
        body.insert(QStringLiteral("ip"), QStringLiteral("192.168.20.57"));
        body.insert(QStringLiteral("signal"), m_joined->signal);
    }
    if (!m_message.isEmpty()) body.insert(QStringLiteral("message"), m_message);
    return {Answer::Kind::reply, m_statusMode == QLatin1String("http500") ? 500 : 200, bridgeJson(body), {}};
}

PrintBridgeServer::Answer PrintBridgeServer::scan() const {
    if (m_scanMode == QLatin1String("stall")) return {Answer::Kind::stall, 0, {}, {}};
    if (m_scanMode == QLatin1String("drop")) return {Answer::Kind::drop, 0, {}, {}};
    if (m_scanMode == QLatin1String("badJson")) return {Answer::Kind::reply, 200, "{\"networks\": [", {}};
    QJsonArray networks;
    if (m_scanMode != QLatin1String("empty")) {
        for (const Network& network : m_networks) {
            QJsonObject entry{{QStringLiteral("ssid"), network.ssid}, {QStringLiteral("signal"), network.signal}};
            // The size is that of the array built so far, so it is 1 exactly at the second
            // network. With the starting list, "Venue-Staff" is sent without "secured"; a list of
            // fewer than two networks shows no bad entry.
            if (m_scanMode != QLatin1String("badEntry") || networks.size() != 1)
                entry.insert(QStringLiteral("secured"), network.secured);
            networks.append(entry);
        }
    }
    return {Answer::Kind::reply, 200, bridgeJson({{QStringLiteral("networks"), networks}}), {}};
}

// The forced outcomes come before the body is read, so they leave the joined network and the state
// as they were.
PrintBridgeServer::Answer PrintBridgeServer::connectTo(const QByteArray& body) {
    if (m_connectMode == QLatin1String("stall")) return {Answer::Kind::stall, 0, {}, {}};
    if (m_connectMode == QLatin1String("drop")) return {Answer::Kind::drop, 0, {}, {}};
    if (m_connectStatus != 200) return {Answer::Kind::reply, m_connectStatus, bridgeError(QStringLiteral("refused")), {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject object = document.object();
    const QJsonValue ssid = object.value(QStringLiteral("ssid"));
    const QJsonValue password = object.value(QStringLiteral("password"));
    // The password must be present as a string but may be empty, which suits an open network; the
    // name may not be empty.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !ssid.isString() ||
        ssid.toString().isEmpty() || !password.isString())
        return {Answer::Kind::reply, 400, bridgeError(QStringLiteral("expected {\"ssid\", \"password\"}")), {}};
    // Handed to the timer's handler so that a failed switch can go back to it, since the next line
    // clears the member.
    const std::optional<Network> previous = m_joined;
    m_joined.reset();
    m_state = QStringLiteral("connecting");
    m_message.clear();
    // Removes the handler of an earlier request; otherwise handlers would add up and one timeout
    // would finish several switches. Starting the timer again also restarts the wait from zero.
    m_switch.disconnect();
    connect(&m_switch, &QTimer::timeout, this,
            [this, name = ssid.toString(), secret = password.toString(), previous] { finishSwitch(name, secret, previous); });
    m_switch.start(m_options.switchMs);
    return {Answer::Kind::reply, 200, bridgeJson({{QStringLiteral("ok"), true}}), {}};
}

// Looks the name up when the timer fires, so a network list changed during the wait decides the
// result. The password is judged by length alone: for a secured network 7 characters fail and 8
// pass, and for an open one it is ignored.
void PrintBridgeServer::finishSwitch(const QString& ssid, const QString& password, std::optional<Network> previous) {
    const std::optional<Network> target = visible(ssid);
    if (!target) {
        m_joined = previous;
        m_state = QStringLiteral("failed");
        m_message = QStringLiteral("Couldn't find the network \u201C%1\u201D.").arg(ssid);
    } else if (target->secured && password.size() < 8) {
        m_joined = previous;
        m_state = QStringLiteral("failed");
        m_message = QStringLiteral("\u201C%1\u201D did not accept the password.").arg(ssid);
    } else {
        m_joined = target;
        m_state = QStringLiteral("idle");
        m_message.clear();
    }
}

// The name must match exactly, case included, and the first of several equal names wins. The
// result is a copy that outlives later changes to the list.
std::optional<PrintBridgeServer::Network> PrintBridgeServer::visible(const QString& ssid) const {
    for (const Network& network : m_networks)
        if (network.ssid == ssid) return network;
    return std::nullopt;
}

// Members are applied one by one, and those missing leave their setting alone. A body that is not
// a JSON object acts like an empty one: nothing changes and the answer is still ok.
PrintBridgeServer::Answer PrintBridgeServer::controls(const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // A missing key or a value that is not a string reads as empty text, which no list allows, so
    // the mode keeps its value; so does an unknown word.
    const auto mode = [&object](const QString& key, QString& into, const QStringList& allowed) {
        const QString value = object.value(key).toString();
        if (allowed.contains(value)) into = value;
    };
    mode(QStringLiteral("status"), m_statusMode,
         {QStringLiteral("normal"), QStringLiteral("http500"), QStringLiteral("garbage"), QStringLiteral("badJson"),
          QStringLiteral("stall"), QStringLiteral("redirect"), QStringLiteral("drop")});
    mode(QStringLiteral("scan"), m_scanMode,
         {QStringLiteral("normal"), QStringLiteral("empty"), QStringLiteral("badEntry"), QStringLiteral("badJson"),
          QStringLiteral("stall"), QStringLiteral("drop")});
    mode(QStringLiteral("connect"), m_connectMode,
         {QStringLiteral("normal"), QStringLiteral("stall"), QStringLiteral("drop")});
    if (object.value(QStringLiteral("networks")).isArray()) {
        QList<Network> seen;
        for (const QJsonValue& value : object.value(QStringLiteral("networks")).toArray()) {
            const QJsonObject entry = value.toObject();
            seen.append({entry.value(QStringLiteral("ssid")).toString(), entry.value(QStringLiteral("signal")).toInt(),
                         entry.value(QStringLiteral("secured")).toBool(true), true});
        }
        // Read only together with "networks". The made-up entries number from 1 with five digits:
        // the first is "Hall-00001", signal 0, secured; the second "Hall-00002", signal 1, open.
        // Signals run from 0 to 100 and start over.
        const int extra = std::clamp(object.value(QStringLiteral("extraNetworks")).toInt(), 0, 100000);
        for (int i = 0; i < extra; ++i)
            seen.append({QStringLiteral("Hall-%1").arg(i + 1, 5, 10, QLatin1Char('0')), i % 101, i % 2 == 0, true});
        m_networks = seen;
    }
    if (object.value(QStringLiteral("delayMs")).isDouble())
        m_delayMs = std::max(0, object.value(QStringLiteral("delayMs")).toInt());
    // A value that is not a whole number, null included, falls back to 200, which turns the forced
    // refusal off.
    if (object.contains(QStringLiteral("connectStatus")))
        m_connectStatus = object.value(QStringLiteral("connectStatus")).toInt(200);
    // Handled after "networks", so one request can replace the list and join a network from it.
    // Null or a name not in the list leaves the bridge joined to none.
    if (object.contains(QStringLiteral("joined"))) {
        const QJsonValue joined = object.value(QStringLiteral("joined"));
        m_joined = joined.isString() ? visible(joined.toString()) : std::nullopt;
        m_state = QStringLiteral("idle");
        m_message.clear();
    }
    if (object.value(QStringLiteral("internet")).isBool()) m_internetOverride = object.value(QStringLiteral("internet")).toBool();
    if (object.value(QStringLiteral("switchMs")).isDouble())
        m_options.switchMs = std::max(0, object.value(QStringLiteral("switchMs")).toInt());
    return {Answer::Kind::reply, 200, bridgeJson({{QStringLiteral("ok"), true}}), {}};
}

// Each outcome is logged here, at the moment it is carried out, so a delayed answer is logged
// after its wait. Raw bytes and replies leave the switch by break and reach the common close
// below.
void PrintBridgeServer::send(QTcpSocket* socket, const Request& request, const Answer& answer) {
    switch (answer.kind) {
    case Answer::Kind::stall:
        log(request, 0);
        return;  // the socket stays open until the client gives up
    case Answer::Kind::drop:
        log(request, 0);
        // Closes at once and discards unsent data, unlike the orderly close used for replies.
        socket->abort();
        socket->deleteLater();
        return;
    case Answer::Kind::raw:
        log(request, 0);
        socket->write(answer.body);
        break;
    case Answer::Kind::reply: {
        log(request, answer.status);
        QByteArray raw = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + bridgeReason(answer.status) + "\r\n";
        if (!answer.body.isEmpty()) raw += "Content-Type: application/json\r\n";
        // Inserted as it stands, so each extra header in an Answer has to bring its own line
        // ending.
        raw += answer.headers;
        raw += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(raw + answer.body);
        break;
    }
    }
    // Closes only after the pending bytes are written, so the answer is not cut short; this also
    // keeps the promise of "Connection: close".
    socket->disconnectFromHost();
}

// Does nothing until setAccessLog has opened the file. Flushing after each line lets another
// program read the entry while the bridge is still running.
void PrintBridgeServer::log(const Request& request, int status) {
    if (!m_accessLog.isOpen()) return;
    m_accessLog.write(bridgeJson({{QStringLiteral("method"), QString::fromLatin1(request.method)},
                                  {QStringLiteral("path"), QString::fromLatin1(request.path)},
                                  {QStringLiteral("status"), status}}) +
                      '\n');
    m_accessLog.flush();
}
