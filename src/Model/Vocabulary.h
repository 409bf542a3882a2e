#pragma once

// Shared rules of the booth's closed vocabularies (capture modes, sharing
// options, print methods, brand fonts, photo layouts).
//
// Each vocabulary is an enum class with a specialisation of Vocabulary<E>
// listing its cases in declaration order, and a `rawValue(E)` overload. The
// raw value is what stored records write and what the service's lists are
// matched against: matching is exact and case-sensitive.

#include "Core/Json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

template <typename E>
struct Vocabulary;  // static constexpr std::array<E, N> cases;

template <typename E>
QList<E> allCases() {
    return QList<E>(Vocabulary<E>::cases.begin(), Vocabulary<E>::cases.end());
}

// Exact, whole-text match against the raw values; anything else gives no value.
template <typename E>
std::optional<E> fromRaw(QStringView raw) {
    for (E value : Vocabulary<E>::cases) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

namespace VocabularyJson {

// Stored records: a raw value outside the vocabulary fails the record.
template <typename E>
E decode(const QJsonValue& value, const QString& keyPath) {
    if (!value.isString()) throw DecodingError(keyPath, QStringLiteral("expected a text"));
    const std::optional<E> decoded = fromRaw<E>(value.toString());
    if (!decoded) {
        throw DecodingError(keyPath,
                            QStringLiteral("unknown value \"%1\"").arg(value.toString()));
    }
    return *decoded;
}

template <typename E>
E read(const Json::Reader& reader, const QString& key) {
    if (!reader.has(key)) {
        throw DecodingError(key, reader.object().contains(key) ? QStringLiteral("null value")
                                                               : QStringLiteral("missing key"));
    }
    return decode<E>(reader.object().value(key), key);
}

// A set is a JSON array of raw values; a value named twice is held once.
template <typename E>
QSet<E> readSet(const Json::Reader& reader, const QString& key) {
    const QJsonArray array = reader.jsonArray(key);
    QSet<E> out;
    for (qsizetype i = 0; i < array.size(); ++i)
        out.insert(decode<E>(array.at(i), QStringLiteral("%1[%2]").arg(key).arg(i)));
    return out;
}

// Written in declaration order so equal sets give equal text; readers must
// not rely on any order.
template <typename E>
QJsonArray writeSet(const QSet<E>& values) {
    QJsonArray array;
    for (E value : Vocabulary<E>::cases) {
        if (values.contains(value)) array.append(rawValue(value));
    }
    return array;
}

}  // namespace VocabularyJson

// The service's lists of names: names that match a raw value are kept, every
// other name is left out.
template <typename E>
QSet<E> setFromServiceNames(const QStringList& names) {
    QSet<E> out;
    for (const QString& name : names) {
        if (std::optional<E> value = fromRaw<E>(name)) out.insert(*value);
    }
    return out;
}
