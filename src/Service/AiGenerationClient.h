#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

// Why an AI photo could not be made, with the sentence a guest is shown.
class AiGenerationError {
public:
    enum class Kind { server, unauthorized, network };

    // The service's own message, shown as it is.
    static AiGenerationError server(const QString& message) { return {Kind::server, message}; }
    static AiGenerationError unauthorized() { return {Kind::unauthorized, {}}; }
    static AiGenerationError network() { return {Kind::network, {}}; }

    Kind kind() const { return m_kind; }
    // The carried message of a `server` failure (empty for the others).
    const QString& message() const { return m_message; }
    QString errorDescription() const;

    bool operator==(const AiGenerationError&) const = default;

private:
    AiGenerationError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind;
    QString m_message;
};

// The service's error body: a JSON object whose "error" member is a string;
// every other member is ignored. No value for any other body.
struct AiGenerationErrorResponse {
    QString error;

    static std::optional<AiGenerationErrorResponse> decode(const QByteArray& bytes);
};

// The outcome of one generation: the answer's bytes, or the failure.
struct AiGenerationResult {
    std::optional<QByteArray> imageData;
    std::optional<AiGenerationError> error;

    bool succeeded() const { return imageData.has_value(); }
    static AiGenerationResult success(QByteArray bytes) { return {std::move(bytes), std::nullopt}; }
    static AiGenerationResult failure(AiGenerationError error) { return {std::nullopt, std::move(error)}; }
};

// What tests replace: the API base (empty: the configured service) and the
// longest wait without sending or receiving data.
struct AiGenerationOptions {
    QUrl baseURL;
    std::chrono::milliseconds timeout{60000};
};

// The one call that asks the booth web service for an AI version of a
// guest's photo: POST device/events/<event>/ai-prompts/<prompt>/generate
// with the JPEG bytes as the whole body and the device token as bearer, one
// request, one answer. It has no state, uses a network session of its own
// (not the JSON request routine's: no retry, no saved copies, no outbox) and
// trusts the service's certificate authority setting like every other call.
//
// GUI thread; any number of calls may run at once. Never throws: every
// failure comes back as an AiGenerationError, and a 401 changes nothing (the
// stored token stays). Nothing is logged.
namespace AiGenerationClient {

// The path of the call; each id is one percent-encoded path segment. No
// value when an id is empty, "." or "..".
std::optional<QString> path(const QString& eventServerID, const QString& promptID);

QCoro::Task<AiGenerationResult> generate(QString eventServerID, QString promptID, QByteArray photoData,
                                         AiGenerationOptions options = {});

}  // namespace AiGenerationClient
