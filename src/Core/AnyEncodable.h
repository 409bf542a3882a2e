#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <concepts>
#include <optional>

// A request body whose record type the sender does not know: it encodes
// exactly as the wrapped value does (an object, an array, or a record's
// `toJson()`; a record that writes its own text, `toJsonBytes()`, is
// encoded by that).
class AnyEncodable {
public:
    AnyEncodable(const QJsonObject& object) : m_document(object) {}
    AnyEncodable(const QJsonArray& array) : m_document(array) {}
    template <typename T>
        requires requires(const T& t) { { t.toJson() } -> std::convertible_to<QJsonObject>; }
    AnyEncodable(const T& record) {
        if constexpr (requires { { record.toJsonBytes() } -> std::convertible_to<QByteArray>; })
            m_encoded = record.toJsonBytes();
        else
            m_document = QJsonDocument(QJsonObject(record.toJson()));
    }

    // A body already encoded as JSON text (encoded off the GUI thread).
    static AnyEncodable encodedJson(QByteArray bytes) {
        AnyEncodable body{QJsonObject()};
        body.m_encoded = std::move(bytes);
        return body;
    }

    QByteArray encoded() const { return m_encoded ? *m_encoded : m_document.toJson(QJsonDocument::Compact); }
    // The body as a document; for an encoded body it is parsed here.
    QJsonDocument document() const { return m_encoded ? QJsonDocument::fromJson(*m_encoded) : m_document; }

private:
    QJsonDocument m_document;
    std::optional<QByteArray> m_encoded;
};
