#include "PTPOperationCode.h"

#include <limits>

namespace {

void appendPtpU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendPtpU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) out.append(char((value >> shift) & 0xFF));
}

QByteArray ptpContainer(PTPContainerType type, quint16 code, quint32 transactionID, qsizetype payloadSize) {
    const qint64 length = qint64(ptpContainerHeaderSize) + payloadSize;
    if (length > qint64(std::numeric_limits<quint32>::max())) qFatal("PTP container longer than 4 GiB");
    QByteArray out;
    out.reserve(qsizetype(length));
    appendPtpU32(out, quint32(length));
    appendPtpU16(out, quint16(type));
    appendPtpU16(out, code);
    appendPtpU32(out, transactionID);
    return out;
}

}  // namespace

QByteArray ptpCommandBuffer(quint16 opcode, quint32 transactionID, const QList<quint32>& parameters) {
    if (parameters.size() > (qsizetype(std::numeric_limits<quint32>::max()) - ptpContainerHeaderSize) / 4)
        qFatal("PTP command with too many parameters");
    QByteArray out = ptpContainer(PTPContainerType::command, opcode, transactionID, 4 * parameters.size());
    for (quint32 parameter : parameters) appendPtpU32(out, parameter);
    return out;
}

QByteArray ptpContainerBytes(PTPContainerType type, quint16 code, quint32 transactionID, QByteArrayView payload) {
    QByteArray out = ptpContainer(type, code, transactionID, payload.size());
    out.append(payload.data(), payload.size());
    return out;
}

std::optional<PTPContainerHeader> readPTPContainerHeader(QByteArrayView bytes) {
    if (bytes.size() < ptpContainerHeaderSize) return std::nullopt;
    return PTPContainerHeader{ptpU32At(bytes, 0), ptpU16At(bytes, 4), ptpU16At(bytes, 6), ptpU32At(bytes, 8)};
}

QList<quint32> ptpContainerParameters(QByteArrayView container) {
    QList<quint32> parameters;
    const std::optional<PTPContainerHeader> header = readPTPContainerHeader(container);
    if (!header) return parameters;
    const qsizetype end = std::min<qsizetype>(container.size(), qsizetype(header->length));
    for (qsizetype at = ptpContainerHeaderSize; at + 4 <= end; at += 4) parameters.append(ptpU32At(container, at));
    return parameters;
}

QList<quint32> parseUInt32Array(QByteArrayView data) {
    QList<quint32> values;
    if (data.size() < 4) return values;
    const quint64 count = ptpU32At(data, 0);
    if (count == 0 || quint64(data.size()) < 4 + 4 * count) return values;
    values.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) values.append(ptpU32At(data, qsizetype(4 + 4 * i)));
    return values;
}

QString ptpHexDump(QByteArrayView bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) out.append(QLatin1Char(' '));
        const quint8 b = quint8(bytes[i]);
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0xF]));
    }
    return out;
}
