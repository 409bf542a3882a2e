#pragma once

// Edits of a JSON document at a path of keys and list indexes, for tests that
// break one member of a larger fixture: {"templates", "1", "id"}.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace JsonEdit {

// Sets the value at `path`; QJsonValue::Undefined removes the member.
inline QJsonValue setAt(const QJsonValue& node, const QStringList& path, const QJsonValue& value,
                        qsizetype depth = 0) {
    if (depth == path.size()) return value;
    const QString& step = path.at(depth);
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const qsizetype index = step.toLongLong();
        array[index] = setAt(array.at(index), path, value, depth + 1);
        return array;
    }
    QJsonObject object = node.toObject();
    if (depth + 1 == path.size() && value.isUndefined()) {
        object.remove(step);
        return object;
    }
    object[step] = setAt(object.value(step), path, value, depth + 1);
    return object;
}

inline QJsonObject set(const QJsonObject& document, const QString& dottedPath, const QJsonValue& value) {
    return setAt(document, dottedPath.split(QLatin1Char('.')), value).toObject();
}

inline QJsonObject remove(const QJsonObject& document, const QString& dottedPath) {
    return set(document, dottedPath, QJsonValue(QJsonValue::Undefined));
}

}  // namespace JsonEdit
