// The PTP/IP link against the simulated camera: connecting, transactions
// with and without data phases, events, a time-out whose late answer is
// dropped, and a camera that goes away.

#include "AwaitTask.h"
#include "Model/CanonEOSEvent.h"
#include "Model/PTPOperationCode.h"
#include "Platform/PtpIpTransport.h"
#include "PtpCameraSimProcess.h"
#include "WaitUntil.h"

#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace ptpiptest {

// Runs one transaction on `link` and waits for its reply.
PtpTransport::Reply ptpIpExchange(PtpTransport& link, quint16 code, quint32 transaction, QList<quint32> parameters,
                                  QByteArray outData = {}, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::optional<PtpTransport::Reply> reply;
    // The completion fills a local by reference. The wait below lasts 20 seconds against a default
    // time-out of 10, so a slow camera shows up as the link's own timed-out reply and not as a
    // missing one.
    link.requestSendPTPCommand(ptpCommandBuffer(code, transaction, parameters), outData, timeout,
                               [&reply](PtpTransport::Reply r) { reply = std::move(r); });
    EXPECT_FALSE(reply) << "a completion never runs inside the request";
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }, 20000));
    // Without a reply the caller gets an empty one, whose response code reads as 0, so its own
    // checks fail in the ordinary way.
    return reply.value_or(PtpTransport::Reply{});
}

// The code follows the container's four-byte length and two-byte type, hence offset 6. A response
// too short to hold it, such as an empty one, gives 0, which matches none of the codes expected
// here.
quint16 responseCodeOf(const PtpTransport::Reply& reply) {
    return reply.response.size() >= 8 ? ptpU16At(reply.response, 6) : 0;
}

// Splits at the last colon, so "host:5000" gives "host" and 5000.
std::pair<QString, quint16> simHostAndPort(const PtpCameraSimProcess& sim) {
    const QString hostPort = sim.hostAndPort();
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    return {hostPort.left(colon), quint16(hostPort.mid(colon + 1).toUInt())};
}

// A failed connection is recorded, but the link is returned all the same, so it is never null; the
// caller owns it and finds out from isConnected() or its first exchange.
std::unique_ptr<PtpIpTransport> connectedLink(const PtpCameraSimProcess& sim) {
    auto link = std::make_unique<PtpIpTransport>();
    const auto [host, port] = simHostAndPort(sim);
    const std::optional<QString> error = awaitTask(link->connectToCamera(host, port, std::chrono::seconds(10)));
    EXPECT_FALSE(error) << error.value_or(QString()).toStdString();
    return link;
}

}  // namespace ptpiptest

using namespace ptpiptest;

// The exchanges build on each other: the session is opened before anything else, and the first
// event read empties the camera's queue so that the second can be compared exactly. Transaction
// numbers rise by one with each exchange.
TEST(PtpIpTransport, RunsTransactionsWithDataPhasesBothWays) {
    PtpCameraSimProcess::Options options;
    options.model = QStringLiteral("Canon EOS R6");
    PtpCameraSimProcess sim(options);
    ASSERT_TRUE(sim.isRunning());
    auto link = connectedLink(sim);
    ASSERT_TRUE(link->isConnected());
    EXPECT_EQ(link->cameraName(), QStringLiteral("Canon EOS R6"));

    PtpTransport::Reply open = ptpIpExchange(*link, 0x1002, 1, {1});
    ASSERT_FALSE(open.error);
    EXPECT_EQ(responseCodeOf(open), 0x2001);
    const auto header = readPTPContainerHeader(open.response);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, 3);
    EXPECT_EQ(header->transactionID, 1u);
    // The length counts the whole container, header included.
    EXPECT_EQ(header->length, quint32(open.response.size()));

    // The first GetEvent brings every property value.
    PtpTransport::Reply events = ptpIpExchange(*link, 0x9116, 2, {});
    EXPECT_EQ(responseCodeOf(events), 0x2001);
    bool sawIso = false;
    // The reply holds many events of several kinds, so the whole list is searched for the one
    // property.
    for (const CanonEOSEvent& e : parseCanonEOSEvents(events.dataIn))
        if (auto* changed = std::get_if<CanonEOSPropertyChangedEvent>(&e)) sawIso = sawIso || changed->propcode == 0xD103;
    EXPECT_TRUE(sawIso);

    // A property write carries its 12-byte block; the camera reports it back.
    PtpTransport::Reply write = ptpIpExchange(*link, 0x9110, 3, {}, canonEOSPropValuePayload(0xD103, 0x60));
    EXPECT_EQ(responseCodeOf(write), 0x2001);
    events = ptpIpExchange(*link, 0x9116, 4, {});
    // Equality with a one-element list also shows that the values from the first read are not sent
    // again.
    EXPECT_EQ(parseCanonEOSEvents(events.dataIn),
              (QList<CanonEOSEvent>{CanonEOSPropertyChangedEvent{0xD103, 0x60}}));

    // Handles of every object, then the picture's bytes whole.
    PtpTransport::Reply handles = ptpIpExchange(*link, 0x1007, 5, {0xFFFFFFFF, 0, 0});
    ASSERT_GE(handles.dataIn.size(), 4);
    const quint32 count = ptpU32At(handles.dataIn, 0);
    // The data are a four-byte count followed by four bytes per handle, so two handles take 4 + 4
    // * 2 = 12 bytes.
    ASSERT_EQ(handles.dataIn.size(), 4 + 4 * qsizetype(count));
    // Takes the last handle, at offset 8 when there are two; decoding its bytes below confirms
    // that it is a picture.
    const quint32 picture = ptpU32At(handles.dataIn, 4 + 4 * (count - 1));
    PtpTransport::Reply object = ptpIpExchange(*link, 0x1009, 6, {picture});
    EXPECT_EQ(responseCodeOf(object), 0x2001);
    EXPECT_EQ(QImage::fromData(object.dataIn, "JPEG").size(), QSize(1200, 800));

    // An unknown operation is answered, not failed.
    EXPECT_EQ(responseCodeOf(ptpIpExchange(*link, 0x9999, 7, {})), 0x2005);
}

TEST(PtpIpTransport, ATimedOutTransactionsLateAnswerIsDroppedAndTheNextOneGetsItsOwn) {
    PtpCameraSimProcess::Options options;
    // The first such request is answered after 600 ms, while the test below waits only 100 ms, so
    // the answer comes about half a second after the link has given up.
    options.script = R"({"faults": [{"op": "0x911D", "call": 1, "delayMs": 600}]})";
    PtpCameraSimProcess sim(options);
    ASSERT_TRUE(sim.isRunning());
    auto link = connectedLink(sim);
    ASSERT_EQ(responseCodeOf(ptpIpExchange(*link, 0x1002, 1, {1})), 0x2001);

    const PtpTransport::Reply slow = ptpIpExchange(*link, 0x911D, 2, {}, {}, std::chrono::milliseconds(100));
    EXPECT_TRUE(slow.timedOut);
    // A time-out is reported apart from an error, because the connection stays up and can carry
    // further transactions.
    EXPECT_FALSE(slow.error);
    // Asked while the late answer is still on its way: this one's data is
    // its own, not the keep-alive's response.
    const PtpTransport::Reply next = ptpIpExchange(*link, 0x1007, 3, {0xFFFFFFFF, 0, 0});
    EXPECT_EQ(responseCodeOf(next), 0x2001);
    // The number ties the reply to this request: the late answer belongs to transaction 2.
    EXPECT_EQ(readPTPContainerHeader(next.response)->transactionID, 3u);
    EXPECT_GE(next.dataIn.size(), 4);
    EXPECT_TRUE(link->isConnected());
}

TEST(PtpIpTransport, StandardEventsArriveAsContainersAndACameraThatGoesAwayFailsWhatIsPending) {
    PtpCameraSimProcess::Options options;
    options.profile = QStringLiteral("standard");
    // Cuts the first download after 1000 bytes, which is how this test makes the camera go away in
    // the middle of a transaction.
    options.script = R"({"faults": [{"op": "0x1009", "call": 1, "short": 1000}]})";
    PtpCameraSimProcess sim(options);
    ASSERT_TRUE(sim.isRunning());
    auto link = connectedLink(sim);
    // Both spies are in place before the session opens, so nothing the camera sends can slip past
    // them.
    QSignalSpy events(link.get(), &PtpTransport::eventReceived);
    QSignalSpy gone(link.get(), &PtpTransport::disconnected);
    ASSERT_EQ(responseCodeOf(ptpIpExchange(*link, 0x1002, 1, {1})), 0x2001);

    EXPECT_EQ(responseCodeOf(ptpIpExchange(*link, 0x100E, 2, {0, 0})), 0x2001);
    // Events don't come with the reply to the capture, so they are awaited separately.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    const QByteArray added = events.at(0).at(0).toByteArray();
    const auto header = readPTPContainerHeader(added);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, 4);
    EXPECT_EQ(header->code, 0x4002);
    // The event's only parameter is the new object's handle, which the download below asks for.
    ASSERT_EQ(ptpContainerParameters(added).size(), 1);
    const quint32 handle = ptpContainerParameters(added).first();

    // The download is cut short: the pending and later transactions fail.
    const PtpTransport::Reply cut = ptpIpExchange(*link, 0x1009, 3, {handle});
    ASSERT_TRUE(cut.error);
    EXPECT_EQ(*cut.error, QStringLiteral("The camera connection closed."));
    // The loss is announced once, however many transactions it fails.
    EXPECT_EQ(gone.size(), 1);
    EXPECT_FALSE(link->isConnected());
    // A request on a closed link still gets its completion, with an error, so callers are not left
    // waiting.
    EXPECT_TRUE(ptpIpExchange(*link, 0x1007, 4, {0xFFFFFFFF, 0, 0}).error);
}

TEST(PtpIpTransport, ConnectingToNothingFailsWithASentence) {
    PtpIpTransport link;
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves a port
    // number where nothing should answer, without fixing one in the test.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost, 0));
    const quint16 port = unused.serverPort();
    unused.close();
    const std::optional<QString> error =
        awaitTask(link.connectToCamera(QStringLiteral("127.0.0.1"), port, std::chrono::seconds(5)));
    ASSERT_TRUE(error);
    // Only the opening words are compared, so the rest of the message is free to vary.
    EXPECT_TRUE(error->startsWith(QStringLiteral("Couldn't connect to the camera"))) << error->toStdString();
    EXPECT_FALSE(link.isConnected());
}
