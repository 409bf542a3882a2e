#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// An event's numbers as the service keeps them. Every key is required when
// decoding; the record is never encoded or stored by the store.
struct EventAnalytics {
    struct Captures {
        qint64 total = 0;
        qint64 photo = 0;
        qint64 video = 0;
        qint64 boomerang = 0;
        qint64 gif = 0;
        static Captures fromJson(const QJsonObject& object);
        bool operator==(const Captures&) const = default;
    };
    struct Digital {
        qint64 total = 0;
        qint64 email = 0;
        qint64 sms = 0;
        qint64 qr = 0;
        qint64 airdrop = 0;
        static Digital fromJson(const QJsonObject& object);
        bool operator==(const Digital&) const = default;
    };

    Captures captures;
    Digital digitalShares;
    qint64 copiesPrinted = 0;
    qint64 webShares = 0;
    qint64 webViews = 0;
    qint64 downloads = 0;

    static EventAnalytics fromJson(const QJsonObject& object);
    bool operator==(const EventAnalytics&) const = default;

    // This device's activity that the service has not seen yet.
    struct LocalActivity {
        qint64 prints = 0;
        QHash<QString, qint64> sharesByMethod;
        qint64 photos = 0;
        qint64 videos = 0;
        qint64 boomerangs = 0;
        qint64 gifs = 0;
    };

    // The numbers with the event's waiting reports (outbox) and waiting
    // captures (upload queue) laid over them; reads both, changes neither.
    EventAnalytics addingOfflineActivity(const QString& eventID) const;
    // The same with the local activity given.
    EventAnalytics adding(const LocalActivity& local) const;
    // What the outbox and the upload queue hold for the event.
    static LocalActivity localActivity(const QString& eventID);
};
