// The local media server's head reader, on its own: what a head asks for,
// when it is complete, and that the outcome does not depend on how the
// bytes arrive.

#include "Guest/LocalMediaRequest.h"

#include <gtest/gtest.h>

namespace {

using State = LocalMediaRequest::State;

// What a reader reports after its input. An absent token and an empty one are different results:
// "/media" gives no token, whereas "/media/" gives the empty string.
struct HeadOutcome {
    State state;
    std::optional<QString> path;
    std::optional<QString> token;
};

// Feeds `bytes` in reads of `readSize` bytes; `finished` then reports the end of input.
HeadOutcome readHead(const QByteArray& bytes, qsizetype readSize, bool finished = false) {
    // A new reader for each call, so no state carries over between read sizes. Feeding goes on
    // even after the head is complete or too large, which also checks that later bytes leave the
    // outcome alone.
    LocalMediaRequest request;
    for (qsizetype at = 0; at < bytes.size(); at += readSize) {
        // The last read takes just what is left: 36 bytes in reads of 7 make five full reads and
        // one of a single byte. Empty input is never fed at all.
        request.feed(QByteArrayView(bytes).sliced(at, std::min(readSize, bytes.size() - at)));
        // Checked after every read, not only at the end, so a buffer that overshoots for a moment
        // and is trimmed later still fails.
        EXPECT_LE(request.bufferedSize(), LocalMediaRequest::headLimit + 1);
    }
    if (finished) request.finish();
    return {request.state(), request.path(), request.token()};
}

}  // namespace

// Each row gives the bytes of a head, whether the sender then ends its input, and the expected
// outcome. The path keeps its query while the token drops it, and neither is decoded or
// normalised. Both stay absent while the state is needMore, even if the request line could already
// be read.
TEST(LocalMediaRequest, WhatAHeadAsksFor) {
    const struct {
        const char* name;
        QByteArray head;
        bool finished;
        State state;
        std::optional<QString> path;
        std::optional<QString> token;
    } cases[] = {
        {"a plain GET", "GET /media/abc HTTP/1.1\r\nHost: x\r\n\r\n", false, State::complete, "/media/abc", "abc"},
        {"the query is dropped", "GET /media/abc?x=1&y HTTP/1.1\r\n\r\n", false, State::complete, "/media/abc?x=1&y",
         "abc"},
        {"no version", "GET /media/abc\r\n\r\n", false, State::complete, "/media/abc", "abc"},
        {"any method", "POST /media/abc HTTP/1.0\r\n\r\n", false, State::complete, "/media/abc", "abc"},
        {"runs of spaces", "GET   /media/abc   HTTP/1.1\r\n\r\n", false, State::complete, "/media/abc", "abc"},
        {"one word", "GET\r\n\r\n", false, State::complete, std::nullopt, std::nullopt},
        {"an empty request line", "\r\n\r\n", false, State::complete, std::nullopt, std::nullopt},
        {"/media alone names no token", "GET /media HTTP/1.1\r\n\r\n", false, State::complete, "/media", std::nullopt},
        {"/media/ names the empty token", "GET /media/ HTTP/1.1\r\n\r\n", false, State::complete, "/media/", ""},
        {"the root path", "GET / HTTP/1.1\r\n\r\n", false, State::complete, "/", std::nullopt},
        {"percent escapes stay as sent", "GET /media/%2F..%2Fetc HTTP/1.1\r\n\r\n", false, State::complete,
         "/media/%2F..%2Fetc", "%2F..%2Fetc"},
        {"dot segments stay as sent", "GET /media/../media/abc HTTP/1.1\r\n\r\n", false, State::complete,
         "/media/../media/abc", "../media/abc"},
        {"a path not under /media/", "GET /x/media/abc HTTP/1.1\r\n\r\n", false, State::complete, "/x/media/abc",
         std::nullopt},
        {"non-UTF-8 request line", "GET /media/\xff\xfe HTTP/1.1\r\n\r\n", false, State::complete, std::nullopt,
         std::nullopt},
        {"non-UTF-8 in a header only", "GET /media/abc HTTP/1.1\r\nUser-Agent: \xe9t\xe9\r\n\r\n", false,
         State::complete, "/media/abc", "abc"},
        {"a body after the head", "POST /media/abc HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", false,
         State::complete, "/media/abc", "abc"},
        {"pipelined: only the first counts", "GET /media/a HTTP/1.1\r\n\r\nGET /media/b HTTP/1.1\r\n\r\n", false,
         State::complete, "/media/a", "a"},
        {"LF-only lines never complete", "GET /media/abc HTTP/1.1\n\n", false, State::needMore, std::nullopt,
         std::nullopt},
        {"LF-only, then the peer finishes", "GET /media/abc HTTP/1.1\n\n", true, State::complete, "/media/abc",
         "abc"},
        {"a half-closed partial line", "GET /media/abc", true, State::complete, "/media/abc", "abc"},
        {"nothing, then the peer finishes", "", true, State::complete, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Small reads split the closing blank line. In the plain GET row, 36 bytes long, reads of
        // 7 leave the final line feed to arrive alone, so the reader must recognise an ending
        // spread over two reads.
        for (const qsizetype readSize : {qsizetype(1), qsizetype(7), LocalMediaRequest::readSize}) {
            const HeadOutcome outcome = readHead(c.head, readSize, c.finished);
            EXPECT_EQ(outcome.state, c.state) << c.name << " in reads of " << readSize;
            EXPECT_EQ(outcome.path, c.path) << c.name << " in reads of " << readSize;
            EXPECT_EQ(outcome.token, c.token) << c.name << " in reads of " << readSize;
        }
    }
}

TEST(LocalMediaRequest, HeadLimitWithoutABlankLine) {
    // 35 bytes, ending inside a header, so filler alone can never form a blank line. Reaching the
    // limit of 8,192 takes 8,157 filler bytes.
    const QByteArray start = "GET /media/abc HTTP/1.1\r\nX-Filler: ";

    // 8,192 bytes without a blank line: still reading; a half-close answers it.
    const QByteArray atLimit = start + QByteArray(LocalMediaRequest::headLimit - start.size(), 'a');
    EXPECT_EQ(readHead(atLimit, LocalMediaRequest::readSize).state, State::needMore);
    EXPECT_EQ(readHead(atLimit, LocalMediaRequest::readSize, true).token, "abc");

    // 8,193 bytes without one: dropped, whatever follows.
    const QByteArray overLimit = atLimit + "a";
    // The excess byte arrives on its own in reads of 1, alone again after two full reads of 4,096,
    // and together with everything else in one read of 100,000.
    for (const qsizetype readSize : {qsizetype(1), qsizetype(4096), qsizetype(100000)}) {
        EXPECT_EQ(readHead(overLimit, readSize).state, State::tooLarge) << readSize;
        // Here the blank line ends at byte 8,197, too late to count, and the end of input must not
        // turn tooLarge into complete.
        EXPECT_EQ(readHead(overLimit + "\r\n\r\n", readSize, true).state, State::tooLarge) << readSize;
    }

    // A blank line that ends with the 8,193rd byte still completes the head.
    const QByteArray closing = start + QByteArray(LocalMediaRequest::headLimit + 1 - start.size() - 4, 'a') + "\r\n\r\n";
    // 35 bytes of start, 8,154 of filler and 4 for the blank line. The assertion guards this sum,
    // as the checks below mean nothing if the length is off by one.
    ASSERT_EQ(closing.size(), LocalMediaRequest::headLimit + 1);
    // After 8,192 single bytes only the last line feed is missing. The next byte both passes the
    // limit and completes the head, so completion has to win over the size check.
    EXPECT_EQ(readHead(closing, 1).state, State::complete);
    // All 8,197 bytes come in one read, so the blank line must be judged by where it ends, not by
    // how much arrived with it.
    EXPECT_EQ(readHead(closing + "more", 100000).token, "abc");
}

TEST(LocalMediaRequest, KeepsAtMostOneByteBeyondTheLimitOfAnyFlood) {
    LocalMediaRequest request;
    const QByteArray flood(1 << 20, 'x');
    request.feed(flood);
    // Fed to a reader that is already too large: of the 2,097,152 bytes offered in total, 8,193
    // are kept.
    request.feed(flood);
    EXPECT_EQ(request.state(), State::tooLarge);
    EXPECT_EQ(request.bufferedSize(), LocalMediaRequest::headLimit + 1);

    LocalMediaRequest complete;
    complete.feed("GET /media/a HTTP/1.1\r\n\r\n");
    complete.feed(flood);   // after completion nothing more is kept
    EXPECT_EQ(complete.state(), State::complete);
    // The head itself is 25 bytes, so a bound of 64 leaves no room for any real part of the flood.
    EXPECT_LT(complete.bufferedSize(), 64);
}
