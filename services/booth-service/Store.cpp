#include "Store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <stdexcept>

namespace {

int connectionCounter = 0;

[[noreturn]] void fail(const QSqlQuery& query) {
    throw std::runtime_error("database: " + query.lastError().text().toStdString());
}

QSqlQuery prepare(const QSqlDatabase& database, const QString& sql) {
    QSqlQuery query(database);
    if (!query.prepare(sql)) fail(query);
    return query;
}

void run(QSqlQuery& query) {
    if (!query.exec()) fail(query);
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

QJsonObject parseDocument(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

QByteArray documentText(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

Store::Account accountFrom(const QSqlQuery& query) {
    Store::Account account;
    account.id = query.value(0).toString();
    account.email = query.value(1).toString();
    account.displayName = query.value(2).toString();
    account.password.salt = query.value(3).toByteArray();
    account.password.hash = query.value(4).toByteArray();
    account.password.iterations = query.value(5).toInt();
    return account;
}

void addColumnIfMissing(const QSqlDatabase& database, const QString& table, const QString& column,
                        const QString& declaration) {
    QSqlQuery info(database);
    if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) fail(info);
    while (info.next())
        if (info.value(1).toString() == column) return;
    QSqlQuery alter(database);
    if (!alter.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, declaration))) fail(alter);
}

// Nine digits in groups of three, from the system's random source.
QString newAccountNumber() {
    const QString digits = QString::number(100000000 + QRandomGenerator::system()->bounded(900000000));
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6);
}

}  // namespace

Store::Store() : m_connection(QStringLiteral("booth-store-%1").arg(++connectionCounter)) {}

Store::~Store() {
    {
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        if (database.isOpen()) database.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void Store::open(const QString& path) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(path);
    if (!database.open())
        throw std::runtime_error("cannot open database " + path.toStdString() + ": " +
                                 database.lastError().text().toStdString());
    const char* statements[] = {
        "PRAGMA foreign_keys = ON",
        "PRAGMA journal_mode = WAL",
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, display_name TEXT NOT NULL,"
        " password_salt BLOB NOT NULL, password_hash BLOB NOT NULL, password_iterations INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS devices ("
        " id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " device_uuid TEXT NOT NULL, name TEXT NOT NULL, model TEXT NOT NULL,"
        " last_seen_at TEXT, live_event_id TEXT, UNIQUE(account_id, device_uuid))",
        "CREATE TABLE IF NOT EXISTS tokens ("
        " digest TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " device_id TEXT NOT NULL REFERENCES devices(id) ON DELETE CASCADE, created_at TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS pairing_codes ("
        " digest TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE)",
        "CREATE TABLE IF NOT EXISTS events ("
        " id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " position INTEGER NOT NULL, document TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS media_files ("
        " id TEXT PRIMARY KEY, file_name TEXT NOT NULL, content_type TEXT NOT NULL,"
        " account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE)",
        "CREATE TABLE IF NOT EXISTS push_registrations ("
        " device_id TEXT PRIMARY KEY REFERENCES devices(id) ON DELETE CASCADE, token TEXT NOT NULL,"
        " platform TEXT NOT NULL, environment TEXT NOT NULL, enabled INTEGER NOT NULL, updated_at TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
    for (const char* sql : statements) {
        QSqlQuery query(database);
        if (!query.exec(QString::fromLatin1(sql))) fail(query);
    }
    // Columns later than the first tables, added to files made before them.
    addColumnIfMissing(database, QStringLiteral("accounts"), QStringLiteral("account_number"), QStringLiteral("TEXT"));
    addColumnIfMissing(database, QStringLiteral("accounts"), QStringLiteral("profile"),
                       QStringLiteral("TEXT NOT NULL DEFAULT '{}'"));
    addColumnIfMissing(database, QStringLiteral("devices"), QStringLiteral("created_at"), QStringLiteral("TEXT"));
}

QString Store::createAccount(const QString& email, const QString& displayName, const QString& password) {
    const Secrets::PasswordHash hash = Secrets::hashPassword(password);
    const QString id = newId();
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT INTO accounts (id, email, display_name, password_salt,"
                                             " password_hash, password_iterations) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(email);
    query.addBindValue(displayName);
    query.addBindValue(hash.salt);
    query.addBindValue(hash.hash);
    query.addBindValue(hash.iterations);
    run(query);
    return id;
}

std::optional<Store::Account> Store::accountByEmail(const QString& email) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT id, email, display_name, password_salt, password_hash,"
                                             " password_iterations FROM accounts WHERE email = ?"));
    query.addBindValue(email);
    run(query);
    if (!query.next()) return std::nullopt;
    return accountFrom(query);
}

std::optional<Store::Account> Store::account(const QString& accountId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT id, email, display_name, password_salt, password_hash,"
                                             " password_iterations FROM accounts WHERE id = ?"));
    query.addBindValue(accountId);
    run(query);
    if (!query.next()) return std::nullopt;
    return accountFrom(query);
}

void Store::setPassword(const QString& accountId, const QString& password) {
    const Secrets::PasswordHash hash = Secrets::hashPassword(password);
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("UPDATE accounts SET password_salt = ?, password_hash = ?,"
                                             " password_iterations = ? WHERE id = ?"));
    query.addBindValue(hash.salt);
    query.addBindValue(hash.hash);
    query.addBindValue(hash.iterations);
    query.addBindValue(accountId);
    run(query);
}

QStringList Store::deleteAccount(const QString& accountId) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QStringList files;
    QSqlQuery select = prepare(database, QStringLiteral("SELECT file_name FROM media_files WHERE account_id = ?"));
    select.addBindValue(accountId);
    run(select);
    while (select.next()) files.append(select.value(0).toString());
    QSqlQuery remove = prepare(database, QStringLiteral("DELETE FROM accounts WHERE id = ?"));
    remove.addBindValue(accountId);
    run(remove);
    return files;
}

Store::AccountProfile Store::accountProfile(const QString& accountId) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QSqlQuery query = prepare(database, QStringLiteral("SELECT account_number, profile FROM accounts WHERE id = ?"));
    query.addBindValue(accountId);
    run(query);
    if (!query.next()) return {};
    AccountProfile profile{query.value(0).toString(), parseDocument(query.value(1).toByteArray())};
    if (query.value(0).isNull()) {
        profile.accountNumber = newAccountNumber();
        QSqlQuery update = prepare(database, QStringLiteral("UPDATE accounts SET account_number = ? WHERE id = ?"));
        update.addBindValue(profile.accountNumber);
        update.addBindValue(accountId);
        run(update);
    }
    return profile;
}

bool Store::updateAccountProfile(const QString& accountId, const QString& email, const QJsonObject& fields) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QSqlQuery taken = prepare(database, QStringLiteral("SELECT 1 FROM accounts WHERE email = ? AND id <> ?"));
    taken.addBindValue(email);
    taken.addBindValue(accountId);
    run(taken);
    if (taken.next()) return false;
    QSqlQuery update = prepare(database, QStringLiteral("UPDATE accounts SET email = ?, profile = ? WHERE id = ?"));
    update.addBindValue(email);
    update.addBindValue(QString::fromUtf8(documentText(fields)));
    update.addBindValue(accountId);
    run(update);
    return true;
}

QList<Store::Device> Store::devices(const QString& accountId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT id, name, last_seen_at, created_at FROM devices"
                                             " WHERE account_id = ? ORDER BY rowid"));
    query.addBindValue(accountId);
    run(query);
    QList<Device> list;
    while (query.next()) {
        Device device{query.value(0).toString(), query.value(1).toString(), std::nullopt, query.value(3).toString()};
        if (!query.value(2).isNull()) device.lastSeenAt = query.value(2).toString();
        if (device.createdAt.isEmpty()) device.createdAt = device.lastSeenAt.value_or(nowText());
        list.append(device);
    }
    return list;
}

bool Store::deleteDevice(const QString& accountId, const QString& deviceId) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("DELETE FROM devices WHERE id = ? AND account_id = ?"));
    query.addBindValue(deviceId);
    query.addBindValue(accountId);
    run(query);
    return query.numRowsAffected() > 0;
}

QString Store::deviceFor(const QString& accountId, const QString& deviceUuid, const QString& name,
                         const QString& model) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QSqlQuery find = prepare(database, QStringLiteral("SELECT id FROM devices WHERE account_id = ? AND device_uuid = ?"));
    find.addBindValue(accountId);
    find.addBindValue(deviceUuid);
    run(find);
    if (find.next()) {
        const QString id = find.value(0).toString();
        QSqlQuery update = prepare(database, QStringLiteral("UPDATE devices SET name = ?, model = ?, last_seen_at = ? WHERE id = ?"));
        update.addBindValue(name);
        update.addBindValue(model);
        update.addBindValue(nowText());
        update.addBindValue(id);
        run(update);
        return id;
    }
    const QString id = newId();
    QSqlQuery insert = prepare(database, QStringLiteral("INSERT INTO devices (id, account_id, device_uuid, name, model,"
                                                        " last_seen_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(id);
    insert.addBindValue(accountId);
    insert.addBindValue(deviceUuid);
    insert.addBindValue(name);
    insert.addBindValue(model);
    insert.addBindValue(nowText());
    insert.addBindValue(nowText());
    run(insert);
    return id;
}

void Store::recordHeartbeat(const QString& deviceId, const std::optional<QString>& liveEventId) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("UPDATE devices SET last_seen_at = ?, live_event_id = ? WHERE id = ?"));
    query.addBindValue(nowText());
    query.addBindValue(liveEventId ? QVariant(*liveEventId) : QVariant(QMetaType(QMetaType::QString)));
    query.addBindValue(deviceId);
    run(query);
}

std::optional<QString> Store::liveEventId(const QString& deviceId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT live_event_id FROM devices WHERE id = ?"));
    query.addBindValue(deviceId);
    run(query);
    if (!query.next() || query.value(0).isNull()) return std::nullopt;
    return query.value(0).toString();
}

void Store::setPushRegistration(const QString& deviceId, const PushRegistration& registration) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT OR REPLACE INTO push_registrations"
                                             " (device_id, token, platform, environment, enabled, updated_at)"
                                             " VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(deviceId);
    query.addBindValue(registration.token);
    query.addBindValue(registration.platform);
    query.addBindValue(registration.environment);
    query.addBindValue(registration.enabled ? 1 : 0);
    query.addBindValue(nowText());
    run(query);
}

QString Store::issueToken(const QString& accountId, const QString& deviceId) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QSqlQuery revoke = prepare(database, QStringLiteral("DELETE FROM tokens WHERE device_id = ?"));
    revoke.addBindValue(deviceId);
    run(revoke);
    const QString token = Secrets::randomToken();
    QSqlQuery insert = prepare(database, QStringLiteral("INSERT INTO tokens (digest, account_id, device_id, created_at)"
                                                        " VALUES (?, ?, ?, ?)"));
    insert.addBindValue(Secrets::digest(token));
    insert.addBindValue(accountId);
    insert.addBindValue(deviceId);
    insert.addBindValue(nowText());
    run(insert);
    return token;
}

std::optional<Session> Store::sessionForToken(const QString& token) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT account_id, device_id FROM tokens WHERE digest = ?"));
    query.addBindValue(Secrets::digest(token));
    run(query);
    if (!query.next()) return std::nullopt;
    return Session{query.value(0).toString(), query.value(1).toString()};
}

void Store::revokeToken(const QString& token) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection), QStringLiteral("DELETE FROM tokens WHERE digest = ?"));
    query.addBindValue(Secrets::digest(token));
    run(query);
}

void Store::addPairingCode(const QString& accountId, const QString& code) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT OR REPLACE INTO pairing_codes (digest, account_id) VALUES (?, ?)"));
    query.addBindValue(Secrets::digest(code));
    query.addBindValue(accountId);
    run(query);
}

std::optional<QString> Store::takePairingCode(const QString& code) {
    QSqlDatabase database = QSqlDatabase::database(m_connection);
    QSqlQuery find = prepare(database, QStringLiteral("SELECT account_id FROM pairing_codes WHERE digest = ?"));
    find.addBindValue(Secrets::digest(code));
    run(find);
    if (!find.next()) return std::nullopt;
    const QString accountId = find.value(0).toString();
    QSqlQuery remove = prepare(database, QStringLiteral("DELETE FROM pairing_codes WHERE digest = ?"));
    remove.addBindValue(Secrets::digest(code));
    run(remove);
    return accountId;
}

QList<QJsonObject> Store::events(const QString& accountId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT document FROM events WHERE account_id = ? ORDER BY position, rowid"));
    query.addBindValue(accountId);
    run(query);
    QList<QJsonObject> documents;
    while (query.next()) documents.append(parseDocument(query.value(0).toByteArray()));
    return documents;
}

std::optional<QJsonObject> Store::event(const QString& accountId, const QString& eventId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT document FROM events WHERE account_id = ? AND id = ?"));
    query.addBindValue(accountId);
    query.addBindValue(eventId);
    run(query);
    if (!query.next()) return std::nullopt;
    return parseDocument(query.value(0).toByteArray());
}

bool Store::eventExists(const QString& eventId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection), QStringLiteral("SELECT 1 FROM events WHERE id = ?"));
    query.addBindValue(eventId);
    run(query);
    return query.next();
}

void Store::insertEvent(const QString& accountId, const QJsonObject& document) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT INTO events (id, account_id, position, document) VALUES"
                                             " (?, ?, (SELECT COALESCE(MAX(position), 0) + 1 FROM events"
                                             " WHERE account_id = ?), ?)"));
    query.addBindValue(document.value(QStringLiteral("id")).toString());
    query.addBindValue(accountId);
    query.addBindValue(accountId);
    query.addBindValue(documentText(document));
    run(query);
}

void Store::replaceEvent(const QString& accountId, const QJsonObject& document) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("UPDATE events SET document = ? WHERE account_id = ? AND id = ?"));
    query.addBindValue(documentText(document));
    query.addBindValue(accountId);
    query.addBindValue(document.value(QStringLiteral("id")).toString());
    run(query);
}

QList<QPair<QString, QJsonObject>> Store::allEvents() const {
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(QStringLiteral("SELECT account_id, document FROM events"))) fail(query);
    QList<QPair<QString, QJsonObject>> result;
    while (query.next()) result.append({query.value(0).toString(), parseDocument(query.value(1).toByteArray())});
    return result;
}

void Store::addMediaFile(const MediaFile& file, const QString& accountId) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT INTO media_files (id, file_name, content_type, account_id)"
                                             " VALUES (?, ?, ?, ?)"));
    query.addBindValue(file.id);
    query.addBindValue(file.fileName);
    query.addBindValue(file.contentType);
    query.addBindValue(accountId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(accountId));
    run(query);
}

std::optional<Store::MediaFile> Store::mediaFile(const QString& mediaId) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("SELECT id, file_name, content_type FROM media_files WHERE id = ?"));
    query.addBindValue(mediaId);
    run(query);
    if (!query.next()) return std::nullopt;
    return MediaFile{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

std::optional<QString> Store::setting(const QString& key) const {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection), QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    query.addBindValue(key);
    run(query);
    if (!query.next()) return std::nullopt;
    return query.value(0).toString();
}

void Store::setSetting(const QString& key, const QString& value) {
    QSqlQuery query = prepare(QSqlDatabase::database(m_connection),
                              QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    run(query);
}
