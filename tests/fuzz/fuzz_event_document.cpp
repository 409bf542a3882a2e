// Any bytes as the body of an event answer: the decoder either gives a
// document or throws DecodingError; what the device builds from a decoded
// document (the stored event, the interface settings body) never fails.

#include "Core/Json.h"
#include "Model/BoothEvent.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/RemoteEvent.h"
#include "Model/RemoteEventsResponse.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) return 0;
    const QJsonObject object = document.object();
    try {
        const RemoteEvent event = RemoteEvent::fromJson(object);
        const BoothEvent stored = BoothEvent::fromRemote(event);
        (void)BoothEvent::fromJson(stored.toJson());
        (void)InterfaceSettingsUpdate(event).toJson();
    } catch (const DecodingError&) {
    }
    try {
        (void)DeviceEventPollResponse::fromJson(object);
    } catch (const DecodingError&) {
    }
    try {
        (void)RemoteEventsResponse::fromJson(object);
    } catch (const DecodingError&) {
    }
    return 0;
}
