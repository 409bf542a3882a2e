#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

// Reads one HTTP/1.x answer as its bytes arrive: the status line, the
// headers, and a body framed by Content-Length, by chunked transfer coding,
// or by the end of the connection. Interim 1xx answers are skipped.
class HttpAnswerParser {
public:
    enum class Progress { needMore, complete, notHttp, tooLarge };

    explicit HttpAnswerParser(qsizetype bodyLimit = 16 * 1024 * 1024) : m_bodyLimit(bodyLimit) {}

    Progress feed(QByteArrayView data);
    // The connection has ended: an answer framed by that end is complete.
    Progress closed();

    bool hasStarted() const { return m_started; }
    int status() const { return m_status; }
    QByteArray header(const QByteArray& lowerCaseName) const { return m_headers.value(lowerCaseName); }
    const QByteArray& body() const { return m_body; }
    // The server keeps the connection open for another request.
    bool keepAlive() const { return m_keepAlive; }

private:
    enum class Framing { none, length, chunked, untilClose };

    Progress parse();
    Progress parseHead(qsizetype headEnd);
    Progress parseChunks();

    qsizetype m_bodyLimit;
    QByteArray m_buffer;
    bool m_started = false;
    bool m_haveHead = false;
    int m_status = -1;
    QHash<QByteArray, QByteArray> m_headers;
    Framing m_framing = Framing::none;
    qint64 m_length = 0;
    QByteArray m_body;
    bool m_keepAlive = false;
    bool m_done = false;
};
