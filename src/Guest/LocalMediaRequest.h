#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads the head of one HTTP request to the local media server, from bytes
// as they arrive, and says what it asks for. Plain Qt Core, no sockets, so it
// can be fuzzed on its own.
//
// Rules, decided on the byte stream alone (so however the bytes are split
// into reads, the outcome is the same):
//   - complete: a blank line ("\r\n\r\n") ends within the first
//     headLimit + 1 bytes; the head is everything before it, and whatever
//     follows (a body, a pipelined request) is never looked at;
//   - tooLarge: headLimit + 1 bytes have arrived without such a blank line;
//     the connection is dropped without an answer;
//   - needMore: neither yet. finish() (the peer stopped sending, or reading
//     failed) makes what was read the head.
// At most headLimit + 1 bytes are ever kept.
//
// What the head asks for: its first line (up to the first "\r\n") is the
// request line when it is valid UTF-8 (otherwise it counts as empty); split at
// single spaces, empty pieces left out, the second piece is the path. The
// method, the version and the headers play no part. A path beginning
// "/media/" names the token after it, cut before the first "?". The token is
// compared exactly: no percent-decoding and no normalisation, so nothing but
// the very text can name a served file.
class LocalMediaRequest {
public:
    enum class State { needMore, complete, tooLarge };

    static constexpr qsizetype headLimit = 8192;
    // The most the server reads from a connection at a time.
    static constexpr qsizetype readSize = 4096;

    // Adds the bytes that arrived; ignored once the state is not needMore.
    State feed(QByteArrayView bytes);
    // The peer finished sending (or the read failed): a head still being read
    // is complete with what arrived.
    State finish();

    State state() const { return m_state; }
    // The bytes kept so far (never more than headLimit + 1).
    qsizetype bufferedSize() const { return m_buffer.size(); }

    // The request line's second piece, once complete.
    std::optional<QString> path() const;
    // The text after "/media/" up to the first "?", once complete.
    std::optional<QString> token() const;

private:
    QByteArray m_buffer;
    qsizetype m_headEnd = -1;   // length of the head once complete
    State m_state = State::needMore;
};
