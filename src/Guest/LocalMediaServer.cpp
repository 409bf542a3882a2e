#include "LocalMediaServer.h"

#include "Core/AppPaths.h"
#include "Guest/LocalMediaRequest.h"
#include "Platform/WiFiAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView localMediaNotFound("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
// Reads made, and pieces of a body sent, in one event at most, so that busy
// connections take turns: 4 MiB of a body an event, one sendfile() a piece.
constexpr int localMediaReadsPerEvent = 16;
constexpr int localMediaPiecesPerEvent = 2;

void ignoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// An unnamed file in the temporary folder holding `bytes`, opened read-only:
// only this process can reach it and nothing writes it again, so what
// sendfile() hands the socket from the file's pages stays what was served.
// Page-cache pages go out without a copy (in large pieces where the file
// system keeps large folios). -1 when it cannot be made.
int readOnlyUnnamedCopy(const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(AppPaths::temporary()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    bool written = true;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t wrote = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (wrote < 0 && errno == EINTR) continue;
        written = wrote > 0;
        if (written) done += wrote;
    }
    const int readOnly =
        written ? ::open(("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_RDONLY | O_CLOEXEC) : -1;
    ::close(fd);
    return readOnly;
}

}  // namespace

class LocalMediaConnectionHost;

// One connection: waits for its first byte, reads the request head, sends
// the answer in pieces, shuts down sending, drains what the peer still
// sends, closes. Lives on the server's connection thread under its host,
// which hands out the slots; deletes itself once closed.
class LocalMediaConnection : public QObject {
public:
    enum class Phase { silent, waitingForSlot, readingHead, sending, draining, closed };

    LocalMediaConnection(int descriptor, LocalMediaConnectionHost& host, const LocalMediaServer& server,
                         const LocalMediaServerLimits& limits);
    ~LocalMediaConnection() override { releaseDescriptors(false); }

    Phase phase() const { return m_phase; }
    // When the peer last sent something or the connection last changed phase.
    qint64 lastActivityMs() const { return m_lastActivityMs; }
    // The host gives a waiting connection the slot it asked for.
    void slotGranted() {
        if (m_phase != Phase::waitingForSlot) return;
        m_phase = Phase::readingHead;
        m_readable->setEnabled(true);   // its bytes are still there: the notifier fires at once
    }
    // A phone usually sends its request right behind its handshake, so it is
    // often there by the time the connection is taken in: read at once
    // instead of one more turn of the event loop. Silent otherwise.
    void readIfAlreadySent() {
        char first;
        const ssize_t count = ::recv(m_fd, &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (count >= 0) readable();
    }
    // Closes the connection; `abortive` resets it, so a client never takes a
    // short body for a whole one.
    void close(bool abortive);

private:
    void readable();
    void readHead();
    void respond();
    void sendMore();
    void sendPieces();
    void waitForRoom();
    void finishSending();
    void drain();
    void touch();
    // Held until the shutdown after the answer, which sends what it holds.
    void cork();
    void releaseDescriptors(bool abortive);

    int m_fd;
    LocalMediaConnectionHost& m_host;
    const LocalMediaServer& m_server;
    const LocalMediaServerLimits& m_limits;
    QSocketNotifier* m_readable;
    QSocketNotifier* m_writable = nullptr;   // made when an answer first has to wait
    QTimer* m_timer;
    qint64 m_acceptedMs;
    qint64 m_lastActivityMs;
    Phase m_phase = Phase::silent;
    LocalMediaRequest m_request;
    LocalMediaServer::Answer m_answer;
    qsizetype m_headSent = 0;
    qint64 m_bodySent = 0;
};

// The connection thread's side: the listener and the open connections, with
// the slots, the socket cap and who gives way. Lives on the connection
// thread; the server reaches it only through queued calls.
class LocalMediaConnectionHost : public QObject {
public:
    LocalMediaConnectionHost(LocalMediaServer& server, const LocalMediaServerLimits& limits,
                             std::atomic<int>& openConnections)
        : m_server(server), m_limits(limits), m_openConnections(openConnections) {
        m_clock.start();
        m_acceptAgain = new QTimer(this);
        m_acceptAgain->setSingleShot(true);
        connect(m_acceptAgain, &QTimer::timeout, this, [this] { acceptPending(); });
    }
    ~LocalMediaConnectionHost() override {
        closeListener();
        // The connections go as children; nothing is handed out any more.
        m_silent.clear();
        m_others.clear();
        m_slotHolders = 0;
        m_waiting.clear();
    }

    qint64 nowMs() const { return m_clock.elapsed(); }

    // Starts a listener on any address and a port the system picks; 0 when
    // that fails. `onFailed` runs here when the listener later fails.
    quint16 listen(std::function<void()> onFailed) {
        const int fd = openListeningSocket();
        if (fd < 0) return 0;
        closeListener();
        m_listenFd = fd;
        m_onListenerFailed = std::move(onFailed);
        m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
        updateAccepting();
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }

    void closeListener() {
        // Later: this may run inside the notifier's own signal.
        if (m_listenNotifier) {
            m_listenNotifier->setEnabled(false);
            m_listenNotifier->deleteLater();
        }
        m_listenNotifier = nullptr;
        m_acceptAgain->stop();
        if (m_listenFd >= 0) ::close(m_listenFd);
        m_listenFd = -1;
    }

    // A silent connection sent its first byte (or ended): true when it may
    // read its head now, false when it waits for a slot.
    bool claimSlot(LocalMediaConnection* connection) {
        m_silent.removeOne(connection);
        m_others.append(connection);
        if (m_slotHolders >= m_limits.maxConnections) {
            if (LocalMediaConnection* idle = idlestHolder(false)) {
                m_evicting = true;
                idle->close(false);
                m_evicting = false;
            }
        }
        if (m_slotHolders >= m_limits.maxConnections) {
            m_waiting.append(connection);
            return false;
        }
        ++m_slotHolders;
        return true;
    }

    // A slot holder finished sending; it drains without a slot.
    void releaseSlot() {
        --m_slotHolders;
        grantWaiting();
    }

    // A connection closed: what it held goes back.
    void closed(LocalMediaConnection* connection, LocalMediaConnection::Phase phaseBefore) {
        if (phaseBefore == LocalMediaConnection::Phase::silent) {
            m_silent.removeOne(connection);
        } else {
            m_others.removeOne(connection);
            m_waiting.removeOne(connection);
            if (phaseBefore == LocalMediaConnection::Phase::readingHead ||
                phaseBefore == LocalMediaConnection::Phase::sending)
                --m_slotHolders;
        }
        --m_openConnections;
        if (!m_evicting) grantWaiting();
        m_outOfResources = false;   // a descriptor is free again
        updateAccepting();
    }

private:
    static constexpr int acceptsPerEvent = 64;

    static int openListeningSocket() {
        // Both IPv6 and IPv4 on one socket where the system has IPv6.
        int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            const int no = 0;
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_any;
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd, SOMAXCONN) == 0)
                return fd;
            ::close(fd);
        }
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, SOMAXCONN) == 0)
            return fd;
        ::close(fd);
        return -1;
    }

    // Accepts what waits in the backlog, at most acceptsPerEvent at a time;
    // the rest is taken in a later turn of the event loop, after the
    // connections under way had theirs.
    void acceptPending() {
        if (m_listenFd < 0) return;
        for (int accepted = 0; accepted < acceptsPerEvent; ++accepted) {
            if (m_openConnections >= m_limits.maxOpenSockets && !canMakeRoom()) return updateAccepting();
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                // At the cap the newcomer takes the place of one that gives way.
                if (m_openConnections >= m_limits.maxOpenSockets) makeRoom();
                ++m_openConnections;
                auto* connection = new LocalMediaConnection(fd, *this, m_server, m_limits);
                m_silent.append(connection);
                connection->readIfAlreadySent();
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) return updateAccepting();
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == EPERM) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: a connection gives way, or
                // accepting waits until one closes.
                if (!makeRoom()) {
                    m_outOfResources = true;
                    return updateAccepting();
                }
                continue;
            }
            // The listening socket itself failed.
            closeListener();
            if (m_onListenerFailed) m_onListenerFailed();
            return;
        }
        // More may wait: take them in the next turn.
        if (m_listenNotifier) m_listenNotifier->setEnabled(false);
        m_acceptAgain->start(0);
    }

    bool canMakeRoom() const { return !m_silent.isEmpty() || idlestHolder(true); }

    // Closes a connection that holds no answer so a newcomer can be taken:
    // the oldest silent one, else the one idle longest. False when there is none.
    bool makeRoom() {
        LocalMediaConnection* victim = m_silent.isEmpty() ? nullptr : m_silent.first();
        if (!victim) victim = idlestHolder(true);
        if (!victim) return false;
        victim->close(false);
        return true;
    }

    // The connection idle longest among those reading a head (with
    // `anyUnanswered`, also those waiting for a slot or draining).
    LocalMediaConnection* idlestHolder(bool anyUnanswered) const {
        LocalMediaConnection* idlest = nullptr;
        for (LocalMediaConnection* connection : m_others) {
            const LocalMediaConnection::Phase phase = connection->phase();
            const bool candidate = phase == LocalMediaConnection::Phase::readingHead ||
                                   (anyUnanswered && (phase == LocalMediaConnection::Phase::waitingForSlot ||
                                                      phase == LocalMediaConnection::Phase::draining));
            if (candidate && (!idlest || connection->lastActivityMs() < idlest->lastActivityMs())) idlest = connection;
        }
        return idlest;
    }

    void grantWaiting() {
        while (m_slotHolders < m_limits.maxConnections && !m_waiting.isEmpty()) {
            ++m_slotHolders;
            m_waiting.takeFirst()->slotGranted();
        }
    }

    // The listener reads new connections unless the cap is reached with
    // nothing to close, or the system ran out of descriptors with nothing to
    // close; either ends when a connection closes.
    void updateAccepting() {
        if (!m_listenNotifier || m_acceptAgain->isActive()) return;
        const bool room = m_openConnections < m_limits.maxOpenSockets || canMakeRoom();
        m_listenNotifier->setEnabled(room && !m_outOfResources);
    }

    const LocalMediaServer& m_server;
    const LocalMediaServerLimits& m_limits;
    std::atomic<int>& m_openConnections;
    QElapsedTimer m_clock;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    QTimer* m_acceptAgain;
    std::function<void()> m_onListenerFailed;
    bool m_outOfResources = false;
    bool m_evicting = false;
    QList<LocalMediaConnection*> m_silent;   // in the order they were accepted
    QList<LocalMediaConnection*> m_others;   // every other open connection
    QList<LocalMediaConnection*> m_waiting;  // for a slot, first come first served
    int m_slotHolders = 0;
};

LocalMediaConnection::LocalMediaConnection(int descriptor, LocalMediaConnectionHost& host,
                                           const LocalMediaServer& server, const LocalMediaServerLimits& limits)
    : QObject(&host), m_fd(descriptor), m_host(host), m_server(server), m_limits(limits) {
    m_acceptedMs = m_lastActivityMs = host.nowMs();
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_readable, &QSocketNotifier::activated, this, [this] { readable(); });
    // Silent: no first byte in time; reading a head: not complete in time;
    // sending: no progress; draining: the drain limit.
    connect(m_timer, &QTimer::timeout, this, [this] { close(m_phase == Phase::sending); });
    m_timer->start(std::min(m_limits.firstByteTimeout, m_limits.headTimeout));
}

void LocalMediaConnection::readable() {
    if (m_phase == Phase::silent) {
        touch();
        // From here the head must be complete within the head timeout.
        const qint64 left = m_limits.headTimeout.count() - (m_host.nowMs() - m_acceptedMs);
        m_timer->start(std::chrono::milliseconds(std::max<qint64>(0, left)));
        if (!m_host.claimSlot(this)) {
            m_phase = Phase::waitingForSlot;
            m_readable->setEnabled(false);
            return;
        }
        m_phase = Phase::readingHead;
    }
    if (m_phase == Phase::readingHead) readHead();
    else if (m_phase == Phase::draining) drain();
}

void LocalMediaConnection::readHead() {
    char buffer[LocalMediaRequest::readSize];
    for (int reads = 0; reads < localMediaReadsPerEvent; ++reads) {
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        LocalMediaRequest::State state;
        if (count > 0) {
            touch();
            state = m_request.feed(QByteArrayView(buffer, count));
        } else if (count == 0) {
            state = m_request.finish();   // the peer finished sending
        } else if (errno == EINTR) {
            continue;
        } else if (wouldBlock(errno)) {
            return;
        } else {
            close(false);   // reset: nobody left to answer
            return;
        }
        if (state == LocalMediaRequest::State::complete) return respond();
        if (state == LocalMediaRequest::State::tooLarge) return close(false);
    }
}

void LocalMediaConnection::respond() {
    m_answer = m_server.answer(m_request.token());
    // Corked while the answer goes out, as nginx's tcp_nopush does: the head
    // and the body leave in full segments instead of a short one at the end
    // of every piece.
    if (m_answer.bodyLength > 0) cork();
    m_phase = Phase::sending;
    m_timer->start(m_limits.sendStallTimeout);
    sendMore();
}

// Sends what the socket takes now. Most answers on a fast link go out at
// once; the notifiers change (each change wakes the event loop) only for an
// answer that has to wait for room.
void LocalMediaConnection::sendMore() {
    if (m_phase != Phase::sending) return;
    const qint64 sentBefore = m_headSent + m_bodySent;
    sendPieces();
    if (m_phase != Phase::sending) return;
    // Once per turn, not per piece: starting a timer reads the clock.
    if (m_headSent + m_bodySent != sentBefore) m_timer->start(m_limits.sendStallTimeout);   // progress
    waitForRoom();
}

// Waits for room in the socket, reading nothing meanwhile.
void LocalMediaConnection::waitForRoom() {
    m_readable->setEnabled(false);
    if (m_writable) {
        m_writable->setEnabled(true);
        return;
    }
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    connect(m_writable, &QSocketNotifier::activated, this, [this] { sendMore(); });
}

void LocalMediaConnection::sendPieces() {
    int pieces = 0;
    while (pieces < localMediaPiecesPerEvent) {
        ssize_t sent;
        if (m_headSent < m_answer.head.size()) {
            sent = ::send(m_fd, m_answer.head.constData() + m_headSent, size_t(m_answer.head.size() - m_headSent),
                          MSG_NOSIGNAL);
            if (sent > 0) m_headSent += sent;
        } else if (m_bodySent < m_answer.bodyLength) {
            const size_t want = size_t(std::min(LocalMediaServer::pieceSize, m_answer.bodyLength - m_bodySent));
            if (m_answer.fileDescriptor >= 0) {
                off_t offset = off_t(m_bodySent);
                sent = ::sendfile(m_fd, m_answer.fileDescriptor, &offset, want);
                // The file ended before its announced length: it shrank.
                if (sent == 0) return close(true);
            } else {
                sent = ::send(m_fd, m_answer.payload.constData() + m_bodySent, want, MSG_NOSIGNAL);
            }
            if (sent > 0) m_bodySent += sent;
            ++pieces;
        } else {
            return finishSending();
        }
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (wouldBlock(errno)) return;
            return close(true);
        }
    }
    if (m_headSent >= m_answer.head.size() && m_bodySent >= m_answer.bodyLength) finishSending();
}

void LocalMediaConnection::finishSending() {
    // Shutting down sends what the cork still holds along with the FIN.
    ::shutdown(m_fd, SHUT_WR);
    m_phase = Phase::draining;
    touch();
    if (m_writable) m_writable->setEnabled(false);
    m_readable->setEnabled(true);
    m_timer->start(m_limits.drainLimit);
    m_host.releaseSlot();
    drain();
}

void LocalMediaConnection::drain() {
    char buffer[16384];
    for (int reads = 0; reads < localMediaReadsPerEvent; ++reads) {
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (count > 0) continue;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && wouldBlock(errno)) return;
        return close(false);   // the peer closed too, or a reset
    }
}

void LocalMediaConnection::cork() {
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

void LocalMediaConnection::touch() { m_lastActivityMs = m_host.nowMs(); }

void LocalMediaConnection::close(bool abortive) {
    if (m_phase == Phase::closed) return;
    const Phase before = m_phase;
    m_phase = Phase::closed;
    m_timer->stop();
    releaseDescriptors(abortive);
    m_host.closed(this, before);
    deleteLater();
}

void LocalMediaConnection::releaseDescriptors(bool abortive) {
    if (m_fd >= 0) {
        m_readable->setEnabled(false);
        if (m_writable) m_writable->setEnabled(false);
        if (abortive) {
            const linger reset{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_answer.fileDescriptor >= 0) {
        ::close(m_answer.fileDescriptor);
        m_answer.fileDescriptor = -1;
    }
}

LocalMediaServer::LocalMediaServer(Limits limits, QObject* parent) : QObject(parent), m_limits(limits) {}

LocalMediaServer::~LocalMediaServer() {
    if (!m_connectionThread) return;
    // The listener and the connections go with their host, on their thread.
    LocalMediaConnectionHost* host = m_connectionHost;
    QMetaObject::invokeMethod(host, [host] { delete host; }, Qt::BlockingQueuedConnection);
    m_connectionThread->quit();
    m_connectionThread->wait();
    delete m_connectionThread;
    if (m_currentPayloadFile >= 0) ::close(m_currentPayloadFile);
}

LocalMediaServer& LocalMediaServer::shared() {
    static LocalMediaServer* instance = new LocalMediaServer(Limits(), QCoreApplication::instance());
    return *instance;
}

void LocalMediaServer::serve(const MediaPayload& payload) {
    {
        const QMutexLocker lock(&m_stateMutex);
        m_current = payload;
        m_currentToken = makeToken();
        // Answers under way hold descriptors of their own.
        if (m_currentPayloadFile >= 0) ::close(m_currentPayloadFile);
        m_currentPayloadFile = -1;
    }
    if (!m_port) startListener();
    if (m_connectionHost && !payload.fileURL && !payload.data.isEmpty())
        QMetaObject::invokeMethod(m_connectionHost, [this] { copyCurrentPayloadToFile(); }, Qt::QueuedConnection);
}

void LocalMediaServer::copyCurrentPayloadToFile() {
    QByteArray bytes;
    QString token;
    {
        const QMutexLocker lock(&m_stateMutex);
        if (!m_current || m_current->fileURL || m_currentPayloadFile >= 0) return;
        bytes = m_current->data;
        token = m_currentToken;
    }
    // Made outside the lock: a serve() meanwhile makes this copy stale.
    const int fd = readOnlyUnnamedCopy(bytes);
    if (fd < 0) return;
    const QMutexLocker lock(&m_stateMutex);
    if (m_current && m_currentToken == token && m_currentPayloadFile < 0) m_currentPayloadFile = fd;
    else ::close(fd);
}

void LocalMediaServer::registerFile(const QString& id, const QUrl& fileURL, const QString& contentType) {
    {
        const QMutexLocker lock(&m_stateMutex);
        m_files.insert(id, RegisteredFile{fileURL, contentType});
        if (!m_fileTokens.contains(id)) {
            const QString token = makeToken();
            m_fileTokens.insert(id, token);
            m_fileIds.insert(token, id);
        }
    }
    if (!m_port) startListener();
}

std::optional<QUrl> LocalMediaServer::url(const QString& id) const {
    const auto token = m_fileTokens.constFind(id);
    if (token == m_fileTokens.constEnd()) return std::nullopt;
    return link(*token);
}

std::optional<QUrl> LocalMediaServer::currentURL() const {
    if (!m_current) return std::nullopt;
    return link(m_currentToken);
}

std::optional<QUrl> LocalMediaServer::link(const QString& token) const {
    if (!m_port) return std::nullopt;
    const std::optional<QString> address = currentWiFiIPAddress();
    if (!address) return std::nullopt;
    return QUrl(QStringLiteral("http://%1:%2/media/%3").arg(*address).arg(*m_port).arg(token));
}

void LocalMediaServer::stop() {
    closeListener();
    const QMutexLocker lock(&m_stateMutex);
    m_current.reset();
    m_currentToken.clear();
    if (m_currentPayloadFile >= 0) ::close(m_currentPayloadFile);
    m_currentPayloadFile = -1;
}

std::optional<QString> LocalMediaServer::currentWiFiIPAddress() { return WiFiAddress::currentIPv4Address(); }

void LocalMediaServer::startListener() {
    ignoreBrokenPipes();
    if (!m_connectionThread) {
        m_connectionThread = new QThread();
        m_connectionThread->setObjectName(QStringLiteral("LocalMediaServer"));
        m_connectionHost = new LocalMediaConnectionHost(*this, m_limits, m_openConnections);
        m_connectionHost->moveToThread(m_connectionThread);
        m_connectionThread->start();
    }
    const quint64 generation = ++m_listenerGeneration;
    quint16 port = 0;
    LocalMediaConnectionHost* host = m_connectionHost;
    QMetaObject::invokeMethod(
        host,
        [this, host, generation, &port] {
            port = host->listen([this, generation] {
                QMetaObject::invokeMethod(this, [this, generation] { dropListener(generation); }, Qt::QueuedConnection);
            });
        },
        Qt::BlockingQueuedConnection);
    // A failure leaves no port: the next serve() or registerFile() tries again.
    if (port != 0) m_port = port;
}

void LocalMediaServer::closeListener() {
    if (!m_port) return;
    ++m_listenerGeneration;
    m_port.reset();
    LocalMediaConnectionHost* host = m_connectionHost;
    QMetaObject::invokeMethod(host, [host] { host->closeListener(); }, Qt::BlockingQueuedConnection);
}

void LocalMediaServer::dropListener(quint64 generation) {
    if (generation != m_listenerGeneration) return;   // already replaced or stopped
    // Only the listener goes: what is served stays, under the same tokens.
    closeListener();
    emit listenerDropped();
}

LocalMediaServer::Answer LocalMediaServer::answer(const std::optional<QString>& token) const {
    Answer answer;
    answer.head = localMediaNotFound.toByteArray();
    if (!token || token->isEmpty()) return answer;

    QString contentType;
    std::optional<RegisteredFile> file;
    {
        const QMutexLocker lock(&m_stateMutex);
        if (m_current && *token == m_currentToken && m_current->fileURL) {
            file = RegisteredFile{*m_current->fileURL, m_current->contentType};
        } else if (m_current && *token == m_currentToken) {
            // A descriptor of its own, so a later serve() can close the shared one.
            if (m_currentPayloadFile >= 0) answer.fileDescriptor = ::fcntl(m_currentPayloadFile, F_DUPFD_CLOEXEC, 0);
            if (answer.fileDescriptor < 0) answer.payload = m_current->data;
            answer.bodyLength = m_current->data.size();
            contentType = m_current->contentType;
        } else if (const auto id = m_fileIds.constFind(*token); id != m_fileIds.constEnd()) {
            file = m_files.value(*id);
        } else {
            return answer;
        }
    }
    if (file) {
        if (!file->fileURL.isLocalFile()) return answer;
        // Non-blocking, so that a FIFO put in a file's place cannot hold the thread.
        const int fd = ::open(QFile::encodeName(file->fileURL.toLocalFile()).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return answer;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return answer;
        }
        answer.fileDescriptor = fd;
        answer.bodyLength = status.st_size;
        contentType = file->contentType;
    }
    answer.head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType.toUtf8() +
                  "\r\nContent-Length: " + QByteArray::number(answer.bodyLength) + "\r\nConnection: close\r\n\r\n";
    return answer;
}

QString LocalMediaServer::makeToken() {
    quint32 words[tokenBits / 32];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}
