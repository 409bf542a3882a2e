/*
 * Fills one buffer while its reserved capacity lasts, then keeps further reads as separate blocks;
 * size() counts both.
 */
#include "Core/ReceivedBody.h"

#include <QIODevice>

#include <algorithm>

void ReceivedBody::take(QIODevice& device, qint64 announcedLength) {
    const qint64 available = device.bytesAvailable();
    if (available <= 0) return;
    if (m_whole.isEmpty() && m_past.isEmpty() && announcedLength > 0 && announcedLength <= largestReserved)
        m_whole.reserve(qsizetype(announcedLength));
    const qsizetype at = m_whole.size();
    // Once a block is in m_past, later ones follow it there even if they would fit m_whole: join()
    // puts m_whole first, so bytes would change order.
    if (m_past.isEmpty() && at + available <= m_whole.capacity()) {
        m_whole.resize(at + qsizetype(available));
        const qint64 read = device.read(m_whole.data() + at, available);
        m_whole.resize(at + qsizetype(std::max<qint64>(read, 0)));
        return;
    }
    m_past.append(device.read(available));
}

qsizetype ReceivedBody::size() const {
    qsizetype total = m_whole.size();
    for (const QByteArray& block : m_past) total += block.size();
    return total;
}

QByteArray ReceivedBody::join() && {
    if (m_past.isEmpty()) return std::move(m_whole);
    if (!m_whole.isEmpty()) m_past.prepend(std::move(m_whole));
    return m_past.join();
}
