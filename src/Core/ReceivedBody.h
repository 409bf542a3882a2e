#pragma once

#include <QByteArray>
#include <QByteArrayList>

class QIODevice;

// A reply's body taken as it arrives. When the sender announced its length,
// the bytes go straight into one buffer of that size: nothing is copied
// again to join them, and the buffer's pages are first touched a read at a
// time instead of all at once. Without a length, or past it, the blocks are
// kept as they came and joined once, where the body is used (on a worker
// thread, for a picture).
//
// A joined copy is a second block of the body's size, freed once the body
// is used: a strip of camera pictures decoding at once left tens of
// megabytes in the C library's heaps that way.
class ReceivedBody {
public:
    // No larger buffer is set aside on the sender's word alone.
    static constexpr qint64 largestReserved = 64 * 1024 * 1024;

    // Reads what `device` has now; `announcedLength` (the Content-Length,
    // 0 or less when unknown) sizes the buffer on the first read.
    void take(QIODevice& device, qint64 announcedLength = 0);
    qsizetype size() const;
    // The whole body; the receiving buffer itself when nothing went past it.
    QByteArray join() &&;

private:
    QByteArray m_whole;
    QByteArrayList m_past;
};
