/*
 * Reads the client choices from JSON and flattens them into one list.
 */
#include "ClientOptions.h"

#include "Core/Json.h"

ClientOption ClientOption::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    return {reader.string(QStringLiteral("id")), reader.string(QStringLiteral("name")),
            reader.string(QStringLiteral("email"))};
}

ClientOptions ClientOptions::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    return {reader.optRecord<ClientOption>(QStringLiteral("linked")),
            reader.list<ClientOption>(QStringLiteral("clients"))};
}

QList<ClientOption> ClientOptions::all() const {
    QList<ClientOption> options;
    options.reserve(clients.size() + 1);
    // The linked client goes first. Duplicates are not removed, so a client that is also in
    // `clients` appears twice.
    if (linked) options.append(*linked);
    options.append(clients);
    return options;
}
