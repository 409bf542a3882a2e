// Any bytes as the stored list of events (or one record of it): decoding
// either gives records or throws DecodingError, and a decoded record writes
// back to JSON that decodes to an equal record.

#include "Core/Json.h"
#include "Model/BoothEvent.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    QList<BoothEvent> events;
    try {
        if (document.isArray())
            events = BoothEvent::listFromJson(document.array());
        else if (document.isObject())
            events.append(BoothEvent::fromJson(document.object()));
    } catch (const DecodingError&) {
        return 0;
    }
    // A record the device writes must read back as the same record.
    for (const BoothEvent& event : events) {
        try {
            if (!(BoothEvent::fromJson(event.toJson()) == event)) std::abort();
        } catch (const DecodingError&) {
            std::abort();
        }
    }
    return 0;
}
