#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <concepts>

// A request body whose record type the sender does not know: it encodes
// exactly as the wrapped value does (an object, an array, or a record's
// `toJson()`).
class AnyEncodable {
public:
    AnyEncodable(const QJsonObject& object) : m_document(object) {}
    AnyEncodable(const QJsonArray& array) : m_document(array) {}
    template <typename T>
        requires requires(const T& t) { { t.toJson() } -> std::convertible_to<QJsonObject>; }
    AnyEncodable(const T& record) : m_document(QJsonObject(record.toJson())) {}

    QByteArray encoded() const { return m_document.toJson(QJsonDocument::Compact); }
    const QJsonDocument& document() const { return m_document; }

private:
    QJsonDocument m_document;
};
