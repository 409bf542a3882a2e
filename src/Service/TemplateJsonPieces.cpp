/*
 * Encodes and decodes templates with the large parts, the element list and the layouts, spread
 * over worker threads. Both directions split the template into a light rest and a list of heavy
 * pieces, let blockingMap run one piece per index, and join the results on the calling thread.
 * Each worker writes its own slot of a vector sized beforehand, so no lock is needed. The map
 * returns once the pieces are done, which lets them refer to the caller's template or object
 * without a copy.
 */
#include "TemplateJsonPieces.h"

#include "Core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// One JSON value written compactly (a scalar through a one-element list,
// whose brackets are then cut off).
QByteArray compactValue(const QJsonValue& value) {
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an object or an array at its top, hence the list. The string hi
    // becomes ["hi"], 6 bytes, and mid(1, 4) leaves "hi" with its quotes and any escapes.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

QJsonObject templateUpdateBody(const RemoteTemplate& templ) {
    QJsonObject body = templ.toJson();
    for (const char* key : {"backgroundImageUrl", "aiPortraitLayout", "aiLandscapeLayout", "gifPortraitLayout",
                            "gifLandscapeLayout", "boomerangPortraitLayout", "boomerangLandscapeLayout",
                            "videoPortraitLayout", "videoLandscapeLayout"}) {
        const QString name = QString::fromLatin1(key);
        // An explicit null stands in for a key that toJson left out. For a layout encoded by a
        // worker it also holds the place where encodedTemplateUpdateBody writes the finished
        // bytes.
        if (!body.contains(name)) body.insert(name, QJsonValue::Null);
    }
    return body;
}

QByteArray encodedTemplateUpdateBody(const RemoteTemplate& templ) {
    // The light members on this thread; the canvas and the layouts that are
    // there, each on its own worker, then written in the body's key order.
    RemoteTemplate light = templ;
    // Only the copy is emptied, so the elements are not converted a second time when the light
    // body is built.
    light.elements.clear();
    std::vector<std::pair<QString, std::function<QByteArray()>>> heavy;
    heavy.emplace_back(QStringLiteral("elements"), [&templ] {
        QJsonArray array;
        for (const RemoteTemplateElement& element : templ.elements) array.append(element.toJson());
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    });
    for (const auto& [key, member] : remoteTemplateLayoutKeys) {
        // An absent layout gets no worker and keeps what templateUpdateBody gives it, which is
        // null for the keys listed there.
        if (!(templ.*member)) continue;
        (light.*member).reset();
        heavy.emplace_back(QString::fromLatin1(key), [&templ, member = member] {
            return QJsonDocument((templ.*member)->toJson()).toJson(QJsonDocument::Compact);
        });
    }
    std::vector<QByteArray> heavyBytes(heavy.size());
    std::vector<size_t> indexes(heavy.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
    QtConcurrent::blockingMap(indexes, [&](size_t i) { heavyBytes[i] = heavy[i].second(); });

    const QJsonObject body = templateUpdateBody(light);
    QByteArray out;
    // Room for the pieces plus 1024 bytes for the rest: pieces of 3000 and 500 bytes reserve 4524.
    // A larger body still fits, as the array grows.
    out.reserve(std::accumulate(heavyBytes.cbegin(), heavyBytes.cend(), qsizetype(1024),
                                [](qsizetype sum, const QByteArray& bytes) { return sum + bytes.size(); }));
    out.append('{');
    // The keys come from the light body, so a heavy piece is written only if its key is there too.
    // A new layout key must therefore appear in that body even while its member is reset.
    for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        // A size of 1 means that just the opening brace is there, so the first member gets no
        // comma.
        if (out.size() > 1) out.append(',');
        out.append(compactValue(it.key())).append(':');
        const auto at = std::find_if(heavy.cbegin(), heavy.cend(),
                                     [&it](const auto& piece) { return piece.first == it.key(); });
        if (at != heavy.cend()) out.append(heavyBytes[size_t(at - heavy.cbegin())]);
        else out.append(compactValue(it.value()));
    }
    out.append('}');
    return out;
}

RemoteTemplate decodedTemplate(const QJsonObject& object) {
    std::vector<std::function<void(RemoteTemplate&)>> heavy;
    // Keys are removed from this copy only; the workers and the fallback below still need the
    // whole object.
    QJsonObject light = object;
    const auto elements = object.constFind(QStringLiteral("elements"));
    if (elements != object.constEnd()) {
        light.remove(QStringLiteral("elements"));
        heavy.emplace_back([&object](RemoteTemplate& into) {
            if (auto list = Json::Reader(object).optList<RemoteTemplateElement>(QStringLiteral("elements")))
                into.elements = std::move(*list);
        });
    }
    for (const auto& [key, member] : remoteTemplateLayoutKeys) {
        const QString name = QString::fromLatin1(key);
        if (!object.contains(name)) continue;
        light.remove(name);
        heavy.emplace_back([&object, name, member = member](RemoteTemplate& into) {
            into.*member = Json::Reader(object).optRecord<RemoteAiTemplateLayout>(name);
        });
    }
    // Each piece is decoded into a template of its own, from which just the one member is taken
    // later.
    std::vector<RemoteTemplate> pieces(heavy.size());
    // These are char and not bool because std::vector<bool> packs several flags into one byte,
    // which workers could not set at the same time without a data race.
    std::vector<char> failed(heavy.size(), 0);
    std::vector<size_t> indexes(heavy.size());
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
    QtConcurrent::blockingMap(indexes, [&](size_t i) {
        try {
            heavy[i](pieces[i]);
        } catch (const DecodingError&) {
            failed[i] = 1;
        }
    });
    // After a failure the whole object is decoded again on this thread, so the caller gets the
    // error of plain decoding, whichever worker failed first.
    if (std::find(failed.cbegin(), failed.cend(), 1) != failed.cend()) return RemoteTemplate::fromJson(object);
    RemoteTemplate templ;
    try {
        templ = RemoteTemplate::fromJson(light);
    } catch (const DecodingError&) {
        return RemoteTemplate::fromJson(object);
    }
    // Pieces are taken in the order they were queued and under the same presence tests: with
    // elements and two layouts present, i runs through 0, 1 and 2. A change to the queueing above
    // has to be repeated here, or members receive the wrong piece.
    size_t i = 0;
    if (elements != object.constEnd()) templ.elements = std::move(pieces[i++].elements);
    for (const auto& [key, member] : remoteTemplateLayoutKeys) {
        if (!object.contains(QString::fromLatin1(key))) continue;
        templ.*member = std::move(pieces[i++].*member);
    }
    return templ;
}
