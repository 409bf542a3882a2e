#include "BoothServiceProcess.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// The stand-in's request log: one JSON line per request, naming what was
// asked and the keys of a JSON body, never a header or a value.
TEST(RequestLogTest, EachRequestIsOneLineWithItsBodysKeysButNoValuesOrSecrets) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .accessLog = true, .seedAfresh = true});
    ASSERT_TRUE(service.isRunning());
    const QString token = service.signInDemoDevice();
    ASSERT_FALSE(token.isEmpty());

    const QByteArray body = QJsonDocument(QJsonObject{{"eventName", "Secret party name"}, {"notes", "private"}})
                                .toJson(QJsonDocument::Compact);
    service.send("PATCH", QStringLiteral("device/events/no-such-event"), body, token);
    service.send("GET", QStringLiteral("device/events?limit=5&stationCode=ABC123&token=xyz"), {}, token);

    const auto log = service.accessLog();
    ASSERT_GE(log.size(), 3);
    const auto& patch = log.at(log.size() - 2);
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.path, "/api/v1/device/events/no-such-event");
    EXPECT_EQ(patch.status, 404);
    EXPECT_EQ(patch.size, body.size());
    EXPECT_EQ(patch.keys, (QStringList{"eventName", "notes"}));

    const auto& list = log.last();
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.query, "limit=5&stationCode=-&token=-");
    EXPECT_TRUE(list.keys.isEmpty());

    // Neither the token, nor a body value, nor a secret query value reaches the file.
    QFile file(service.accessLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const QByteArray& secret : {token.toUtf8(), QByteArray("Secret party name"), QByteArray("ABC123"),
                                     QByteArray("xyz"), service.demoPassword().toUtf8()})
        EXPECT_FALSE(text.contains(secret)) << secret.constData();
}
