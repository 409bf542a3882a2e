#pragma once

// The stand-in booth service with its demo account, started over loopback
// HTTP for a benchmark, and one device signed in to it.

#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

struct DemoBoothService {
    QTemporaryDir data;
    QProcess process;
    QString origin;
    QString token;
    std::string failure;  // why the service or the sign-in is not there

    explicit DemoBoothService(const QString& deviceUuid) {
        static const QString password = QStringLiteral("bench-password-1");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BOOTH_DEMO_PASSWORD"), password);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VQ_BOOTH_SERVICE_PATH), {"--port", "0", "--data", data.path(), "--demo"});
        QByteArray output;
        while (process.waitForReadyRead(20000)) {
            output += process.readAllStandardOutput();
            const qsizetype at = output.indexOf("listening on ");
            const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
            if (end > 0) {
                origin = QString::fromUtf8(output.mid(at + 13, end - at - 13)).trimmed();
                break;
            }
        }
        if (origin.isEmpty()) {
            failure = "the booth service did not start";
            return;
        }

        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api/v1/device/login")));
        request.setRawHeader("Content-Type", "application/json");
        const QJsonObject body{{"email", "demo@vorquillane.test"}, {"password", password},
                               {"deviceName", "bench"}, {"deviceUuid", deviceUuid}, {"deviceModel", "x86_64"}};
        QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        token = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("token")).toString();
        delete reply;
        if (token.isEmpty()) failure = "the demo sign-in failed";
    }

    // Points this process's data, config and state folders into `home` and
    // stores the signed-in device's token in the keyring, as the app would
    // hold it. Gives why not, or nothing when the device is ready.
    std::string becomeTheDevice(const QTemporaryDir& home) const {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + "/state"));
        if (!failure.empty()) return failure;
        if (!KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey)))
            return "no keyring for the device token (run it through scripts/bench)";
        return {};
    }

    // One call under /api/v1 as the signed-in device; the answer's object
    // (empty when it is not one).
    QJsonObject send(const QByteArray& method, const QString& path, const QJsonObject& body = {}) const {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api/v1/") + path));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Content-Type", "application/json");
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(
            request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact)));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }
    QJsonArray listedEvents() const { return send("GET", QStringLiteral("device/events")).value(QStringLiteral("events")).toArray(); }
    // Creates DSLR events named "Bench event <n>" until the account holds
    // `count`; whether it does.
    bool holdEvents(int count) const {
        for (qsizetype i = listedEvents().size(); i < count; ++i)
            send("POST", QStringLiteral("device/events"),
                 QJsonObject{{"name", QStringLiteral("Bench event %1").arg(i)}, {"boothType", "DSLR"}});
        return listedEvents().size() == count;
    }

    // Uploads `bytes` as one of the event's assets and gives the address it
    // is served at (empty when the upload failed).
    QUrl uploadAsset(const QString& eventId, const QByteArray& bytes, const QByteArray& contentType,
                     const QByteArray& fileName) const {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(origin + QStringLiteral("/api/v1/device/events/") + eventId +
                                     QStringLiteral("/upload-asset")));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("Content-Type", contentType);
        request.setRawHeader("X-File-Name", fileName);
        std::unique_ptr<QNetworkReply> reply(manager.post(request, bytes));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return QUrl(QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("url")).toString());
    }

    DemoBoothService(const DemoBoothService&) = delete;
    DemoBoothService& operator=(const DemoBoothService&) = delete;

    ~DemoBoothService() {
        process.terminate();
        process.waitForFinished(5000);
    }
};
