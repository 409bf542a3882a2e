#pragma once

#include <QJsonObject>

// The service's plain acknowledgement, {"ok": Boolean}. The key must be there
// as a Boolean; its value is never looked at: a decodable answer with a
// success status is success.
struct OkResponse {
    bool ok = false;
    // Throws DecodingError when `ok` is missing or not a Boolean.
    static OkResponse fromJson(const QJsonObject& object);
};
