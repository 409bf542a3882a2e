#include "LocalMediaServer.h"

#include "Guest/LocalMediaRequest.h"
#include "Platform/WiFiAddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView localMediaNotFound("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
// Pieces of a body sent (or reads made) in one event at most, so that busy
// connections take turns.
constexpr int localMediaPiecesPerEvent = 16;

void ignoreBrokenPipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

// One connection: reads the request head, sends the answer in pieces, shuts
// down sending, drains what the peer still sends, closes. Lives on the
// server's connection thread under `owner`; deletes itself once closed.
class LocalMediaConnection : public QObject {
public:
    LocalMediaConnection(int descriptor, const LocalMediaServer& server, const LocalMediaServerLimits& limits,
                         QObject* owner, std::function<void()> onClosed)
        : QObject(owner), m_fd(descriptor), m_server(server), m_limits(limits), m_onClosed(std::move(onClosed)) {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        m_writable->setEnabled(false);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_readable, &QSocketNotifier::activated, this, [this] {
            if (m_phase == Phase::readingHead) readHead();
            else if (m_phase == Phase::draining) drain();
        });
        connect(m_writable, &QSocketNotifier::activated, this, [this] { sendMore(); });
        connect(m_timer, &QTimer::timeout, this, [this] { close(m_phase == Phase::sending); });
        m_timer->start(m_limits.headTimeout);
    }

    ~LocalMediaConnection() override { releaseDescriptors(false); }

private:
    enum class Phase { readingHead, sending, draining, closed };

    void readHead() {
        char buffer[LocalMediaRequest::readSize];
        for (int reads = 0; reads < localMediaPiecesPerEvent; ++reads) {
            const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
            LocalMediaRequest::State state;
            if (count > 0) {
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

    void respond() {
        m_answer = m_server.answer(m_request.token());
        m_phase = Phase::sending;
        m_readable->setEnabled(false);
        m_writable->setEnabled(true);
        m_timer->start(m_limits.sendStallTimeout);
        sendMore();
    }

    void sendMore() {
        if (m_phase != Phase::sending) return;
        int pieces = 0;
        while (pieces < localMediaPiecesPerEvent) {
            ssize_t sent;
            if (m_headSent < m_answer.head.size()) {
                const int more = m_answer.bodyLength > 0 ? MSG_MORE : 0;
                sent = ::send(m_fd, m_answer.head.constData() + m_headSent, size_t(m_answer.head.size() - m_headSent),
                              MSG_NOSIGNAL | more);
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
            m_timer->start(m_limits.sendStallTimeout);   // progress
        }
        if (m_headSent >= m_answer.head.size() && m_bodySent >= m_answer.bodyLength) finishSending();
    }

    void finishSending() {
        ::shutdown(m_fd, SHUT_WR);
        m_phase = Phase::draining;
        m_writable->setEnabled(false);
        m_readable->setEnabled(true);
        m_timer->start(m_limits.drainLimit);
        drain();
    }

    void drain() {
        char buffer[16384];
        for (int reads = 0; reads < localMediaPiecesPerEvent; ++reads) {
            const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (count > 0) continue;
            if (count < 0 && errno == EINTR) continue;
            if (count < 0 && wouldBlock(errno)) return;
            return close(false);   // the peer closed too, or a reset
        }
    }

    // Closes the connection; `abortive` resets it, so a client never takes a
    // short body for a whole one.
    void close(bool abortive) {
        if (m_phase == Phase::closed) return;
        m_phase = Phase::closed;
        m_timer->stop();
        releaseDescriptors(abortive);
        if (m_onClosed) m_onClosed();
        deleteLater();
    }

    void releaseDescriptors(bool abortive) {
        if (m_fd >= 0) {
            m_readable->setEnabled(false);
            m_writable->setEnabled(false);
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

    int m_fd;
    const LocalMediaServer& m_server;
    const LocalMediaServerLimits m_limits;
    std::function<void()> m_onClosed;
    QSocketNotifier* m_readable;
    QSocketNotifier* m_writable;
    QTimer* m_timer;
    Phase m_phase = Phase::readingHead;
    LocalMediaRequest m_request;
    LocalMediaServer::Answer m_answer;
    qsizetype m_headSent = 0;
    qint64 m_bodySent = 0;
};

// The connection thread's side: the listener and the open connections, with
// their count and the pause at the limit. Lives on the connection thread;
// the server reaches it only through queued calls.
class LocalMediaConnectionHost : public QObject {
public:
    LocalMediaConnectionHost(LocalMediaServer& server, const LocalMediaServerLimits& limits,
                             std::atomic<int>& openConnections)
        : m_server(server), m_limits(limits), m_openConnections(openConnections) {}

    // Starts a listener on any address and a port the system picks; 0 when
    // that fails. `onFailed` runs here when the listener later fails.
    quint16 listen(std::function<void()> onFailed) {
        auto* listener = new Listener(*this);
        if (!listener->listen(QHostAddress::Any, 0)) {
            delete listener;
            return 0;
        }
        connect(listener, &QTcpServer::acceptError, this, [listener, onFailed = std::move(onFailed)] {
            listener->close();   // the port is free again; the object goes with closeListener()
            onFailed();
        });
        closeListener();
        m_listener = listener;
        if (m_openConnections >= m_limits.maxConnections) m_listener->pauseAccepting();
        return listener->serverPort();
    }

    void closeListener() {
        delete m_listener;
        m_listener = nullptr;
    }

private:
    // Hands each accepted socket over as a bare descriptor.
    class Listener : public QTcpServer {
    public:
        explicit Listener(LocalMediaConnectionHost& host) : QTcpServer(&host), m_host(host) {}

    protected:
        void incomingConnection(qintptr socketDescriptor) override { m_host.accept(int(socketDescriptor)); }

    private:
        LocalMediaConnectionHost& m_host;
    };

    void accept(int descriptor) {
        // The listener is paused at the limit; connections it had already
        // taken in the same turn are closed at once.
        if (m_openConnections >= m_limits.maxConnections) {
            ::close(descriptor);
            return;
        }
        if (++m_openConnections >= m_limits.maxConnections && m_listener) m_listener->pauseAccepting();
        new LocalMediaConnection(descriptor, m_server, m_limits, this, [this] {
            if (--m_openConnections < m_limits.maxConnections && m_listener) m_listener->resumeAccepting();
        });
    }

    const LocalMediaServer& m_server;
    const LocalMediaServerLimits& m_limits;
    std::atomic<int>& m_openConnections;
    Listener* m_listener = nullptr;
};

LocalMediaServer::LocalMediaServer(Limits limits, QObject* parent) : QObject(parent), m_limits(limits) {}

LocalMediaServer::~LocalMediaServer() {
    if (!m_connectionThread) return;
    // The listener and the connections go with their host, on their thread.
    LocalMediaConnectionHost* host = m_connectionHost;
    QMetaObject::invokeMethod(host, [host] { delete host; }, Qt::BlockingQueuedConnection);
    m_connectionThread->quit();
    m_connectionThread->wait();
    delete m_connectionThread;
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
    }
    if (!m_port) startListener();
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
            answer.payload = m_current->data;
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
