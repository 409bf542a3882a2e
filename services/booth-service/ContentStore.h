#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ServiceContext;

// The service's records beside the events: JSON documents by kind (account
// templates, the template library, packs, fonts, attract screens, sharing
// surveys, captures) and sharing-station codes.
// Its tables live in the service's database file, on a connection of its own;
// rows owned by an account go when the account goes.
class ContentStore {
public:
    // The one store of the running service, opened on first use.
    static ContentStore& of(const ServiceContext& context);

    explicit ContentStore(const QString& databasePath);
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    // Documents of one kind, in insertion order. An empty account id means
    // service-wide documents (the library, packs).
    QList<QJsonObject> documents(const QString& kind, const QString& accountId,
                                 const QString& eventId = {}) const;
    std::optional<QJsonObject> document(const QString& kind, const QString& accountId, const QString& id) const;
    // Inserts or replaces by the document's "id".
    void put(const QString& kind, const QString& accountId, const QJsonObject& document,
             const QString& eventId = {});
    bool remove(const QString& kind, const QString& accountId, const QString& id);
    // Removes the document only when it belongs to that event.
    bool removeFromEvent(const QString& kind, const QString& accountId, const QString& eventId, const QString& id);
    int count(const QString& kind, const QString& accountId) const;

    // Sharing-station codes, one per event.
    struct StationCode {
        QString accountId;
        QString eventId;
        QString code;
    };
    void setStationCode(const QString& accountId, const QString& eventId, const QString& code);
    std::optional<StationCode> stationCodeForEvent(const QString& accountId, const QString& eventId) const;
    std::optional<StationCode> stationCode(const QString& code) const;
    void removeStationCode(const QString& accountId, const QString& eventId);

    // Replaces the prefix `from` by `to` in every text of every document (the
    // service's origin changed between runs).
    void replacePrefix(const QString& from, const QString& to);

    // Removes an event of the account (and what hangs off it here).
    bool deleteEvent(const QString& accountId, const QString& eventId);

private:
    QString m_connection;
};
