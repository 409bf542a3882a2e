#pragma once

// One field of a settings body, read and written by its name as a QVariant:
// the way a form row edits one field of the body it is given, the same for
// every body.
//
// Values as QVariant:
// - text QString, flag bool, whole number qint64, real number double;
// - an optional field without a value is an invalid QVariant (undefined in
//   QML); writing an invalid or null QVariant clears it;
// - a set of texts is a QStringList in sorted order (written from any list);
// - nested records, lists and maps of records are their JSON as a QVariant
//   (QVariantMap / QVariantList) and are written in the same form.
// A write of another kind is refused and changes nothing: a text is never
// read as a number, a fractional number is never read as a whole one, and a
// real number that is NaN or infinite is refused (it could only travel as
// null). Start-screen button positions that are not finite are dropped.
//
// Display-only fields are in the table too (they are read by the tab's
// panel). A body whose every field travels is encoded from the table too
// (toJson, toJsonBytes), so its keys are written once; a body with
// display-only fields keeps its own toJson.

#include "Core/Json.h"
#include "Core/JsonByteWriter.h"
#include "Model/RemoteButtonPosition.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

namespace SettingsFieldValue {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};

template <typename T>
concept Record = requires(const T& t, const QJsonObject& o) {
    { t.toJson() } -> std::convertible_to<QJsonObject>;
    { T::fromJson(o) } -> std::same_as<T>;
};

bool isNumber(const QVariant& value);
std::optional<double> finiteNumber(const QVariant& value);
std::optional<qint64> wholeNumber(const QVariant& value);
std::optional<QStringList> textList(const QVariant& value);
QStringList sortedList(const QSet<QString>& set);
// The number when it is finite; none for NaN or an infinity, which JSON
// cannot hold (Qt would write null), so the key is left out.
std::optional<double> finite(double value);
// Button positions with both coordinates finite (`positions` itself when
// they all are).
QMap<QString, RemoteButtonPosition> finitePositions(const QMap<QString, RemoteButtonPosition>& positions);

template <typename T>
QVariant toVariant(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? toVariant(*value) : QVariant();
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64> ||
                         std::is_same_v<T, double> || std::is_same_v<T, QStringList>) {
        return QVariant::fromValue(value);
    } else if constexpr (std::is_same_v<T, QSet<QString>>) {
        return sortedList(value);
    } else if constexpr (Record<T>) {
        return QJsonValue(value.toJson()).toVariant();
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) map.insert(it.key(), toVariant(it.value()));
        return map;
    } else {
        QVariantList list;
        for (const auto& element : value) list.append(toVariant(element));
        return list;
    }
}

// Writes one field as the bodies send it, to a Json::Writer or a
// Json::ByteWriter: an absent optional and a number that is not finite are
// left out, a set of texts goes as a sorted list, and button positions that
// are not finite are dropped.
template <typename Out, typename Key, typename T>
void send(Out& out, const Key& key, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (value) send(out, key, *value);
    } else if constexpr (std::is_same_v<T, double>) {
        if (std::isfinite(value)) out.set(key, value);
    } else if constexpr (std::is_same_v<T, QSet<QString>>) {
        out.set(key, sortedList(value));
    } else if constexpr (std::is_same_v<T, QMap<QString, RemoteButtonPosition>>) {
        out.set(key, finitePositions(value));
    } else {
        out.set(key, value);
    }
}

// Reads `value` into `out`; false (and `out` untouched) when it is of
// another kind.
template <typename T>
bool fromVariant(const QVariant& value, T& out) {
    if constexpr (IsOptional<T>::value) {
        if (!value.isValid() || value.isNull()) {
            out.reset();
            return true;
        }
        typename IsOptional<T>::Inner inner{};
        if (!fromVariant(value, inner)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<T, QString>) {
        if (value.typeId() != QMetaType::QString) return false;
        out = value.toString();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() != QMetaType::Bool) return false;
        out = value.toBool();
        return true;
    } else if constexpr (std::is_same_v<T, qint64>) {
        const std::optional<qint64> whole = wholeNumber(value);
        if (!whole) return false;
        out = *whole;
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        const std::optional<double> number = finiteNumber(value);
        if (!number) return false;
        out = *number;
        return true;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        const std::optional<QStringList> list = textList(value);
        if (!list) return false;
        out = *list;
        return true;
    } else if constexpr (std::is_same_v<T, QSet<QString>>) {
        const std::optional<QStringList> list = textList(value);
        if (!list) return false;
        out = QSet<QString>(list->begin(), list->end());
        return true;
    } else if constexpr (std::is_same_v<T, QMap<QString, RemoteButtonPosition>>) {
        if (value.typeId() != QMetaType::QVariantMap) return false;
        QMap<QString, RemoteButtonPosition> positions;
        const QVariantMap input = value.toMap();
        for (auto it = input.begin(); it != input.end(); ++it) {
            const QVariantMap point = it.value().toMap();
            if (!isNumber(point.value(QStringLiteral("x"))) || !isNumber(point.value(QStringLiteral("y")))) return false;
            const std::optional<double> x = finiteNumber(point.value(QStringLiteral("x")));
            const std::optional<double> y = finiteNumber(point.value(QStringLiteral("y")));
            if (x && y) positions.insert(it.key(), RemoteButtonPosition{*x, *y});
        }
        out = std::move(positions);
        return true;
    } else if constexpr (Record<T>) {
        const QJsonValue json = QJsonValue::fromVariant(value);
        if (!json.isObject()) return false;
        try {
            out = T::fromJson(json.toObject());
        } catch (const DecodingError&) {
            return false;
        }
        return true;
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        if (value.typeId() != QMetaType::QVariantMap) return false;
        T map;
        const QVariantMap input = value.toMap();
        for (auto it = input.begin(); it != input.end(); ++it) {
            typename T::mapped_type element{};
            if (!fromVariant(it.value(), element)) return false;
            map.insert(it.key(), std::move(element));
        }
        out = std::move(map);
        return true;
    } else {
        if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return false;
        T list;
        for (const QVariant& element : value.toList()) {
            typename T::value_type item{};
            if (!fromVariant(element, item)) return false;
            list.append(std::move(item));
        }
        out = std::move(list);
        return true;
    }
}

}  // namespace SettingsFieldValue

// The named fields of one body type. Built once per type (a function-local
// static of the body's `fields()`); lookups are by exact name.
template <typename Body>
class SettingsBodyFields {
public:
    enum class Write { unknownField, refused, unchanged, changed };

    template <typename T>
    SettingsBodyFields& add(const QString& name, T Body::*member) {
        m_index.insert(name, m_fields.size());
        m_fields.append(Field{
            name,
            Json::PreparedKey(name),
            [member](const Body& body) { return SettingsFieldValue::toVariant(body.*member); },
            [member](Body& body, const QVariant& value) {
                T next = body.*member;
                if (!SettingsFieldValue::fromVariant(value, next)) return Write::refused;
                if (next == body.*member) return Write::unchanged;
                body.*member = std::move(next);
                return Write::changed;
            },
            [member](const Body& body, Json::Writer& out, const QString& key) {
                SettingsFieldValue::send(out, key, body.*member);
            },
            [member](const Body& body, Json::ByteWriter& out, const Json::PreparedKey& key) {
                SettingsFieldValue::send(out, key, body.*member);
            },
        });
        m_names.append(name);
        const auto place = std::lower_bound(m_keyOrder.begin(), m_keyOrder.end(), name,
                                            [this](qsizetype field, const QString& key) { return m_fields[field].name < key; });
        m_keyOrder.insert(place, m_fields.size() - 1);
        return *this;
    }

    const QStringList& names() const { return m_names; }
    bool contains(const QString& name) const { return m_index.contains(name); }

    // The field's value; an invalid QVariant for an unknown name too.
    QVariant read(const Body& body, const QString& name) const {
        const auto found = m_index.constFind(name);
        return found == m_index.cend() ? QVariant() : m_fields[*found].get(body);
    }
    Write write(Body& body, const QString& name, const QVariant& value) const {
        const auto found = m_index.constFind(name);
        return found == m_index.cend() ? Write::unknownField : m_fields[*found].set(body, value);
    }
    // Every field by name.
    QVariantMap values(const Body& body) const {
        QVariantMap map;
        for (const Field& field : m_fields) map.insert(field.name, field.get(body));
        return map;
    }

    // The body as it is sent: every field of the table as `send` writes it,
    // and each key of `nullWhenAbsent` that no field wrote as null.
    QJsonObject toJson(const Body& body, const QSet<QString>& nullWhenAbsent = {}) const {
        QJsonObject object = [&] {
            Json::Writer out;
            // In key order: each member then goes at the object's end.
            for (qsizetype i : m_keyOrder) m_fields[i].toObject(body, out, m_fields[i].name);
            return out.object();
        }();
        for (const QString& key : nullWhenAbsent)
            if (!object.contains(key)) object.insert(key, QJsonValue::Null);
        return object;
    }
    // The same body as compact JSON text: the bytes QJsonDocument writes for
    // toJson(), written without building the object.
    QByteArray toJsonBytes(const Body& body, const QSet<QString>& nullWhenAbsent = {}) const {
        // Null keys outside the table go in their place among the others.
        QStringList others;
        for (const QString& key : nullWhenAbsent)
            if (!m_index.contains(key)) others.append(key);
        std::sort(others.begin(), others.end());
        auto other = others.cbegin();

        Json::ByteWriter out(64 * m_fields.size());
        out.beginObject();
        for (qsizetype i : m_keyOrder) {
            const Field& field = m_fields[i];
            for (; other != others.cend() && *other < field.name; ++other) out.key(*other).null();
            const qsizetype before = out.size();
            field.toBytes(body, out, field.key);
            if (out.size() == before && nullWhenAbsent.contains(field.name)) out.key(field.key).null();
        }
        for (; other != others.cend(); ++other) out.key(*other).null();
        out.endObject();
        return out.take();
    }

private:
    struct Field {
        QString name;
        Json::PreparedKey key;
        std::function<QVariant(const Body&)> get;
        std::function<Write(Body&, const QVariant&)> set;
        std::function<void(const Body&, Json::Writer&, const QString&)> toObject;
        std::function<void(const Body&, Json::ByteWriter&, const Json::PreparedKey&)> toBytes;
    };
    QList<Field> m_fields;  // in the order they were added
    QHash<QString, qsizetype> m_index;
    QList<qsizetype> m_keyOrder;  // indexes into m_fields, by name
    QStringList m_names;
};
