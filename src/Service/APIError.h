#pragma once

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>
#include <string>

// The service's error body, {"error": text, "code": text?}. `decode` gives no
// value when the bytes are not such a body (no "error" text, not JSON).
struct ErrorResponse {
    QString error;
    std::optional<QString> code;

    static std::optional<ErrorResponse> decode(const QByteArray& bytes);
};

// The failure of a service call. Screens show `errorDescription()`; code
// branches on `kind()` and on `code()` of a server failure. A network
// failure reads "Couldn't reach the server. …", except a TLS handshake that
// refused the service's certificate: "The server's certificate isn't
// trusted on this computer.".
class APIError : public std::exception {
public:
    enum class Kind { server, network, decoding, unauthorized };

    // What went wrong below HTTP, for `network` failures.
    struct Transport {
        QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
        QString description;
        // The calling work was cancelled (not a time-out, not the network).
        bool cancelled = false;
    };

    // `status`: the HTTP status of the refusal, when an HTTP answer carried it.
    static APIError server(const QString& message, const std::optional<QString>& code = std::nullopt,
                           std::optional<int> status = std::nullopt);
    static APIError network(const Transport& transport);
    static APIError decoding(const QString& underlying);
    static APIError unauthorized();

    Kind kind() const { return m_kind; }
    // The server's message (server), or the underlying error's text.
    const QString& message() const { return m_message; }
    const std::optional<QString>& code() const { return m_code; }
    // The HTTP status of a server failure that came as an HTTP answer.
    std::optional<int> status() const { return m_status; }
    const Transport& transport() const { return m_transport; }
    bool isCancellation() const { return m_kind == Kind::network && m_transport.cancelled; }

    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    APIError(Kind kind, QString message, std::optional<QString> code, Transport transport);

    Kind m_kind;
    QString m_message;
    std::optional<QString> m_code;
    std::optional<int> m_status;
    Transport m_transport;
    std::string m_what;
};
