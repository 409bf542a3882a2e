#pragma once

#include "Model/RemoteEvent.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// The answer of the account's event list. `events` is required, and one
// document that fails fails the whole list.
struct RemoteEventsResponse {
    QList<RemoteEvent> events;

    static RemoteEventsResponse fromJson(const QJsonObject& object);
};

// The answer of the running booth's live poll: the full document when it
// changed since the booth's copy. `unchanged` is decoded but drives nothing.
struct DeviceEventPollResponse {
    std::optional<RemoteEvent> event;
    std::optional<bool> unchanged;

    static DeviceEventPollResponse fromJson(const QJsonObject& object);
};
