#pragma once

#include "BoothServiceProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

// The stand-in service's kept documents of one kind (survey answers, …),
// oldest first, read from its database file while it runs. Each comes as the
// stored document with its event's id added as "eventId".
inline QList<QJsonObject> serviceDocuments(const BoothServiceProcess& service, const QString& kind) {
    QList<QJsonObject> out;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(service.dataPath() + QStringLiteral("/booth-service.sqlite"));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(QStringLiteral("SELECT event_id, document FROM content_documents WHERE kind = ? ORDER BY seq"));
            query.addBindValue(kind);
            query.exec();
            while (query.next()) {
                QJsonObject document = QJsonDocument::fromJson(query.value(1).toByteArray()).object();
                document.insert(QStringLiteral("eventId"), query.value(0).toString());
                out.append(document);
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return out;
}

// The stand-in service's push registrations (one per device), each as
// {token, platform, environment, enabled}, read from its database file.
inline QList<QJsonObject> servicePushRegistrations(const BoothServiceProcess& service) {
    QList<QJsonObject> out;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(service.dataPath() + QStringLiteral("/booth-service.sqlite"));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (database.open()) {
            QSqlQuery query(database);
            query.exec(QStringLiteral("SELECT token, platform, environment, enabled FROM push_registrations"
                                      " ORDER BY device_id"));
            while (query.next())
                out.append(QJsonObject{{QStringLiteral("token"), query.value(0).toString()},
                                       {QStringLiteral("platform"), query.value(1).toString()},
                                       {QStringLiteral("environment"), query.value(2).toString()},
                                       {QStringLiteral("enabled"), query.value(3).toInt() != 0}});
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return out;
}
