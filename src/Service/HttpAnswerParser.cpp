/*
 * Collects the bytes of one answer in a buffer and works through them as far as they go, so the
 * input may be cut at any point. Each feed first looks for a complete head, whose headers decide
 * how the body is framed, and then takes body bytes by that framing. The caller feeds data until
 * it gets something other than needMore, and reports the end of the connection through closed(),
 * the only way a body without a stated length completes. There is no reset, so each answer needs a
 * new parser.
 */
#include "HttpAnswerParser.h"

#include <QList>

namespace {

// A head longer than this is no answer of a web service.
constexpr qsizetype headLimit = 64 * 1024;

}  // namespace

HttpAnswerParser::Progress HttpAnswerParser::feed(QByteArrayView data) {
    if (m_done) return Progress::complete;
    // An empty feed does not count as a start, so hasStarted() tells whether at least one byte has
    // come.
    if (!data.isEmpty()) m_started = true;
    m_buffer.append(data);
    return parse();
}

HttpAnswerParser::Progress HttpAnswerParser::closed() {
    if (m_done) return Progress::complete;
    if (m_haveHead && m_framing == Framing::untilClose) {
        m_body.append(m_buffer);
        m_buffer.clear();
        m_done = true;
        return Progress::complete;
    }
    // The connection ended inside a head, a counted body or a chunk, so needMore from here means
    // the answer was cut short.
    return Progress::needMore;
}

HttpAnswerParser::Progress HttpAnswerParser::parse() {
    // An interim head is removed from the buffer without setting m_haveHead, so the loop goes
    // round and looks for the next head in what is left.
    while (!m_haveHead) {
        // Compares only as many bytes as have come, up to five: "HT" may still become an answer,
        // while "HX" is refused at once.
        if (!QByteArrayView("HTTP/").startsWith(m_buffer.left(5))) return Progress::notHttp;
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return m_buffer.size() > headLimit ? Progress::notHttp : Progress::needMore;
        const Progress head = parseHead(headEnd);
        if (head != Progress::needMore) return head;
    }
    switch (m_framing) {
    case Framing::none:
        m_done = true;
        return Progress::complete;
    case Framing::length:
        // The body stays in the buffer until all of it is there, so body() is empty before
        // completion. With a length of 10 and 12 bytes buffered, the body takes 10 and the other 2
        // are dropped.
        if (m_buffer.size() < m_length) return Progress::needMore;
        m_body = m_buffer.left(m_length);
        // Bytes after the answer mean the connection is out of step: not kept.
        if (m_buffer.size() > m_length) m_keepAlive = false;
        m_buffer.clear();
        m_done = true;
        return Progress::complete;
    case Framing::chunked:
        return parseChunks();
    case Framing::untilClose:
        m_body.append(m_buffer);
        m_buffer.clear();
        return m_body.size() > m_bodyLimit ? Progress::tooLarge : Progress::needMore;
    }
    return Progress::needMore;
}

HttpAnswerParser::Progress HttpAnswerParser::parseHead(qsizetype headEnd) {
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    // The 4 is the length of the blank-line mark; what remains starts with the first body byte, or
    // with the next head after an interim answer.
    m_buffer.remove(0, headEnd + 4);

    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    const QByteArray version = statusLine.value(0);
    bool numeric = false;
    const int status = statusLine.value(1).toInt(&numeric);
    // "HTTP/1.1 200 OK" splits into the version, "200" and a reason that is not looked at.
    if (!version.startsWith("HTTP/1.") || !numeric || statusLine.value(1).size() != 3 || status < 100)
        return Progress::notHttp;

    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        // Repeated headers are joined into one value. Two Content-Length lines of 5 therefore
        // become "5, 5", which fails as a number further down and makes the answer notHttp.
        headers.insert(name, headers.contains(name) ? headers.value(name) + ", " + value : value);
    }
    // Interim answers (100 Continue) come before the real one.
    if (status < 200 && status != 101) return Progress::needMore;

    m_haveHead = true;
    m_status = status;
    m_headers = headers;
    const QByteArray connection = headers.value("connection").toLower();
    // HTTP/1.1 keeps the connection unless told to close it; an older version must ask for it to
    // be kept.
    m_keepAlive = version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");

    // These two statuses have no body whatever their headers say, so they are tested before the
    // framing headers.
    if (status == 204 || status == 304) {
        m_framing = Framing::none;
    } else if (headers.value("transfer-encoding").toLower().contains("chunked")) {
        // Tested before Content-Length, so chunked framing wins when an answer carries both.
        m_framing = Framing::chunked;
    } else if (headers.contains("content-length")) {
        bool valid = false;
        m_length = headers.value("content-length").toLongLong(&valid);
        if (!valid || m_length < 0) return Progress::notHttp;
        if (m_length > m_bodyLimit) return Progress::tooLarge;
        m_framing = Framing::length;
    } else {
        m_framing = Framing::untilClose;
        m_keepAlive = false;
    }
    return Progress::needMore;
}

HttpAnswerParser::Progress HttpAnswerParser::parseChunks() {
    for (;;) {
        // A chunk is consumed only when it is whole. Until then its size line stays at the front
        // of the buffer and is read again on the next feed.
        const qsizetype lineEnd = m_buffer.indexOf("\r\n");
        if (lineEnd < 0) return m_buffer.size() > headLimit ? Progress::notHttp : Progress::needMore;
        QByteArray sizeText = m_buffer.left(lineEnd);
        // "1a;name=x" is cut to "1a", which read as hexadecimal is 26 bytes.
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0) sizeText.truncate(extension);
        bool valid = false;
        const qint64 size = sizeText.trimmed().toLongLong(&valid, 16);
        if (!valid || size < 0) return Progress::notHttp;
        if (size == 0) {
            // The last chunk, then trailer lines up to an empty one.
            const QByteArray rest = m_buffer.mid(lineEnd + 2);
            // Without trailers the empty line follows at once; with them, it ends the last trailer
            // line.
            if (rest.startsWith("\r\n") || rest.contains("\r\n\r\n")) {
                m_buffer.clear();
                m_done = true;
                return Progress::complete;
            }
            return Progress::needMore;
        }
        // Judged by the announced size, before the chunk's data is waited for.
        if (m_body.size() + size > m_bodyLimit) return Progress::tooLarge;
        // The two 2s are the line ends after the size and after the data: "5\r\nhello\r\n" has its
        // first line end at 1 and needs 1 + 2 + 5 + 2 = 10 bytes.
        if (m_buffer.size() < lineEnd + 2 + size + 2) return Progress::needMore;
        m_body.append(m_buffer.mid(lineEnd + 2, size));
        m_buffer.remove(0, lineEnd + 2 + size + 2);
    }
}
