/*
 * Feeds literal byte strings to an incremental HTTP/1.x answer parser and reads back its progress,
 * status, body and keep-alive verdict. The first table runs each row twice, whole and byte by
 * byte, so a result may not depend on how the data is split. The second table gives the parser a
 * limit of 1024 and expects a refusal for each row, as no HTTP or as too large. No socket is
 * involved: the end of a connection is played by calling closed().
 */
#include "Service/HttpAnswerParser.h"

#include <gtest/gtest.h>

namespace {

using Progress = HttpAnswerParser::Progress;

// Feeds the bytes one at a time, as the slowest network would.
Progress feedBytewise(HttpAnswerParser& parser, const QByteArray& bytes) {
    Progress progress = Progress::needMore;
    for (char byte : bytes) {
        // The view points at the loop's own copy of the byte, which is gone after this round, so
        // the parser has to take what it needs before feed() returns.
        progress = parser.feed(QByteArrayView(&byte, 1));
        // The first result other than needMore ends the feeding, so nothing is passed in after a
        // completed answer or a refusal.
        if (progress != Progress::needMore) break;
    }
    return progress;
}

}  // namespace

TEST(HttpAnswerParser, FramingsWholeAndBytewise) {
    const struct {
        const char* name;
        QByteArray bytes;
        Progress atEnd;        // after every byte was fed
        bool needsClose;       // complete only once the connection ends
        int status;
        QByteArray body;
        // HTTP/1.1 rows expect true unless the answer says "Connection: close" or its body runs
        // until the connection ends; HTTP/1.0 rows expect true only with "Connection: keep-alive".
        bool keepAlive;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello", Progress::complete,
         false, 200, "hello", true},
        {"chunked with extension and trailer",
         "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nWiki\r\n5\r\npedia\r\n0\r\nX-T: 1\r\n\r\n",
         Progress::complete, false, 201, "Wikipedia", true},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}",
         Progress::complete, false, 404, "{}", true},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", Progress::complete, false, 204, "", true},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nbody", Progress::needMore, true, 200, "body", false},
        {"closing 1.1", "HTTP/1.1 500 Oops\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", Progress::complete,
         false, 500, "", false},
        {"1.0 kept", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\nx", Progress::complete,
         false, 200, "x", true},
        {"1.0 closed", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", Progress::complete, false, 200, "x", false},
    };
    for (const auto& c : cases) {
        for (bool bytewise : {false, true}) {
            HttpAnswerParser parser;
            Progress progress = bytewise ? feedBytewise(parser, c.bytes) : parser.feed(c.bytes);
            EXPECT_EQ(progress, c.atEnd) << c.name << bytewise;
            // The "until close" row has neither a length nor chunks, so its body has no other end
            // mark: feeding leaves it at needMore and closed() turns that into complete.
            if (c.needsClose) progress = parser.closed();
            ASSERT_EQ(progress, Progress::complete) << c.name << bytewise;
            EXPECT_EQ(parser.status(), c.status) << c.name;
            EXPECT_EQ(parser.body(), c.body) << c.name;
            EXPECT_EQ(parser.keepAlive(), c.keepAlive) << c.name;
        }
    }
    HttpAnswerParser typed;
    typed.feed("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // The header was sent as "Content-Type" and is asked for in lower case, so the lookup may not
    // depend on case.
    EXPECT_EQ(typed.header("content-type"), "application/json");
}

TEST(HttpAnswerParser, WhatIsNoAnswerOrTooMuch) {
    const struct {
        QByteArray bytes;
        Progress expected;
    } cases[] = {
        {"<html>oops</html>", Progress::notHttp},
        {"HTTP/2 200\r\n\r\n", Progress::notHttp},
        {"HTTP/1.1 abc Bad\r\n\r\n", Progress::notHttp},
        {"HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", Progress::notHttp},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", Progress::notHttp},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999\r\n\r\n", Progress::tooLarge},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFF\r\n", Progress::tooLarge},
    };
    for (const auto& c : cases) {
        // Both size rows are refused before any body byte arrives: 99999 is over 1024 as a
        // declared length, and the chunk size FFFFF is hexadecimal for 1048575.
        HttpAnswerParser parser(1024);
        EXPECT_EQ(parser.feed(c.bytes), c.expected) << c.bytes.constData();
    }
    // Cut off before the answer was whole: never complete.
    HttpAnswerParser cut;
    EXPECT_EQ(cut.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), Progress::needMore);
    // Ten bytes were declared and three came. Unlike a body without a length, this one may not be
    // completed by the connection ending.
    EXPECT_EQ(cut.closed(), Progress::needMore);
    EXPECT_TRUE(cut.hasStarted());
}
