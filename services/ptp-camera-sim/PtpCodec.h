#pragma once

// The simulator's own PTP and PTP/IP codec: the byte layouts a host and a
// camera exchange, with nothing of the camera's behaviour in it.
//
// PTP (ISO 15740) data is little-endian. A PTP string is one byte holding the
// number of UTF-16 code units including the terminating zero, then the code
// units; the empty string is the single byte 0. An array is a 32-bit count
// followed by its elements.
//
// PTP/IP (CIPA DC-005) frames every packet as a 32-bit length (header
// included), a 32-bit packet type and the payload. A host opens a command
// connection (Init Command Request → Ack) and then an event connection on
// the same port (Init Event Request → Ack). Each operation is one Operation
// Request, an optional data phase (Start Data, Data…, End Data) in either
// direction, and one Operation Response; events travel as Event packets on
// the event connection.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Ptp {

// Packet types of PTP/IP.
enum class PacketType : uint32_t {
    InitCommandRequest = 1,
    InitCommandAck = 2,
    InitEventRequest = 3,
    InitEventAck = 4,
    InitFail = 5,
    OperationRequest = 6,
    OperationResponse = 7,
    Event = 8,
    StartData = 9,
    Data = 10,
    Cancel = 11,
    EndData = 12,
    ProbeRequest = 13,
    ProbeResponse = 14,
};

// Largest packet the simulator accepts from a host; anything longer is a
// protocol error and ends the connection.
inline constexpr uint32_t maximumPacketLength = 16 * 1024 * 1024;
// Payload bytes per Data packet when the camera sends a data phase.
inline constexpr int dataChunk = 1024 * 1024;

// Response codes used by the simulator.
namespace Response {
inline constexpr uint16_t ok = 0x2001;
inline constexpr uint16_t generalError = 0x2002;
inline constexpr uint16_t sessionNotOpen = 0x2003;
inline constexpr uint16_t operationNotSupported = 0x2005;
inline constexpr uint16_t invalidStorageId = 0x2008;
inline constexpr uint16_t invalidObjectHandle = 0x2009;
inline constexpr uint16_t devicePropNotSupported = 0x200A;
inline constexpr uint16_t storeFull = 0x200C;
inline constexpr uint16_t deviceBusy = 0x2019;
inline constexpr uint16_t invalidParentObject = 0x201A;
inline constexpr uint16_t invalidParameter = 0x201D;
inline constexpr uint16_t sessionAlreadyOpen = 0x201E;
// The vendor's "not ready" answer to a viewfinder request.
inline constexpr uint16_t canonNotReady = 0xA102;
}  // namespace Response

// Object formats.
namespace Format {
inline constexpr uint16_t association = 0x3001;
inline constexpr uint16_t exifJpeg = 0x3801;
inline constexpr uint16_t quickTime = 0x300D;
inline constexpr uint16_t mp4 = 0xB982;
}  // namespace Format

// Data type codes of device properties.
namespace DataType {
inline constexpr uint16_t uint8 = 0x0002;
inline constexpr uint16_t uint16 = 0x0004;
inline constexpr uint16_t uint32 = 0x0006;
inline constexpr uint16_t string = 0xFFFF;
}  // namespace DataType

// Appends PTP values to a byte buffer.
class Writer {
public:
    Writer& u8(uint8_t value);
    Writer& u16(uint16_t value);
    Writer& u32(uint32_t value);
    Writer& u64(uint64_t value);
    // A PTP string; texts longer than 254 code units are cut.
    Writer& string(const QString& text);
    Writer& u16Array(const QList<uint16_t>& values);
    Writer& u32Array(const QList<uint32_t>& values);
    Writer& bytes(const QByteArray& data);
    // A NUL-terminated 8-bit text (vendor event records), padded with zeros
    // to `width` bytes when `width` is larger.
    Writer& cString(const QByteArray& text, int width = 0);

    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }
    // Overwrites 4 bytes at `offset` (length fields written afterwards).
    void patchU32(qsizetype offset, uint32_t value);

private:
    QByteArray m_data;
};

// Reads PTP values from a byte buffer; reading past the end sets `failed`
// and yields zeros.
class Reader {
public:
    explicit Reader(QByteArray data) : m_data(std::move(data)) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    // The UTF-16 text of a fixed number of bytes ending in two zero bytes
    // (the host name of an Init Command Request).
    QString utf16z();
    QByteArray rest();

    bool failed() const { return m_failed; }
    qsizetype remaining() const { return m_data.size() - m_at; }

private:
    bool take(qsizetype count);
    QByteArray m_data;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// One PTP/IP packet.
struct Packet {
    PacketType type = PacketType::InitFail;
    QByteArray payload;

    QByteArray encoded() const;
};

// Splits a byte stream into packets. Feed it what the socket delivers; take
// packets while `next()` gives them. A length below 8 or above
// `maximumPacketLength` is a protocol error: `failed()` turns true and no
// packet comes out after it.
class PacketReader {
public:
    void feed(const QByteArray& bytes);
    std::optional<Packet> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

// An Operation Request or Response, or an Event: a code, the transaction id
// and up to five 32-bit parameters.
struct Container {
    uint16_t code = 0;
    uint32_t transactionId = 0;
    QList<uint32_t> parameters;
};

// Operation Request payload: data-phase flag, code, transaction, parameters.
std::optional<Container> decodeOperationRequest(const QByteArray& payload);
QByteArray encodeOperationResponse(const Container& response);
QByteArray encodeEvent(const Container& event);
// The packets of a camera-to-host data phase: Start Data with the total
// length, then Data packets of `dataChunk` bytes and a closing End Data.
QList<Packet> dataPhasePackets(uint32_t transactionId, const QByteArray& data);

// What an Init Command Request carries.
struct InitCommandRequest {
    QByteArray guid;  // 16 bytes
    QString hostName;
    uint32_t version = 0;
};
std::optional<InitCommandRequest> decodeInitCommandRequest(const QByteArray& payload);
QByteArray encodeInitCommandAck(uint32_t connectionNumber, const QByteArray& guid, const QString& name);

// The datasets of the standard.
struct DeviceInfo {
    uint16_t standardVersion = 100;
    uint32_t vendorExtensionId = 0;
    uint16_t vendorExtensionVersion = 100;
    QString vendorExtensionDesc;
    uint16_t functionalMode = 0;
    QList<uint16_t> operations;
    QList<uint16_t> events;
    QList<uint16_t> deviceProperties;
    QList<uint16_t> captureFormats;
    QList<uint16_t> imageFormats;
    QString manufacturer;
    QString model;
    QString deviceVersion;
    QString serialNumber;

    QByteArray encoded() const;
};

struct StorageInfo {
    uint16_t storageType = 0x0004;     // removable RAM (a memory card)
    uint16_t filesystemType = 0x0002;  // generic hierarchical
    uint16_t accessCapability = 0;     // read and write
    uint64_t maxCapacity = 0;
    uint64_t freeSpaceInBytes = 0;
    uint32_t freeSpaceInImages = 0;
    QString description;
    QString volumeLabel;

    QByteArray encoded() const;
};

struct ObjectInfo {
    uint32_t storageId = 0;
    uint16_t format = 0;
    uint32_t compressedSize = 0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    uint32_t parent = 0;
    uint16_t associationType = 0;  // 1: generic folder
    QString filename;
    QString captureDate;  // "YYYYMMDDThhmmss"

    QByteArray encoded() const;
};

// A device property's description (GetDevicePropDesc) with an enumeration
// form, or none when `values` is empty. Values are widened to 32 bits and
// written at the property's own width.
struct DevicePropDesc {
    uint16_t code = 0;
    uint16_t dataType = DataType::uint16;
    bool settable = true;
    uint32_t factoryDefault = 0;
    uint32_t current = 0;
    QList<uint32_t> values;

    QByteArray encoded() const;
};
// A property value at the width of `dataType`.
QByteArray encodePropertyValue(uint16_t dataType, uint32_t value);

// "0x1a2b" for log lines.
QString hex(uint32_t value);

}  // namespace Ptp
