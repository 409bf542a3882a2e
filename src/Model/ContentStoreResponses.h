#pragma once

// Small records every content-store call shares: the empty body, the
// deletion answer and the error body of a refused raw upload.

#include <QJsonObject>
#include <QString>

// A request body with no members: written as {}.
struct EmptyEncodable {
    QJsonObject toJson() const { return {}; }
};

// The error body of a refused raw upload: "error" is required.
struct ErrorPayload {
    QString error;

    static ErrorPayload fromJson(const QJsonObject& object);
};

// The answer of a deletion: "ok" is a required Boolean, its value is never
// looked at.
struct OKFlag {
    bool ok = false;

    static OKFlag fromJson(const QJsonObject& object);
};
