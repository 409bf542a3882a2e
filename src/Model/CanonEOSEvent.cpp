/*
 * Turns a camera's GetEvent data block into typed events and builds the block that sets a device
 * property. Parsing walks the records twice with the same walker, first to count and then to
 * decode, so both passes stop at the same place. Size checks come before any field is read, and
 * the decoding helpers rely on them.
 */
#include "CanonEOSEvent.h"

#include "Core/DebugLog.h"
#include "Model/PTPOperationCode.h"


namespace {

// How many value bytes a property-changed record of `size` bytes gives.
qsizetype canonEOSValueWidth(quint32 propcode, quint32 size) {
    // The 12 bytes are size, type and property code. Callers pass at least 13, so one or more
    // value bytes remain.
    const qsizetype available = qsizetype(size) - 12;
    switch (propcode) {
    case quint32(CanonEOSDeviceProp::aperture):
    case quint32(CanonEOSDeviceProp::shutterSpeed):
    case quint32(CanonEOSDeviceProp::isoSpeed): return std::min<qsizetype>(2, available);
    case quint32(CanonEOSDeviceProp::whiteBalance): return 1;
    // A 14-byte record gives 2 bytes and a 20-byte one gives 4; the cap keeps the value within 32
    // bits.
    default: return size >= 16 ? 4 : available;
    }
}

// Whether `bytes` are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool canonEOSIsUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const quint8*>(bytes.data());
    const quint8* end = p + bytes.size();
    while (p < end) {
        const quint8 b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        quint32 cp = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so they are refused
        // here and need no check below. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        if (b >= 0xC2 && b <= 0xDF) extra = 1, cp = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF) extra = 2, cp = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4) extra = 3, cp = b & 0x07;
        else return false;
        // The lead byte and its `extra` followers must all fit, or the loop below would read past
        // the end.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Needs the finished code point: E0 80 80 has valid byte patterns but decodes to 0, which
        // is below 0x800 and so overlong.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

// A name that starts with a zero byte becomes an empty string, not "capture.jpg", because empty
// input counts as valid UTF-8.
QString canonEOSFilename(QByteArrayView nameBytes) {
    const qsizetype zero = nameBytes.indexOf('\0');
    if (zero >= 0) nameBytes = nameBytes.first(zero);
    if (!canonEOSIsUtf8(nameBytes)) return QStringLiteral("capture.jpg");
    return QString::fromUtf8(nameBytes);
}

}  // namespace

QByteArray canonEOSPropValuePayload(quint32 propcode, quint32 value) {
    QByteArray out(12, '\0');
    const quint32 fields[3] = {12, propcode, value};
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 4; ++b) out[f * 4 + b] = char((fields[f] >> (8 * b)) & 0xFF);
    return out;
}

namespace {

// Whether the record of this size and type yields an event.
bool canonEOSRecordIsRead(quint32 size, quint32 type) {
    // The minimums leave at least one byte of value after offset 12, or of name after offset 40.
    return (type == CanonEOSRecordType::propertyValueChanged && size >= 13) ||
           (type == CanonEOSRecordType::objectAddedEx && size >= 41);
}

// Walks the records as the parser does and calls `visit(offset, size, type)`
// for each one read.
template <typename Visit>
void walkCanonEOSRecords(QByteArrayView data, Visit visit) {
    qsizetype offset = 0;
    while (data.size() - offset >= 8) {
        const quint32 size = ptpU32At(data, offset);
        const quint32 type = ptpU32At(data, offset + 4);
        // A size of 0 would never advance the offset, and an oversized one would let the visitor
        // read beyond the data.
        if (size < 8 || qsizetype(size) > data.size() - offset) break;
        // Only type 0 ends the walk; an 8-byte record of another type is visited and stepped over.
        if (size == 8 && type == 0) break;
        visit(offset, size, type);
        offset += qsizetype(size);
    }
}

}  // namespace

QList<CanonEOSEvent> parseCanonEOSEvents(QByteArrayView data) {
    // A first walk counts the events, so the list is made once at its size
    // (growing a list of variants copies every element each time).
    qsizetype count = 0;
    walkCanonEOSRecords(data, [&count](qsizetype, quint32 size, quint32 type) {
        if (canonEOSRecordIsRead(size, type)) ++count;
    });
    QList<CanonEOSEvent> events;
    events.reserve(count);
    walkCanonEOSRecords(data, [&data, &events](qsizetype offset, quint32 size, quint32 type) {
        if (type == CanonEOSRecordType::propertyValueChanged && size >= 13) {
            const quint32 propcode = ptpU32At(data, offset + 8);
            const qsizetype width = canonEOSValueWidth(propcode, size);
            quint32 value = 0;
            // Assembles the value little-endian: bytes 75 00 give 0x75. The cast through quint8
            // stops bytes from 0x80 up being sign-extended.
            for (qsizetype b = 0; b < width; ++b) value |= quint32(quint8(data[offset + 12 + b])) << (8 * b);
            events.append(CanonEOSPropertyChangedEvent{propcode, value});
        } else if (type == CanonEOSRecordType::objectAddedEx && size >= 41) {
            const quint32 handle = ptpU32At(data, offset + 8);
            const QString filename = canonEOSFilename(data.sliced(offset + 40, qsizetype(size) - 40));
            // Logging does not drop the record; the event with handle 0 is still appended.
            if (handle == 0)
                DebugLog::log(QStringLiteral("DEBUG: PTP ObjectAddedEx handle=0, entryLength=%1, filename=%2, raw bytes: %3")
                                  .arg(size)
                                  .arg(filename, ptpHexDump(data.sliced(offset, size))));
            events.append(CanonEOSObjectAddedEvent{handle, filename});
        }
    });
    return events;
}
