#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <variant>

// The camera vendor's extension of the picture transfer protocol: the
// device properties this back end writes, the 12-byte block that writes one,
// and the records of a GetEvent answer.

enum class CanonEOSDeviceProp : quint32 {
    evfOutputDevice = 0xD1B0,
    evfMode = 0xD1B1,
    evfRecordStatus = 0xD1B8,
    saveTo = 0xD11C,
    aperture = 0xD101,
    shutterSpeed = 0xD102,
    isoSpeed = 0xD103,
    whiteBalance = 0xD109,
};

// The data block of SetDevicePropValueEx: u32 12, u32 property code, u32
// value, little-endian.
QByteArray canonEOSPropValuePayload(quint32 propcode, quint32 value);

// The camera stored a new object.
struct CanonEOSObjectAddedEvent {
    quint32 handle = 0;
    QString filename;
    bool operator==(const CanonEOSObjectAddedEvent&) const = default;
};

// A device property took a new value.
struct CanonEOSPropertyChangedEvent {
    quint32 propcode = 0;
    quint32 rawValue = 0;
    bool operator==(const CanonEOSPropertyChangedEvent&) const = default;
};

using CanonEOSEvent = std::variant<CanonEOSObjectAddedEvent, CanonEOSPropertyChangedEvent>;

// Record types of a GetEvent answer that are read.
namespace CanonEOSRecordType {
inline constexpr quint32 propertyValueChanged = 0xC189;
inline constexpr quint32 objectAddedEx = 0xC181;
}  // namespace CanonEOSRecordType

// The events of a GetEvent data block, in record order. Each record is a u32
// size (header included) and a u32 type. A property-changed record (0xC189,
// at least 13 bytes) holds the property at 8 and its value from 12: two bytes
// at most for aperture, shutter speed and ISO, one for white balance, four (or
// what the record holds) for others. An object-added record (0xC181, at
// least 41 bytes) holds the handle at 8 and the file name from 40 up to the
// first zero; a name that is not UTF-8 reads "capture.jpg", and a handle of 0
// is logged with the record's bytes. Shorter records of those types and
// every other type are skipped by their size.
//
// Never fails: the terminator (size 8, type 0), fewer than 8 bytes left, a
// size below 8 or one running past the end stop the parse, and what was read
// so far is returned. Allocates nothing beyond the events and their names.
QList<CanonEOSEvent> parseCanonEOSEvents(QByteArrayView data);
