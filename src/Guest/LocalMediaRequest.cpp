/*
 * Buffers request bytes until a blank line, the size limit or the end of input settles the state,
 * then parses the buffer on demand. The reader calls feed() for each read and finish() at the end;
 * path() and token() give nullopt unless the state is complete.
 */
#include "LocalMediaRequest.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr QByteArrayView mediaRequestBlankLine("\r\n\r\n");
const QLatin1String mediaRequestPrefix("/media/");

}  // namespace

LocalMediaRequest::State LocalMediaRequest::feed(QByteArrayView bytes) {
    if (m_state != State::needMore || bytes.isEmpty()) return m_state;
    const qsizetype before = m_buffer.size();
    // Nothing past the first headLimit + 1 bytes can change the outcome.
    const qsizetype room = headLimit + 1 - before;
    // Room is at least 1, since a buffer past headLimit has left needMore. With 8190 bytes held,
    // room is 3.
    m_buffer.append(bytes.first(std::min(room, bytes.size())));
    // A blank line may straddle the previous read.
    const qsizetype found = m_buffer.indexOf(mediaRequestBlankLine, std::max<qsizetype>(0, before - 3));
    // Tested before the size, so a blank line ending at byte 8193 still completes the head.
    if (found >= 0) {
        m_headEnd = found;
        m_state = State::complete;
    } else if (m_buffer.size() > headLimit) {
        m_state = State::tooLarge;
    }
    return m_state;
}

LocalMediaRequest::State LocalMediaRequest::finish() {
    if (m_state == State::needMore) {
        m_headEnd = m_buffer.size();
        m_state = State::complete;
    }
    return m_state;
}

std::optional<QString> LocalMediaRequest::path() const {
    if (m_state != State::complete) return std::nullopt;
    const QByteArrayView head = QByteArrayView(m_buffer).first(m_headEnd);
    const qsizetype lineEnd = head.indexOf(QByteArrayView("\r\n"));
    // The blank line is already cut off, so a request without headers has no line break left.
    const QByteArrayView lineBytes = lineEnd >= 0 ? head.first(lineEnd) : head;

    // A request line that is not valid UTF-8 counts as empty. The initial
    // byte-order mark stays a character of the line.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString line = decoder.decode(lineBytes);
    if (decoder.hasError()) return std::nullopt;

    const QList<QStringView> pieces = QStringView(line).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2) return std::nullopt;
    return pieces.at(1).toString();
}

std::optional<QString> LocalMediaRequest::token() const {
    const std::optional<QString> requested = path();
    if (!requested || !requested->startsWith(mediaRequestPrefix)) return std::nullopt;
    // "/media/ab?x=1" gives "ab"; "/media/" alone gives an empty token, not nullopt.
    QString rest = requested->mid(mediaRequestPrefix.size());
    const qsizetype query = rest.indexOf(u'?');
    if (query >= 0) rest.truncate(query);
    return rest;
}
