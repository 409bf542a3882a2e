#include "ContentStore.h"

#include "EventDocument.h"
#include "Router.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QSqlQuery& query) {
    throw std::runtime_error("content database: " + query.lastError().text().toStdString());
}

QSqlQuery prepare(const QString& connection, const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(connection));
    if (!query.prepare(sql)) fail(query);
    return query;
}

void run(QSqlQuery& query) {
    if (!query.exec()) fail(query);
}

QVariant nullable(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

QString digest(const QString& code) {
    return QString::fromLatin1(QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

ContentStore& ContentStore::of(const ServiceContext& context) {
    static std::unique_ptr<ContentStore> store;
    if (!store) store = std::make_unique<ContentStore>(QDir(context.dataDirectory).filePath(QStringLiteral("booth-service.sqlite")));
    return *store;
}

ContentStore::ContentStore(const QString& databasePath) : m_connection(QStringLiteral("booth-content")) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(databasePath);
    if (!database.open()) throw std::runtime_error("cannot open the content database");
    const char* statements[] = {
        "PRAGMA foreign_keys = ON",
        "PRAGMA busy_timeout = 5000",
        "CREATE TABLE IF NOT EXISTS content_documents ("
        " seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, id TEXT NOT NULL,"
        " account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE, event_id TEXT,"
        " document TEXT NOT NULL, UNIQUE(kind, account_id, id))",
        "CREATE TABLE IF NOT EXISTS station_codes ("
        " event_id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " digest TEXT NOT NULL UNIQUE, code TEXT NOT NULL)",
    };
    for (const char* sql : statements) {
        QSqlQuery query(database);
        if (!query.exec(QString::fromLatin1(sql))) fail(query);
    }
}

ContentStore::~ContentStore() {
    {
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        if (database.isOpen()) database.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QList<QJsonObject> ContentStore::documents(const QString& kind, const QString& accountId, const QString& eventId) const {
    QSqlQuery query = prepare(m_connection,
                              QStringLiteral("SELECT document FROM content_documents WHERE kind = ?"
                                             " AND account_id IS ? AND (? IS NULL OR event_id = ?) ORDER BY seq"));
    query.addBindValue(kind);
    query.addBindValue(nullable(accountId));
    query.addBindValue(nullable(eventId));
    query.addBindValue(nullable(eventId));
    run(query);
    QList<QJsonObject> out;
    while (query.next()) out.append(QJsonDocument::fromJson(query.value(0).toByteArray()).object());
    return out;
}

std::optional<QJsonObject> ContentStore::document(const QString& kind, const QString& accountId, const QString& id) const {
    QSqlQuery query = prepare(m_connection, QStringLiteral("SELECT document FROM content_documents WHERE kind = ?"
                                                           " AND account_id IS ? AND id = ?"));
    query.addBindValue(kind);
    query.addBindValue(nullable(accountId));
    query.addBindValue(id);
    run(query);
    if (!query.next()) return std::nullopt;
    return QJsonDocument::fromJson(query.value(0).toByteArray()).object();
}

void ContentStore::put(const QString& kind, const QString& accountId, const QJsonObject& document,
                       const QString& eventId) {
    const QString id = document.value(QStringLiteral("id")).toString();
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    QSqlQuery update = prepare(m_connection, QStringLiteral("UPDATE content_documents SET document = ?"
                                                            " WHERE kind = ? AND account_id IS ? AND id = ?"));
    update.addBindValue(text);
    update.addBindValue(kind);
    update.addBindValue(nullable(accountId));
    update.addBindValue(id);
    run(update);
    if (update.numRowsAffected() > 0) return;
    QSqlQuery insert = prepare(m_connection, QStringLiteral("INSERT INTO content_documents (kind, id, account_id,"
                                                            " event_id, document) VALUES (?, ?, ?, ?, ?)"));
    insert.addBindValue(kind);
    insert.addBindValue(id);
    insert.addBindValue(nullable(accountId));
    insert.addBindValue(nullable(eventId));
    insert.addBindValue(text);
    run(insert);
}

bool ContentStore::remove(const QString& kind, const QString& accountId, const QString& id) {
    QSqlQuery query = prepare(m_connection, QStringLiteral("DELETE FROM content_documents WHERE kind = ?"
                                                           " AND account_id IS ? AND id = ?"));
    query.addBindValue(kind);
    query.addBindValue(nullable(accountId));
    query.addBindValue(id);
    run(query);
    return query.numRowsAffected() > 0;
}

bool ContentStore::removeFromEvent(const QString& kind, const QString& accountId, const QString& eventId,
                                   const QString& id) {
    QSqlQuery query = prepare(m_connection, QStringLiteral("DELETE FROM content_documents WHERE kind = ?"
                                                           " AND account_id IS ? AND event_id = ? AND id = ?"));
    query.addBindValue(kind);
    query.addBindValue(nullable(accountId));
    query.addBindValue(eventId);
    query.addBindValue(id);
    run(query);
    return query.numRowsAffected() > 0;
}

int ContentStore::count(const QString& kind, const QString& accountId) const {
    QSqlQuery query = prepare(m_connection, QStringLiteral("SELECT COUNT(*) FROM content_documents WHERE kind = ?"
                                                           " AND account_id IS ?"));
    query.addBindValue(kind);
    query.addBindValue(nullable(accountId));
    run(query);
    return query.next() ? query.value(0).toInt() : 0;
}

void ContentStore::setStationCode(const QString& accountId, const QString& eventId, const QString& code) {
    removeStationCode(accountId, eventId);
    QSqlQuery query = prepare(m_connection, QStringLiteral("INSERT INTO station_codes (event_id, account_id, digest,"
                                                           " code) VALUES (?, ?, ?, ?)"));
    query.addBindValue(eventId);
    query.addBindValue(accountId);
    query.addBindValue(digest(code));
    query.addBindValue(code);
    run(query);
}

std::optional<ContentStore::StationCode> ContentStore::stationCodeForEvent(const QString& accountId,
                                                                         const QString& eventId) const {
    QSqlQuery query = prepare(m_connection, QStringLiteral("SELECT account_id, event_id, code FROM station_codes"
                                                           " WHERE account_id = ? AND event_id = ?"));
    query.addBindValue(accountId);
    query.addBindValue(eventId);
    run(query);
    if (!query.next()) return std::nullopt;
    return StationCode{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

std::optional<ContentStore::StationCode> ContentStore::stationCode(const QString& code) const {
    QSqlQuery query = prepare(m_connection, QStringLiteral("SELECT account_id, event_id, code FROM station_codes"
                                                           " WHERE digest = ?"));
    query.addBindValue(digest(code));
    run(query);
    if (!query.next()) return std::nullopt;
    return StationCode{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

void ContentStore::removeStationCode(const QString& accountId, const QString& eventId) {
    QSqlQuery query = prepare(m_connection, QStringLiteral("DELETE FROM station_codes WHERE account_id = ? AND event_id = ?"));
    query.addBindValue(accountId);
    query.addBindValue(eventId);
    run(query);
}

bool ContentStore::deleteEvent(const QString& accountId, const QString& eventId) {
    QSqlQuery query = prepare(m_connection, QStringLiteral("DELETE FROM events WHERE account_id = ? AND id = ?"));
    query.addBindValue(accountId);
    query.addBindValue(eventId);
    run(query);
    const bool removed = query.numRowsAffected() > 0;
    if (removed) {
        removeStationCode(accountId, eventId);
        QSqlQuery documents = prepare(m_connection, QStringLiteral("DELETE FROM content_documents WHERE account_id = ?"
                                                                   " AND event_id = ?"));
        documents.addBindValue(accountId);
        documents.addBindValue(eventId);
        run(documents);
    }
    return removed;
}

void ContentStore::replacePrefix(const QString& from, const QString& to) {
    QSqlQuery query = prepare(m_connection, QStringLiteral("SELECT seq, document FROM content_documents"));
    run(query);
    QList<QPair<qint64, QByteArray>> changed;
    while (query.next()) {
        const QJsonObject document = QJsonDocument::fromJson(query.value(1).toByteArray()).object();
        const QJsonObject moved = EventDocument::withPrefixReplaced(document, from, to).toObject();
        if (moved != document) changed.append({query.value(0).toLongLong(), QJsonDocument(moved).toJson(QJsonDocument::Compact)});
    }
    for (const auto& [seq, text] : changed) {
        QSqlQuery update = prepare(m_connection, QStringLiteral("UPDATE content_documents SET document = ? WHERE seq = ?"));
        update.addBindValue(text);
        update.addBindValue(seq);
        run(update);
    }
}
