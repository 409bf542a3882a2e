#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>

class QThread;
class LocalMediaConnectionHost;

struct LocalMediaServerLimits {
    // A connection that has sent nothing by then is closed. Until its first
    // byte a connection costs a socket, not a slot.
    std::chrono::milliseconds firstByteTimeout{2000};
    // A connection whose request head is not complete this long after it
    // was accepted is closed without an answer.
    std::chrono::milliseconds headTimeout{10000};
    // An answer whose sending has made no progress for this long is dropped.
    std::chrono::milliseconds sendStallTimeout{30000};
    // After an answer, what the peer still sends is read and dropped for at
    // most this long before the connection closes.
    std::chrono::milliseconds drainLimit{2000};
    // Slots: connections reading a head that has begun, or sending an
    // answer, at once. A connection that needs a slot while all are taken
    // closes the head reader that has been idle longest; when every slot is
    // sending, it waits for one to free.
    int maxConnections = 32;
    // Sockets open at once, silent and draining ones included. At the cap a
    // newcomer closes the oldest silent connection (else the one idle
    // longest among those holding no answer); accepting pauses only when
    // nothing can be closed.
    int maxOpenSockets = 1024;
};

// A small HTTP/1.1 server on the booth's local network that hands a guest's
// phone its capture when the web service cannot be reached. Links look like
// "http://<Wi-Fi IPv4>:<port>/media/<token>".
//
// Two kinds of content:
//   - the current payload, a capture held in memory (or named by its file),
//     set by serve(); each serve() makes a fresh random token, so an earlier
//     guest's link never shows the next guest's capture;
//   - registered files, each under an id, with one random token per id for
//     the life of the server; the file is opened when asked for and streamed,
//     never read whole.
// A request whose path is "/media/" + a token of either kind (a query after
// "?" is dropped) gets "HTTP/1.1 200 OK" with exactly the headers
// Content-Type, Content-Length and Connection: close, in that order, then the
// body; every other request, and a registered file that cannot be opened,
// gets exactly "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n". The
// method, the version and the headers are not looked at (LocalMediaRequest
// reads the head). One request per connection: after the answer, sending is
// shut down, what the peer still sends is drained for a short while, and the
// connection closes, so unread bytes cannot reset the answer on its way.
//
// The listener (any address, a port the system picks) starts with the first
// serve() or registerFile() and stays; a listener that fails is dropped with
// its port and started afresh by the next serve() or registerFile(). A file
// that shrinks while it is sent ends the connection early: the body is then
// short of its announced length, never of a wrong one.
//
// Threading: the interface belongs to the thread the server lives on (the
// GUI thread). The listener and every connection live on the server's own
// connection thread, which accepts, reads, answers and closes, so serving
// never holds up the GUI; what is served is shared with it under a lock, and
// starting or closing the listener waits for that thread briefly. A payload
// held in memory is copied once, on the connection thread, into an unnamed
// read-only file in the temporary folder, and its answers go out from that
// with sendfile() as a file's do, so the body is not copied per request
// (until that copy is made, or when it cannot be, they are sent from
// memory). An answer is corked while it is sent, so it leaves in full
// segments. Sockets
// are non-blocking, an event sends at most 2 pieces of 2 MiB and accepts
// at most 64 connections, so a flood of new sockets never holds up the
// answers under way. Files go
// out with sendfile(), so the server sets SIGPIPE to be ignored when it
// starts listening (unless a handler is already installed); a closed peer
// then only fails that send.
class LocalMediaServer : public QObject {
    Q_OBJECT
public:
    struct MediaPayload {
        QByteArray data;
        QString contentType;   // sent unchanged as the Content-Type value
        // A capture kept in a file (a video): streamed from the file when
        // asked for, as a registered file is; `data` is then not used.
        std::optional<QUrl> fileURL;
    };
    using Limits = LocalMediaServerLimits;

    static constexpr qint64 pieceSize = 2 * 1024 * 1024;
    static constexpr qsizetype tokenBits = 128;

    explicit LocalMediaServer(Limits limits = Limits(), QObject* parent = nullptr);
    ~LocalMediaServer() override;

    // The one server of the application, created on first use.
    static LocalMediaServer& shared();

    // Makes `payload` the one served, under a fresh token, and starts the
    // listener when there is none.
    void serve(const MediaPayload& payload);
    // Serves the file at `fileURL` (a local file URL) under the id's token,
    // replacing an earlier registration of the id (the token stays), and
    // starts the listener when there is none. The file is not looked at here.
    void registerFile(const QString& id, const QUrl& fileURL, const QString& contentType);

    // The link of a registered id: none when the id is not registered, the
    // listener has no port or the Wi-Fi interface has no IPv4 address.
    std::optional<QUrl> url(const QString& id) const;
    // The link of the current payload: none before the first serve(), while
    // the listener has no port, or without a Wi-Fi IPv4 address.
    std::optional<QUrl> currentURL() const;

    // Closes the listener and forgets the current payload; registered files
    // stay. Connections under way finish.
    void stop();

    // The listener's port, when one is listening.
    std::optional<quint16> port() const { return m_port; }
    // Sockets open, silent ones included.
    int openConnectionCount() const { return m_openConnections.load(); }

    // The booth's Wi-Fi IPv4 address, looked up afresh (WiFiAddress).
    static std::optional<QString> currentWiFiIPAddress();

    // What a connection sends for a request for `token` (none: no token).
    // Called on the connection thread; a registered file is opened here.
    struct Answer {
        QByteArray head;          // status line and headers, blank line included
        QByteArray payload;       // a payload's body
        int fileDescriptor = -1;  // or a file's (or the payload's copy), opened for this answer
        qint64 bodyLength = 0;
    };
    Answer answer(const std::optional<QString>& token) const;

signals:
    // The listener failed and was dropped (its port is gone).
    void listenerDropped();

private:
    struct RegisteredFile {
        QUrl fileURL;
        QString contentType;
    };

    void startListener();
    // Makes the file copy of the current payload. Runs on the connection
    // thread.
    void copyCurrentPayloadToFile();
    void closeListener();
    void dropListener(quint64 generation);
    std::optional<QUrl> link(const QString& token) const;
    static QString makeToken();

    const Limits m_limits;
    std::optional<quint16> m_port;           // set while a listener listens
    quint64 m_listenerGeneration = 0;        // tells a late failure report from a current one
    std::atomic<int> m_openConnections = 0;  // kept by the connection thread
    QThread* m_connectionThread = nullptr;
    LocalMediaConnectionHost* m_connectionHost = nullptr;   // lives on the connection thread

    // What is served: written on this object's thread, read by connections
    // under the lock (this thread reads without it).
    mutable QMutex m_stateMutex;
    std::optional<MediaPayload> m_current;
    QString m_currentToken;
    int m_currentPayloadFile = -1;   // the read-only file copy of m_current's bytes, once made
    QHash<QString, RegisteredFile> m_files;        // by id
    QHash<QString, QString> m_fileTokens;          // id -> token
    QHash<QString, QString> m_fileIds;             // token -> id
};
