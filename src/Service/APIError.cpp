/*
 * Turns the service's JSON error bodies and transport failures into the exceptions that service
 * calls throw. The static factories fix the kind and pass their text to one private constructor,
 * which composes the user's sentence at once and keeps it for what(). Callers therefore see the
 * same wording from what() and errorDescription().
 */
#include "APIError.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<ErrorResponse> ErrorResponse::decode(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (!error.isString()) return std::nullopt;
    const QJsonValue code = object.value(QStringLiteral("code"));
    ErrorResponse response{error.toString(), std::nullopt};
    // An absent or null "code" leaves the field empty, but another type rejects the whole body:
    // {"error":"x","code":5} gives no value, and perform() then uses its "Request failed (…)"
    // text.
    if (code.isString()) response.code = code.toString();
    else if (!code.isUndefined() && !code.isNull()) return std::nullopt;
    return response;
}

APIError::APIError(Kind kind, QString message, std::optional<QString> code, Transport transport)
    : m_kind(kind), m_message(std::move(message)), m_code(std::move(code)), m_transport(std::move(transport)) {
    // Must follow the member initialisers, which errorDescription() reads. what() is noexcept and
    // returns a pointer into this string.
    m_what = errorDescription().toStdString();
}

APIError APIError::server(const QString& message, const std::optional<QString>& code, std::optional<int> status) {
    APIError error(Kind::server, message, code, {});
    // Set after construction, which is fine because the composed sentence doesn't use the status.
    error.m_status = status;
    return error;
}

APIError APIError::network(const Transport& transport) {
    return APIError(Kind::network, transport.description, std::nullopt, transport);
}

APIError APIError::decoding(const QString& underlying) {
    return APIError(Kind::decoding, underlying, std::nullopt, {});
}

APIError APIError::unauthorized() { return APIError(Kind::unauthorized, QString(), std::nullopt, {}); }

QString APIError::errorDescription() const {
    switch (m_kind) {
    case Kind::server: return m_message;
    case Kind::network:
        if (m_transport.error == QNetworkReply::SslHandshakeFailedError)
            return QStringLiteral("The server's certificate isn't trusted on this computer.");
        return QStringLiteral("Couldn't reach the server. Check your connection and try again.");
    case Kind::decoding: return QStringLiteral("Something went wrong reading the server's response.");
    case Kind::unauthorized: return QStringLiteral("You've been signed out. Please sign in again.");
    }
    return QString();
}
