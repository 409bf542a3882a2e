#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The picture transfer protocol's operations this back end sends, the
// container it wraps every operation in, and the response codes it judges.
//
// A container is little-endian, with no padding: u32 length (header
// included), u16 type, u16 code, u32 transaction id, then the payload (up to
// five u32 parameters for a command or response, the bytes of a data phase).
enum class PTPOperationCode : quint16 {
    initiateCapture = 0x100E,
    setRemoteMode = 0x9114,
    setEventMode = 0x9115,
    remoteReleaseOn = 0x9128,
    remoteReleaseOff = 0x9129,
    movieSelectSwOn = 0x9133,
    movieSelectSwOff = 0x9134,
    setDevicePropValueEx = 0x9110,
    getViewFinderData = 0x9153,
    keepDeviceOn = 0x911D,
    getEvent = 0x9116,
    getObject = 0x1009,
    getObjectHandles = 0x1007,
    getStorageIDs = 0x1004,
    getObjectInfo = 0x1008,
    getPartialObject = 0x101B,
};

// The response codes the back end compares against.
namespace PTPResponseCode {
inline constexpr quint16 ok = 0x2001;
inline constexpr quint16 generalError = 0x2002;
inline constexpr quint16 operationNotSupported = 0x2005;
inline constexpr quint16 deviceBusy = 0x2019;
inline constexpr quint16 canonNotReady = 0xA102;
}  // namespace PTPResponseCode

// Container types.
enum class PTPContainerType : quint16 { command = 1, data = 2, response = 3, event = 4 };

// Bytes of a container's header.
inline constexpr int ptpContainerHeaderSize = 12;

// The command container of one operation: 12 + 4 × n bytes, type 1, the
// parameters in the caller's order. Checks nothing against the standard's
// limit of five parameters; a list whose length does not fit the 32-bit
// length field stops the program.
QByteArray ptpCommandBuffer(quint16 opcode, quint32 transactionID, const QList<quint32>& parameters);

// A container of any type around `payload`.
QByteArray ptpContainerBytes(PTPContainerType type, quint16 code, quint32 transactionID, QByteArrayView payload);
// A data container around `payload` (the host's data phase on USB).
inline QByteArray ptpDataContainer(quint16 opcode, quint32 transactionID, QByteArrayView payload) {
    return ptpContainerBytes(PTPContainerType::data, opcode, transactionID, payload);
}

// The header of a container, read from the first 12 bytes of `bytes`; none
// when fewer than 12 bytes are given.
struct PTPContainerHeader {
    quint32 length = 0;
    quint16 type = 0;
    quint16 code = 0;
    quint32 transactionID = 0;
};
std::optional<PTPContainerHeader> readPTPContainerHeader(QByteArrayView bytes);

// The parameters of a command or response container (its u32s after the
// header, at most as many as the container's own length holds).
QList<quint32> ptpContainerParameters(QByteArrayView container);

// A UINT32 array of a data phase (GetStorageIDs, GetObjectHandles): u32
// count N, then N u32 elements; bytes after them are ignored. Fewer than 4
// bytes, a count of 0, or fewer than 4 + 4 × N bytes (worked out in 64 bits,
// so a huge count never wraps) give an empty list: a truncated array is
// dropped whole.
QList<quint32> parseUInt32Array(QByteArrayView data);

// "0a ff 00": each byte as two lower-case hexadecimal digits, separated by
// single spaces (the byte dumps of the back end's debug lines).
QString ptpHexDump(QByteArrayView bytes);

// Little-endian reads; the caller checks the bounds.
inline quint16 ptpU16At(QByteArrayView bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}
inline quint32 ptpU32At(QByteArrayView bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) | (quint32(quint8(bytes[at + 1])) << 8) |
           (quint32(quint8(bytes[at + 2])) << 16) | (quint32(quint8(bytes[at + 3])) << 24);
}
