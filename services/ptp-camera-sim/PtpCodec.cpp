/*
 * Converts between PTP/IP bytes and the simulator's values. Writer appends little-endian fields
 * and returns itself so that calls chain; Reader takes them back in the same order. PacketReader
 * collects incoming bytes and cuts them into whole packets, whose payloads the decode functions
 * interpret. In the other direction, the response, event and acknowledgement encoders return
 * complete packets, while the encoded() methods of the datasets return bare bytes that
 * dataPhasePackets can split up. Fields carry no tags, so the order of the calls is the format.
 */
#include "PtpCodec.h"

#include <QtEndian>

namespace Ptp {

Writer& Writer::u8(uint8_t value) {
    m_data.append(char(value));
    return *this;
}

Writer& Writer::u16(uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 2);
    return *this;
}

Writer& Writer::u32(uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 4);
    return *this;
}

Writer& Writer::u64(uint64_t value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 8);
    return *this;
}

// Writes a count byte, the UTF-16 units and a terminating zero that the count includes: "EOS"
// gives 4, three units and a zero, 9 bytes in all. The cut at 254 keeps the count within one byte.
// Empty text is a single zero byte without a terminator.
Writer& Writer::string(const QString& text) {
    if (text.isEmpty()) return u8(0);
    const QString cut = text.left(254);
    u8(uint8_t(cut.size() + 1));
    for (QChar c : cut) u16(c.unicode());
    return u16(0);
}

Writer& Writer::u16Array(const QList<uint16_t>& values) {
    u32(uint32_t(values.size()));
    for (uint16_t v : values) u16(v);
    return *this;
}

Writer& Writer::u32Array(const QList<uint32_t>& values) {
    u32(uint32_t(values.size()));
    for (uint32_t v : values) u32(v);
    return *this;
}

Writer& Writer::bytes(const QByteArray& data) {
    m_data.append(data);
    return *this;
}

// The width is a minimum, not a limit: "EOS" at width 8 gets its terminator and four more zeros,
// but text of 8 bytes takes 9.
Writer& Writer::cString(const QByteArray& text, int width) {
    m_data.append(text);
    m_data.append('\0');
    for (qsizetype n = text.size() + 1; n < width; ++n) m_data.append('\0');
    return *this;
}

// Overwrites four bytes already written, for a value known only later. An offset that does not
// leave room for all four changes nothing.
void Writer::patchU32(qsizetype offset, uint32_t value) {
    if (offset < 0 || offset + 4 > m_data.size()) return;
    qToLittleEndian(value, m_data.data() + offset);
}

// Failure is permanent: after one read that does not fit, even a shorter one that would fit is
// refused, so later fields are never read from the wrong place. The read functions then return 0,
// which only the failed state tells apart from a real 0.
bool Reader::take(qsizetype count) {
    if (m_failed || remaining() < count) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t Reader::u8() {
    if (!take(1)) return 0;
    return uint8_t(m_data.at(m_at++));
}

uint16_t Reader::u16() {
    if (!take(2)) return 0;
    const uint16_t value = qFromLittleEndian<uint16_t>(m_data.constData() + m_at);
    m_at += 2;
    return value;
}

uint32_t Reader::u32() {
    if (!take(4)) return 0;
    const uint32_t value = qFromLittleEndian<uint32_t>(m_data.constData() + m_at);
    m_at += 4;
    return value;
}

uint64_t Reader::u64() {
    if (!take(8)) return 0;
    const uint64_t value = qFromLittleEndian<uint64_t>(m_data.constData() + m_at);
    m_at += 8;
    return value;
}

QString Reader::utf16z() {
    QString text;
    while (!m_failed) {
        const uint16_t unit = u16();
        // A missing terminator shows up as a failed read, not as an endless loop; the text read so
        // far is still returned, so callers have to check failed().
        if (m_failed || unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArray Reader::rest() {
    const QByteArray out = m_data.mid(m_at);
    m_at = m_data.size();
    return out;
}

QByteArray Packet::encoded() const {
    Writer w;
    // The length counts its own 8-byte header, so a packet with no payload says 8.
    w.u32(uint32_t(8 + payload.size())).u32(uint32_t(type)).bytes(payload);
    return w.data();
}

void PacketReader::feed(const QByteArray& bytes) {
    if (!m_failed) m_buffer.append(bytes);
}

// One feed may complete several packets or none, so this is to be called until it gives nothing.
// An incomplete packet stays in the buffer for the next feed.
std::optional<Packet> PacketReader::next() {
    if (m_failed || m_buffer.size() < 8) return std::nullopt;
    const uint32_t length = qFromLittleEndian<uint32_t>(m_buffer.constData());
    // A length of 0 would remove nothing from the buffer and produce packets forever, and a huge
    // one would keep it growing. After either, the next packet boundary is unknown, so the reader
    // gives up for good and feed ignores further bytes.
    if (length < 8 || length > maximumPacketLength) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < qsizetype(length)) return std::nullopt;
    Packet packet;
    packet.type = PacketType(qFromLittleEndian<uint32_t>(m_buffer.constData() + 4));
    packet.payload = m_buffer.mid(8, length - 8);
    m_buffer.remove(0, length);
    return packet;
}

std::optional<Container> decodeOperationRequest(const QByteArray& payload) {
    Reader r(payload);
    r.u32();  // data-phase flag: hosts set it unreliably, the operation decides
    Container c;
    c.code = r.u16();
    c.transactionId = r.u32();
    // The 10 bytes up to here are required, the parameters are not. A payload of 14 bytes gives
    // one parameter; a remainder shorter than 4 bytes is ignored.
    if (r.failed()) return std::nullopt;
    while (r.remaining() >= 4 && c.parameters.size() < 5) c.parameters.append(r.u32());
    return c;
}

QByteArray encodeOperationResponse(const Container& response) {
    Writer w;
    w.u16(response.code).u32(response.transactionId);
    for (uint32_t p : response.parameters) w.u32(p);
    return Packet{PacketType::OperationResponse, w.data()}.encoded();
}

QByteArray encodeEvent(const Container& event) {
    Writer w;
    w.u16(event.code).u32(event.transactionId);
    for (uint32_t p : event.parameters) w.u32(p);
    return Packet{PacketType::Event, w.data()}.encoded();
}

QList<Packet> dataPhasePackets(uint32_t transactionId, const QByteArray& data) {
    QList<Packet> packets;
    Writer start;
    start.u32(transactionId).u64(uint64_t(data.size()));
    packets.append(Packet{PacketType::StartData, start.data()});
    qsizetype at = 0;
    // The body runs at least once, so empty data still gets an EndData packet, which ends the
    // phase. Data one byte longer than dataChunk gives StartData, a full Data and an EndData with
    // one byte; data of exactly dataChunk bytes goes out in EndData alone.
    do {
        const qsizetype n = std::min<qsizetype>(dataChunk, data.size() - at);
        const bool last = at + n >= data.size();
        Writer chunk;
        chunk.u32(transactionId).bytes(data.mid(at, n));
        packets.append(Packet{last ? PacketType::EndData : PacketType::Data, chunk.data()});
        at += n;
    } while (at < data.size());
    return packets;
}

std::optional<InitCommandRequest> decodeInitCommandRequest(const QByteArray& payload) {
    Reader r(payload);
    InitCommandRequest request;
    request.guid = payload.left(16);
    // Moves the reader past the GUID copied above; with fewer than 16 bytes this sets the failed
    // state, so a shortened GUID is never returned.
    for (int i = 0; i < 16; ++i) r.u8();
    request.hostName = r.utf16z();
    request.version = r.u32();
    if (r.failed()) return std::nullopt;
    return request;
}

QByteArray encodeInitCommandAck(uint32_t connectionNumber, const QByteArray& guid, const QString& name) {
    Writer w;
    w.u32(connectionNumber);
    QByteArray id = guid.left(16);
    // The field has a fixed size and no length, so a shorter GUID is padded with zeros to keep the
    // name in its place.
    id.resize(16, '\0');
    w.bytes(id);
    for (QChar c : name) w.u16(c.unicode());
    w.u16(0);
    w.u16(0).u16(1);  // protocol version 1.0: minor, then major
    return Packet{PacketType::InitCommandAck, w.data()}.encoded();
}

QByteArray DeviceInfo::encoded() const {
    Writer w;
    w.u16(standardVersion).u32(vendorExtensionId).u16(vendorExtensionVersion).string(vendorExtensionDesc);
    w.u16(functionalMode).u16Array(operations).u16Array(events).u16Array(deviceProperties);
    w.u16Array(captureFormats).u16Array(imageFormats);
    w.string(manufacturer).string(model).string(deviceVersion).string(serialNumber);
    return w.data();
}

QByteArray StorageInfo::encoded() const {
    Writer w;
    w.u16(storageType).u16(filesystemType).u16(accessCapability).u64(maxCapacity).u64(freeSpaceInBytes);
    w.u32(freeSpaceInImages).string(description).string(volumeLabel);
    return w.data();
}

QByteArray ObjectInfo::encoded() const {
    // A folder has no pixels, so its thumbnail format and bit depth are written as 0.
    const bool folder = format == Format::association;
    Writer w;
    w.u32(storageId).u16(format).u16(0).u32(compressedSize);
    w.u16(folder ? 0 : Format::exifJpeg).u32(0).u32(0).u32(0);  // no thumbnail
    w.u32(imageWidth).u32(imageHeight).u32(folder ? 0 : 24);
    w.u32(parent).u16(associationType).u32(0).u32(0);
    w.string(filename).string(captureDate).string(captureDate).string(QString());
    return w.data();
}

QByteArray encodePropertyValue(uint16_t dataType, uint32_t value) {
    Writer w;
    switch (dataType) {
    case DataType::uint8: w.u8(uint8_t(value)); break;
    case DataType::uint32: w.u32(value); break;
    // Any other type is written as 16 bits. The width must agree with the type code sent beside
    // the value, or the receiver misreads every field after it.
    default: w.u16(uint16_t(value)); break;
    }
    return w.data();
}

QByteArray DevicePropDesc::encoded() const {
    Writer w;
    w.u16(code).u16(dataType).u8(settable ? 1 : 0);
    w.bytes(encodePropertyValue(dataType, factoryDefault)).bytes(encodePropertyValue(dataType, current));
    if (values.isEmpty()) {
        w.u8(0);
    } else {
        // Form 2 is an enumeration, with a 16-bit count unlike the 32-bit one of u16Array; form 0
        // means no list follows. A uint16 property with five allowed values takes 22 bytes in all.
        w.u8(2).u16(uint16_t(values.size()));
        for (uint32_t v : values) w.bytes(encodePropertyValue(dataType, v));
    }
    return w.data();
}

QString hex(uint32_t value) { return QStringLiteral("0x") + QString::number(value, 16); }

}  // namespace Ptp
