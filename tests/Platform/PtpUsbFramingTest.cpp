// Container framing over USB on an in-memory pair of 512-byte bulk pipes:
// the host side is the PtpUsbPipe the framing drives, the camera side
// reassembles the host's transfers and answers them packet by packet.

#include "Model/PTPOperationCode.h"
#include "Platform/PtpUsbFraming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>

namespace ptpusbtest {

// The container header takes 12 bytes, so a payload of 500 bytes fills one packet exactly (12 +
// 500 = 512) and one of 1012 fills two. The sizes in the tests below sit on and around those
// boundaries.
constexpr int usbPacket = 512;

// Both ends of the bulk pipes. A transfer is cut into packets of 512 bytes;
// one that ends on a packet boundary ends only at a zero-length packet.
class MemoryPtpUsbPipes : public PtpUsbPipe {
public:
    // The camera: called with each container the host sent.
    std::function<void(const QByteArray& container)> camera;
    // Zero-length packets are kept as empty entries, so a test can see them as a size of 0.
    QList<QByteArray> hostPackets;  // every packet the host sent, in order
    QList<quint32> cancels;
    std::deque<quint16> statuses;  // Get Device Status answers; OK once empty
    int statusPolls = 0;

    // The camera sends one container (or any bytes) as one transfer.
    void cameraSends(const QByteArray& bytes, bool zeroLengthPacket = true) {
        // mid() stops at the end of the bytes, so the last packet may be short: 700 bytes become
        // 512 and 188.
        for (qsizetype at = 0; at < bytes.size(); at += usbPacket) m_toHost.push_back(bytes.mid(at, usbPacket));
        // With zeroLengthPacket false, a transfer that fills its last packet has no end mark, and
        // the next container follows directly in the queue.
        if (bytes.isEmpty() || (bytes.size() % usbPacket == 0 && zeroLengthPacket)) m_toHost.push_back(QByteArray());
    }
    qsizetype packetsWaiting() const { return qsizetype(m_toHost.size()); }

    int maxPacketSize() const override { return usbPacket; }

    // The camera callback runs inside this call, so its answers are already queued when the host
    // first reads. The timeout plays no part.
    Status bulkOut(QByteArrayView bytes, std::chrono::milliseconds) override {
        QList<QByteArray> packets;
        for (qsizetype at = 0; at < bytes.size(); at += usbPacket)
            packets.append(bytes.sliced(at, std::min<qsizetype>(usbPacket, bytes.size() - at)).toByteArray());
        // An empty call is the only way to send a zero-length packet. This function adds none by
        // itself after a multiple of 512 bytes, so the caller has to.
        if (bytes.isEmpty()) packets.append(QByteArray());
        for (const QByteArray& packet : packets) {
            hostPackets.append(packet);
            // Bytes gather here across calls until a short packet arrives, so a container may be
            // sent in several pieces as long as each piece but the last is a multiple of 512
            // bytes.
            m_fromHost.append(packet);
            if (packet.size() < usbPacket) {  // the transfer ends here
                const QByteArray container = m_fromHost;
                m_fromHost.clear();
                // A zero-length packet with nothing gathered before it is no container, and the
                // camera is not called for it.
                if (camera && !container.isEmpty()) camera(container);
            }
        }
        return Status::ok;
    }

    // An empty queue reports a time-out at once, without waiting, so tests of a silent camera need
    // not sit out the timeout here. The capacity must hold at least one full packet, or the read
    // returns 0 bytes and leaves the packet queued.
    Read bulkIn(char* buffer, qsizetype capacity, std::chrono::milliseconds) override {
        if (m_toHost.empty()) return Read{Status::timedOut, 0};
        qsizetype length = 0;
        // Only whole packets are taken. With 512, 512 and 0 bytes queued and a capacity of 1024,
        // the read returns 1024 bytes and leaves the zero-length packet for the next read, which
        // then returns ok with length 0.
        while (!m_toHost.empty() && length + m_toHost.front().size() <= capacity) {
            const QByteArray packet = m_toHost.front();
            m_toHost.pop_front();
            memcpy(buffer + length, packet.constData(), size_t(packet.size()));
            length += packet.size();
            if (packet.size() < usbPacket || length == capacity) break;
        }
        return Read{Status::ok, length};
    }

    Status cancelRequest(quint32 transactionID) override {
        cancels.append(transactionID);
        return Status::ok;
    }
    // Once the list has run out the camera counts as settled, so a test that queues no statuses
    // sees the first poll succeed.
    std::optional<quint16> deviceStatus() override {
        ++statusPolls;
        if (statuses.empty()) return PTPResponseCode::ok;
        const quint16 s = statuses.front();
        statuses.pop_front();
        return s;
    }

private:
    QByteArray m_fromHost;
    std::deque<QByteArray> m_toHost;
};

// Byte i is (i * 7 + 3) modulo 256, giving 3, 10, 17 and so on. As 7 is odd, any 256 neighbouring
// bytes all differ, so a lost or doubled byte shows up in the comparison.
QByteArray ptpUsbPayload(qsizetype size) {
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i) out[i] = char((i * 7 + 3) & 0xFF);
    return out;
}

// Each parameter adds four bytes in the byte order of the machine running the test, so a response
// with one parameter is 12 + 4 = 16 bytes long.
QByteArray ptpUsbResponse(quint32 transaction, quint16 code = 0x2001, QList<quint32> parameters = {}) {
    QByteArray payload;
    for (quint32 p : parameters) payload += QByteArray(reinterpret_cast<const char*>(&p), 4);
    return ptpContainerBytes(PTPContainerType::response, code, transaction, payload);
}

}  // namespace ptpusbtest

using namespace ptpusbtest;

// Payloads of 500 and 1012 bytes end on a packet boundary, 488 and 501 do not, and readChunk - 12
// makes the whole container exactly readChunk long. Without the zero-length packet, a read with
// room to spare returns the end of the data and the response together, so the framing has to split
// them by the container's length.
TEST(PtpUsbFraming, ReadsDataPhasesOfEverySizeAroundPacketBoundaries) {
    const struct {
        qsizetype dataSize;
        bool zeroLengthPacket;
    } cases[] = {
        {0, true}, {1, true}, {488, true}, {500, true}, {500, false}, {501, true}, {1012, true},
        {3 * 1024 * 1024 + 77, true}, {PtpUsbFraming::readChunk - 12, true}, {PtpUsbFraming::readChunk - 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dataSize << (c.zeroLengthPacket ? " with" : " without") << " ZLP");
        MemoryPtpUsbPipes pipes;
        const QByteArray data = ptpUsbPayload(c.dataSize);
        pipes.camera = [&](const QByteArray& container) {
            const auto header = readPTPContainerHeader(container);
            ASSERT_TRUE(header);
            // A size of 0 stands for an operation without a data phase: the response comes alone,
            // and no empty data container precedes it.
            if (c.dataSize > 0)
                pipes.cameraSends(ptpDataContainer(header->code, header->transactionID, data), c.zeroLengthPacket);
            pipes.cameraSends(ptpUsbResponse(header->transactionID, 0x2001, {42}));
        };
        const PtpUsbOutcome outcome =
            PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x1009, 5, {0x10000001}), {}, std::chrono::seconds(1));
        ASSERT_FALSE(outcome.error) << outcome.error->toStdString();
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.dataIn.size(), c.dataSize);
        EXPECT_TRUE(outcome.dataIn == data);
        EXPECT_EQ(outcome.response.toHex(), ptpUsbResponse(5, 0x2001, {42}).toHex());
        // Everything must have been read, the zero-length packet included, or the leftovers would
        // be the first thing the next transaction reads.
        EXPECT_EQ(pipes.packetsWaiting(), 0);
        EXPECT_TRUE(pipes.cancels.isEmpty());
    }
}

// The command has no parameters and goes out first as 12 bytes. A payload of 1013 bytes then makes
// a container of 1025, sent as 512, 512 and 1.
TEST(PtpUsbFraming, SendsTheHostsDataAsADataContainerWithAZeroLengthPacketOnABoundary) {
    const struct {
        qsizetype outSize;
        QList<qsizetype> packetSizes;  // what goes out, in order
    } cases[] = {
        {12, {12, 24}},
        {500, {12, 512, 0}},
        {1012, {12, 512, 512, 0}},
        {1013, {12, 512, 512, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outSize);
        MemoryPtpUsbPipes pipes;
        QList<QByteArray> received;
        pipes.camera = [&](const QByteArray& container) {
            received.append(container);
            const auto header = readPTPContainerHeader(container);
            // The callback sees the command container too. It answers only the data container, so
            // the response cannot come before the host's data.
            if (header->type == quint16(PTPContainerType::data)) pipes.cameraSends(ptpUsbResponse(header->transactionID));
        };
        const QByteArray out = ptpUsbPayload(c.outSize);
        const PtpUsbOutcome outcome =
            PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x9110, 9, {}), out, std::chrono::seconds(1));
        ASSERT_FALSE(outcome.error);
        EXPECT_EQ(ptpU16At(outcome.response, 6), 0x2001);
        QList<qsizetype> sizes;
        for (const QByteArray& p : pipes.hostPackets) sizes.append(p.size());
        EXPECT_EQ(sizes, c.packetSizes);
        ASSERT_EQ(received.size(), 2);
        EXPECT_EQ(received[1].toHex(), ptpDataContainer(0x9110, 9, out).toHex());
    }
    // A command whose container is a packet-size multiple gets its ZLP too.
    MemoryPtpUsbPipes pipes;
    pipes.camera = [&](const QByteArray& container) {
        pipes.cameraSends(ptpUsbResponse(readPTPContainerHeader(container)->transactionID));
    };
    QList<quint32> many(125, 7);  // 12 + 500 bytes
    ASSERT_FALSE(PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x1001, 2, many), {}, std::chrono::seconds(1)).error);
    // The pipe hands the command to the camera only after the empty packet. Without it the
    // transaction would time out rather than report an error, so the packets are checked as well.
    ASSERT_EQ(pipes.hostPackets.size(), 2);
    EXPECT_EQ(pipes.hostPackets[1].size(), 0);
}

TEST(PtpUsbFraming, LateAnswersAndEventsOnTheBulkPipeAreDropped) {
    MemoryPtpUsbPipes pipes;
    pipes.camera = [&](const QByteArray& container) {
        const quint32 id = readPTPContainerHeader(container)->transactionID;
        // The stale container is 2012 bytes long and spans four packets, all of which must be
        // consumed before the next header can be found.
        pipes.cameraSends(ptpDataContainer(0x9153, id - 1, ptpUsbPayload(2000)));  // the timed-out one's
        pipes.cameraSends(ptpUsbResponse(id - 1, 0x2001));
        // The event carries the current transaction's number, so the framing has to tell it apart
        // by its type.
        pipes.cameraSends(ptpContainerBytes(PTPContainerType::event, 0x4002, id, QByteArray(4, '\1')));
        pipes.cameraSends(ptpDataContainer(0x9116, id, QByteArray("mine")));
        // A response code other than 0x2001 is no framing error: it reaches the caller in the
        // response.
        pipes.cameraSends(ptpUsbResponse(id, 0x2019));
    };
    const PtpUsbOutcome outcome = PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x9116, 8, {}), {}, std::chrono::seconds(1));
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.dataIn, QByteArray("mine"));
    EXPECT_EQ(ptpU16At(outcome.response, 6), 0x2019);
    EXPECT_EQ(readPTPContainerHeader(outcome.response)->transactionID, 8u);
}

TEST(PtpUsbFraming, ATimeOutCancelsTheTransactionAndWaitsForTheCameraToSettle) {
    MemoryPtpUsbPipes pipes;  // a camera that never answers
    // The first two answers keep the host polling and the third ends it, hence three polls.
    pipes.statuses = {0x2019, 0x2019, 0x2001};
    const PtpUsbOutcome outcome =
        PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x9153, 31, {0x00200000}), {}, std::chrono::milliseconds(50));
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(pipes.cancels, QList<quint32>{31});
    EXPECT_EQ(pipes.statusPolls, 3);

    // A camera that never settles is asked a bounded number of times.
    MemoryPtpUsbPipes stuck;
    // The list must be longer than PtpUsbFraming::statusPolls, because deviceStatus() answers OK
    // once it is empty.
    stuck.statuses = std::deque<quint16>(100, 0x2019);
    EXPECT_TRUE(PtpUsbFraming::transact(stuck, ptpCommandBuffer(0x9116, 1, {}), {}, std::chrono::milliseconds(20)).timedOut);
    EXPECT_EQ(stuck.statusPolls, PtpUsbFraming::statusPolls);
}

TEST(PtpUsbFraming, MalformedContainersFailWithASentenceAndNoHugeAllocation) {
    const struct {
        const char* what;
        QByteArray cameraBytes;
        const char* error;
    } cases[] = {
        {"response shorter than a header", QByteArray::fromHex("0800000003000120"),
         "The camera sent a container shorter than its header."},
        {"length below the header", QByteArray::fromHex("08000000030001200100000000000000"),
         "The camera sent a container with a length below its header."},
        {"data phase past the limit", QByteArray::fromHex("F0FFFFFF020009100100000000"),
         "The camera announced more data than the host takes."},
        {"transfer ends before its container", QByteArray::fromHex("A00F0000020009100100000041424344"),
         "The camera ended a container before its length."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPtpUsbPipes pipes;
        // Each of these transfers is shorter than 512 bytes and so ends after one packet, whatever
        // length its header claims.
        pipes.camera = [&](const QByteArray&) { pipes.cameraSends(c.cameraBytes); };
        const PtpUsbOutcome outcome =
            PtpUsbFraming::transact(pipes, ptpCommandBuffer(0x1009, 1, {1}), {}, std::chrono::seconds(1));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(*outcome.error, QString::fromLatin1(c.error));
        EXPECT_FALSE(outcome.timedOut);
        // Bytes that arrived before the failure are not handed out.
        EXPECT_TRUE(outcome.dataIn.isEmpty());
    }
}
