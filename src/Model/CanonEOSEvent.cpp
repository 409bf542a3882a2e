#include "CanonEOSEvent.h"

#include "Core/DebugLog.h"
#include "Model/PTPOperationCode.h"

#include <QStringDecoder>

namespace {

// How many value bytes a property-changed record of `size` bytes gives.
qsizetype canonEOSValueWidth(quint32 propcode, quint32 size) {
    const qsizetype available = qsizetype(size) - 12;
    switch (propcode) {
    case quint32(CanonEOSDeviceProp::aperture):
    case quint32(CanonEOSDeviceProp::shutterSpeed):
    case quint32(CanonEOSDeviceProp::isoSpeed): return std::min<qsizetype>(2, available);
    case quint32(CanonEOSDeviceProp::whiteBalance): return 1;
    default: return size >= 16 ? 4 : available;
    }
}

QString canonEOSFilename(QByteArrayView nameBytes) {
    const qsizetype zero = nameBytes.indexOf('\0');
    if (zero >= 0) nameBytes = nameBytes.first(zero);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(nameBytes);
    if (decoder.hasError()) return QStringLiteral("capture.jpg");
    return name;
}

}  // namespace

QByteArray canonEOSPropValuePayload(quint32 propcode, quint32 value) {
    QByteArray out(12, '\0');
    const quint32 fields[3] = {12, propcode, value};
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 4; ++b) out[f * 4 + b] = char((fields[f] >> (8 * b)) & 0xFF);
    return out;
}

QList<CanonEOSEvent> parseCanonEOSEvents(QByteArrayView data) {
    QList<CanonEOSEvent> events;
    qsizetype offset = 0;
    while (data.size() - offset >= 8) {
        const quint32 size = ptpU32At(data, offset);
        const quint32 type = ptpU32At(data, offset + 4);
        if (size < 8 || qsizetype(size) > data.size() - offset) break;
        if (size == 8 && type == 0) break;
        if (type == CanonEOSRecordType::propertyValueChanged && size >= 13) {
            const quint32 propcode = ptpU32At(data, offset + 8);
            const qsizetype width = canonEOSValueWidth(propcode, size);
            quint32 value = 0;
            for (qsizetype b = 0; b < width; ++b) value |= quint32(quint8(data[offset + 12 + b])) << (8 * b);
            events.append(CanonEOSPropertyChangedEvent{propcode, value});
        } else if (type == CanonEOSRecordType::objectAddedEx && size >= 41) {
            const quint32 handle = ptpU32At(data, offset + 8);
            const QString filename = canonEOSFilename(data.sliced(offset + 40, qsizetype(size) - 40));
            if (handle == 0)
                DebugLog::log(QStringLiteral("DEBUG: PTP ObjectAddedEx handle=0, entryLength=%1, filename=%2, raw bytes: %3")
                                  .arg(size)
                                  .arg(filename, ptpHexDump(data.sliced(offset, size))));
            events.append(CanonEOSObjectAddedEvent{handle, filename});
        }
        offset += qsizetype(size);
    }
    return events;
}
