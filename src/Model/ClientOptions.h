#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One client of the account: {id, name, email}, all three required texts;
// other members are ignored.
struct ClientOption {
    QString id;
    QString name;
    QString email;

    static ClientOption fromJson(const QJsonObject& object);  // throws DecodingError
    bool operator==(const ClientOption&) const = default;
};

// The client list of an event: the event's own client (`linked`, absent or
// null for none) and the account's clients in the service's order
// (`clients`, required). Any entry missing a text, or a member of the wrong
// type, makes the whole answer unreadable.
struct ClientOptions {
    std::optional<ClientOption> linked;
    QList<ClientOption> clients;

    static ClientOptions fromJson(const QJsonObject& object);  // throws DecodingError
    // `linked` first, then `clients`, nothing merged.
    QList<ClientOption> all() const;
    bool operator==(const ClientOptions&) const = default;
};
