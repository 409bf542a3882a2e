// IPPClient against a scripted HTTP peer: the answers a printer or CUPS
// server gives when something is wrong.

#include "Printing/IPPClient.h"

#include "AwaitTask.h"
#include "IPPReplyBuilder.h"
#include "ScriptedHttpPeer.h"
#include "Service/HttpTransfer.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// These tests run the IPP client's calls against a scripted local HTTP peer and check what each
// call returns or throws. A test hands the peer a handler that supplies the reply, points a client
// call at the peer's origin, waits for the task with awaitTask, then inspects the result, the
// exception or the requests the peer recorded. Replies range from well-formed messages through
// HTTP errors and damaged bodies to connections that break or stay silent. Every test sets up its
// own peers, so no recorded requests carry over from one test to the next.
ScriptedHttpPeer::Answer ippAnswer(const QByteArray& body) {
    return ScriptedHttpPeer::reply(200, body, "application/ipp");
}

QUrl peerPrinterURL(const ScriptedHttpPeer& peer, const char* path = "/ipp/print") {
    return QUrl(peer.origin() + QLatin1String(path));
}

// Turns a thrown IPPError into a value, so a test can check its kind, HTTP status or text in one
// expression. Success gives nullopt and the task's result is discarded. An exception of another
// type is not caught here and ends the calling test as a failure.
template <typename T>
std::optional<IPPError> ippFailureOf(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
        return std::nullopt;
    } catch (const IPPError& error) {
        return error;
    }
}

QCoro::Task<IPPJobResult> printStandInJob(QUrl url) {
    return IPPClient::printJob(url, QByteArray("\xff\xd8\xff\xd9", 4), QStringLiteral("w288h432"), std::nullopt,
                               QStringLiteral("StpPrintSpeed"), QStringLiteral("Vorquillane Photo"));
}

}  // namespace

TEST(IPPClientPeer, PostsTheRequestAsApplicationIppToTheConvertedURL) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        return ippAnswer(IPPReplyBuilder(0x0000).operationGroup().tag(0x02).number(0x21, "job-id", 9).end());
    });
    // Only the port is taken from the peer's http origin; the ipp scheme makes the client convert
    // the URL before it can connect. The port must be spelled out because ipp has a default port
    // of its own.
    const QUrl ippURL(QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(QUrl(peer.origin()).port()));
    const IPPJobResult result = awaitTask(printStandInJob(ippURL));
    // The 9 comes from the reply's job-id. The middle field is empty because the reply carries no
    // status-message.
    EXPECT_EQ(result, (IPPJobResult{true, std::nullopt, 9}));
    ASSERT_EQ(peer.requests().size(), 1);
    const ScriptedHttpPeer::Request& request = peer.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/ipp/print");
    EXPECT_EQ(request.headers.value("content-type"), "application/ipp");
    // printer-uri is the URL as the caller gave it, before the http conversion.
    const CupsMessage message = CupsMessage::read(request.body);
    // CupsMessage::read leaves ipp null unless libcups parsed the attributes to their end, so the
    // test must stop here before the pointer is used.
    ASSERT_TRUE(message.ipp);
    EXPECT_STREQ(ippGetString(ippFindAttribute(message.ipp.get(), "printer-uri", IPP_TAG_URI), 0, nullptr),
                 ippURL.toString().toUtf8().constData());
}

TEST(IPPClientPeer, IppErrorStatusesComeBackAsUnsuccessfulJobs) {
    const struct {
        quint16 status;
        // The pairs bracket the boundary: 0x00FF still counts as success and 0x0100 is the first
        // failure.
        bool success;
    } cases[] = {{0x0000, true}, {0x0001, true}, {0x00FF, true}, {0x0100, false}, {0x0400, false}, {0x0500, false}};
    for (const auto& c : cases) {
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) {
            return ippAnswer(
                IPPReplyBuilder(c.status).operationGroup().attribute(0x41, "status-message", "Told you so").end());
        });
        // A failing IPP status is returned as a result and not thrown, so the printer's own
        // message survives in both outcomes.
        const IPPJobResult result = awaitTask(printStandInJob(peerPrinterURL(peer)));
        EXPECT_EQ(result.success, c.success) << c.status;
        EXPECT_EQ(result.statusMessage, "Told you so");
    }
}

TEST(IPPClientPeer, HttpFailuresAndDamagedAnswers) {
    const struct {
        const char* name;
        ScriptedHttpPeer::Answer answer;
        // Empty means that printJob returns normally.
        std::optional<IPPError::Kind> printJobError;
        // Zero marks the rows that fail, if at all, for a reason other than the HTTP status.
        int httpStatus;
        const char* statusState;   // getPrinterStatus, when it does not throw
    } cases[] = {
        {"404", ScriptedHttpPeer::reply(404, "<html>Not Found</html>", "text/html"), IPPError::Kind::httpError, 404,
         nullptr},
        {"500", ScriptedHttpPeer::reply(500, "", "text/plain"), IPPError::Kind::httpError, 500, nullptr},
        {"short body", ippAnswer(QByteArray("\x01\x01\x00", 3)), IPPError::Kind::badResponse, 0, "unknown"},
        {"empty body", ippAnswer(QByteArray()), IPPError::Kind::badResponse, 0, "unknown"},
        // An HTML page with status 200 reads as a reply with a nonsense status.
        {"HTML 200", ScriptedHttpPeer::reply(200, "<!DOCTYPE html><html><body>Printer</body></html>", "text/html"),
         std::nullopt, 0, "unknown"},
    };
    for (const auto& c : cases) {
        // The same peer serves each call made for the row, and the handler gives them all the same
        // answer.
        ScriptedHttpPeer peer([&](const ScriptedHttpPeer::Request&) { return c.answer; });
        const std::optional<IPPError> jobError = ippFailureOf(printStandInJob(peerPrinterURL(peer)));
        // In the HTML row the third and fourth bytes, "DO", land where an IPP reply holds its
        // status, giving 0x444F. That is far above 0x00FF, so the job comes back unsuccessful
        // without an exception.
        EXPECT_EQ(jobError.has_value(), c.printJobError.has_value()) << c.name;
        if (jobError && c.printJobError) {
            EXPECT_EQ(jobError->kind(), *c.printJobError) << c.name;
            if (c.httpStatus) {
                EXPECT_EQ(jobError->httpStatus(), c.httpStatus);
            }
        }
        if (c.statusState) {
            // The damaged bodies that make printJob throw are tolerated here: the status query
            // reports "unknown" and the attribute query an empty result.
            EXPECT_EQ(awaitTask(IPPClient::getPrinterStatus(peerPrinterURL(peer))).state, c.statusState) << c.name;
            EXPECT_TRUE(awaitTask(IPPClient::getPrinterAttributes(peerPrinterURL(peer), {"device-uri"})).isEmpty());
        } else {
            EXPECT_EQ(ippFailureOf(IPPClient::getPrinterStatus(peerPrinterURL(peer)))->httpStatus(), c.httpStatus);
        }
    }
    ScriptedHttpPeer notFound([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(404, "", ""); });
    EXPECT_EQ(ippFailureOf(IPPClient::getPPD(peerPrinterURL(notFound, "/printers/Studio")))->errorDescription(),
              "The printer's print server returned an error (HTTP 404).");
}

TEST(IPPClientPeer, TransportFailuresReachTheCallerAsTheyAre) {
    // A reset in the middle of the body: the answer promised more than came.
    ScriptedHttpPeer reset([](const ScriptedHttpPeer::Request&) {
        // The complete message is 72 bytes long; the peer sends 20 of them under a header that
        // promises 500.
        const QByteArray body = IPPReplyBuilder().operationGroup().end();
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::answer,
                                        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 500\r\n\r\n" +
                                            body.left(20)};
    });
    EXPECT_THROW(awaitTask(printStandInJob(peerPrinterURL(reset))), TransportError);

    ScriptedHttpPeer dropped([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::drop, {}};
    });
    EXPECT_THROW(awaitTask(IPPClient::getPrinterStatus(peerPrinterURL(dropped))), TransportError);

    ScriptedHttpPeer silent([](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::silent, {}};
    });
    try {
        // Calls send directly to pass a 300 ms limit, which keeps the wait for the silent peer
        // short.
        awaitTask(IPPClient::send(IPPClient::printerStatusRequest(1, peerPrinterURL(silent)), peerPrinterURL(silent),
                                  300ms));
        ADD_FAILURE() << "a silent printer gave an answer";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.transport().error, QNetworkReply::TimeoutError);
    }

    // Nothing listens on the port any more.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which leaves a port number that was valid but has no listener.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_THROW(awaitTask(IPPClient::getPrinterStatus(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)))),
                 TransportError);
    // An unusable URL sends nothing.
    EXPECT_EQ(ippFailureOf(IPPClient::getPrinterStatus(QUrl(QStringLiteral("file:///tmp/x"))))->kind(),
              IPPError::Kind::invalidPrinterURL);
    // The scheme is fine, but without a path there is no queue name to append .ppd to.
    EXPECT_EQ(ippFailureOf(IPPClient::getPPD(QUrl(QStringLiteral("ipp://host"))))->kind(),
              IPPError::Kind::invalidPrinterURL);
}

TEST(IPPClientPeer, BodiesOverSixteenMebibytesAreRefused) {
    // Announced too large: refused before it arrives.
    ScriptedHttpPeer announced([](const ScriptedHttpPeer::Request&) {
        // 16777217 is 16 × 1024 × 1024 + 1, one byte over the cap. Only the eight-byte IPP header
        // follows, so the refusal has to come from the announced length.
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::keep,
                                        "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 16777217\r\n\r\n" +
                                            IPPReplyBuilder().bytes()};
    });
    EXPECT_EQ(ippFailureOf(printStandInJob(peerPrinterURL(announced)))->kind(), IPPError::Kind::badResponse);

    // Sent without a length until the connection closes: refused once it outgrows the cap.
    ScriptedHttpPeer streamed([](const ScriptedHttpPeer::Request& request) {
        // One handler serves both calls below. Each body starts the way its caller expects, which
        // leaves the size as the reason to refuse it.
        QByteArray body = request.target.endsWith(".ppd") ? QByteArray("*PPD-Adobe: \"4.3\"\n") : IPPReplyBuilder().bytes();
        // Pads to one byte over the cap: after the eight-byte IPP header that takes
        // maximumBodySize - 7 newlines.
        body.append(QByteArray(IPPClient::maximumBodySize + 1 - body.size(), '\n'));
        return ScriptedHttpPeer::Answer{ScriptedHttpPeer::Action::answer,
                                        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                                            body};
    });
    // Unlike a short or empty body, which reads as "unknown", an oversized one makes the status
    // query throw.
    EXPECT_EQ(ippFailureOf(IPPClient::getPrinterStatus(peerPrinterURL(streamed)))->kind(),
              IPPError::Kind::badResponse);
    EXPECT_EQ(ippFailureOf(IPPClient::getPPD(peerPrinterURL(streamed, "/printers/Big")))->kind(),
              IPPError::Kind::badResponse);

    // Exactly at the cap is still read.
    ScriptedHttpPeer atCap([](const ScriptedHttpPeer::Request&) {
        QByteArray body = "*PPD-Adobe: \"4.3\"\n*PageSize w288h432: \"\"\n";
        body.append(QByteArray(IPPClient::maximumBodySize - body.size(), '\n'));
        return ScriptedHttpPeer::reply(200, body, "text/plain");
    });
    // The body is plain ASCII, so the characters in the returned string equal the bytes sent.
    EXPECT_EQ(awaitTask(IPPClient::getPPD(peerPrinterURL(atCap, "/printers/Big"))).size(), IPPClient::maximumBodySize);
}

TEST(IPPClientPeer, PpdIsFetchedFromTheQueueURLWithPpdAppended) {
    ScriptedHttpPeer peer([](const ScriptedHttpPeer::Request&) {
        // The byte 0xE9 is é in Latin-1 and is not valid UTF-8 in this position, so the expected
        // text below holds only if the client decodes it as a single-byte character. The CRLF must
        // come through unchanged.
        return ScriptedHttpPeer::reply(200, "*ModelName: \"Caf\xe9\"\r\n", "application/vnd.cups-ppd");
    });
    const QString ppd = awaitTask(IPPClient::getPPD(QUrl(peer.origin() + QStringLiteral("/printers/Studio%20Lab"))));
    EXPECT_EQ(ppd, QString::fromUtf8("*ModelName: \"Café\"\r\n"));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests().first().method, "GET");
    // The escaped space stays %20: it is neither decoded nor escaped a second time.
    EXPECT_EQ(peer.requests().first().target, "/printers/Studio%20Lab.ppd");
    // The trailing slash has to go before the suffix is added, otherwise the target would be
    // /printers/Studio/.ppd.
    awaitTask(IPPClient::getPPD(QUrl(peer.origin() + QStringLiteral("/printers/Studio/"))));
    EXPECT_EQ(peer.requests().last().target, "/printers/Studio.ppd");
}
