// A reply's body taken as it arrives: the same bytes whatever the sender
// announced (right, too short, too long, nothing, absurd), in any pieces.

#include "Core/ReceivedBody.h"

#include <gtest/gtest.h>
#include <QIODevice>

#include <cstring>
#include <vector>

namespace {

// Bytes that arrive piece by piece, as a network reply's do.
class ArrivingBytes : public QIODevice {
public:
    ArrivingBytes() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void arrive(const QByteArray& bytes) { m_pending += bytes; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_pending.size(); }

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 count = std::min<qint64>(most, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(count));
        m_pending.remove(0, qsizetype(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 7) & 0xFF);
    return bytes;
}

}  // namespace

TEST(ReceivedBody, ReadsTheSameBytesWhateverLengthWasAnnounced) {
    const QByteArray body = patterned(10'000);
    struct Case {
        const char* name;
        qint64 announced;
        std::vector<qsizetype> pieces;
    };
    const std::vector<Case> cases = {
        {"announced right", 10'000, {3000, 5000, 2000}},
        {"announced right, one piece", 10'000, {10'000}},
        {"announced too short", 4'000, {3000, 5000, 2000}},
        {"announced too long", 50'000, {3000, 7000}},
        {"not announced", 0, {1, 4999, 5000}},
        {"announced negative", -1, {5000, 5000}},
        {"announced past what is set aside", ReceivedBody::largestReserved + 1, {10'000}},
        {"announced absurdly", qint64(1) << 50, {2500, 2500, 2500, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrivingBytes device;
        ReceivedBody received;
        received.take(device, c.announced);  // a read with nothing there yet
        qsizetype at = 0;
        for (qsizetype piece : c.pieces) {
            device.arrive(body.mid(at, piece));
            at += piece;
            received.take(device, c.announced);
        }
        received.take(device);  // what is left once the reply ends
        EXPECT_EQ(received.size(), body.size());
        const QByteArray joined = std::move(received).join();
        EXPECT_EQ(joined, body);
    }
}

TEST(ReceivedBody, AnAnnouncedLengthIsSetAsideOnceAndFilledInPlace) {
    ArrivingBytes device;
    ReceivedBody received;
    device.arrive(patterned(1000));
    received.take(device, 8000);
    device.arrive(patterned(500));
    received.take(device, 8000);
    const QByteArray joined = std::move(received).join();
    EXPECT_EQ(joined.size(), 1500);
    // The buffer set aside on the first read is the body itself: no second copy.
    EXPECT_GE(joined.capacity(), 8000);
    EXPECT_EQ(joined.left(1000), patterned(1000));
    EXPECT_EQ(joined.mid(1000), patterned(500));
}

TEST(ReceivedBody, NothingReceivedIsEmpty) {
    ArrivingBytes device;
    ReceivedBody received;
    received.take(device, 100);
    EXPECT_EQ(received.size(), 0);
    EXPECT_TRUE(std::move(received).join().isEmpty());
}
