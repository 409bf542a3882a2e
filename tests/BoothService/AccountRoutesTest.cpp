// The account's own routes on the stand-in service, straight over HTTP: the
// profile edit's rules, the photo's kinds and size, the device list and its
// removal, the password change and the reset link.

#include "DemoServiceTest.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Each test speaks to the service as a signed-in device through `token`. `edit` builds a complete,
// valid profile body so that a test names only the fields it is about, and `profile` reads the
// account back over HTTP, so the checks see what was stored and not just what an answer claimed.
class AccountRoutesTest : public DemoServiceTest {
protected:
    // Every one of the thirteen texts, with `changes` laid over "".
    static QByteArray edit(const QJsonObject& changes) {
        QJsonObject body;
        for (const char* key : {"firstName", "lastName", "email", "phone", "companyName", "companyEmail", "companyPhone",
                                "websiteUrl", "facebookUrl", "instagramUrl", "twitterUrl", "termsUrl", "privacyUrl"})
            body.insert(QString::fromLatin1(key), QString());
        // The email is the one text here that may not be empty: "" is answered with 422 below. The
        // base body therefore carries the demo address in place of the "" from the loop.
        body.insert(QStringLiteral("email"), BoothServiceProcess::demoEmail());
        // Laid on last, so a change wins over the default, the email included. A null value is
        // kept as a JSON null; it does not take the key out.
        for (auto it = changes.begin(); it != changes.end(); ++it) body.insert(it.key(), it.value());
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    // A failed request or an answer without an account gives an empty object, whose fields read as
    // empty strings. A comparison of two such reads would pass, so check for a non-empty value
    // first.
    QJsonObject profile() const { return service->send("GET", QStringLiteral("device/account"), {}, token).json().value("account").toObject(); }

    // A really encoded image, since the photo route refuses a PNG signature followed by filler.
    static QByteArray png() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

}  // namespace

// An edit always sends the whole profile, so a field survives only if it is sent again: the second
// PATCH repeats the phone and leaves companyName at "".
TEST_F(AccountRoutesTest, ThePatchNeedsAllThirteenTextsAndAnEmptyTextClearsAField) {
    const QJsonObject before = profile();
    // Without this check the next comparison would also hold for two missing numbers.
    EXPECT_FALSE(before.value("accountNumber").toString().isEmpty());
    EXPECT_EQ(profile().value("accountNumber"), before.value("accountNumber")) << "the number is made once";

    ASSERT_EQ(service->send("PATCH", "device/account", edit({{"companyName", "Booths Ltd"}, {"phone", "+1 555"}}), token).status, 200);
    EXPECT_EQ(profile().value("companyName").toString(), "Booths Ltd");
    const BoothServiceProcess::Response cleared = service->send("PATCH", "device/account", edit({{"phone", "+1 555"}}), token);
    ASSERT_EQ(cleared.status, 200);
    // A cleared field is left out of the answer, not returned as "".
    EXPECT_FALSE(cleared.json().value("account").toObject().contains("companyName"));
    EXPECT_EQ(cleared.json().value("account").toObject().value("phone").toString(), "+1 555");

    // `edit` always writes all thirteen keys, so a body that lacks one is made by parsing its
    // result and removing the key.
    QJsonObject missing = QJsonDocument::fromJson(edit({})).object();
    missing.remove("privacyUrl");
    // A missing key, a null and a number are faults in the body's form and give 400. A text of the
    // right type that is no email address, the empty one included, gives 422.
    const struct {
        QByteArray body;
        int status;
        const char* code;
    } refusals[] = {
        {QJsonDocument(missing).toJson(), 400, "invalid_request"},
        {edit({{"firstName", QJsonValue()}}), 400, "invalid_request"},
        {edit({{"firstName", 5}}), 400, "invalid_request"},
        {edit({{"email", "not an address"}}), 422, "invalid_email"},
        {edit({{"email", ""}}), 422, "invalid_email"},
    };
    for (const auto& r : refusals) {
        const BoothServiceProcess::Response answer = service->send("PATCH", "device/account", r.body, token);
        EXPECT_EQ(answer.status, r.status) << r.body.toStdString();
        EXPECT_EQ(answer.json().value("code").toString(), r.code) << r.body.toStdString();
        EXPECT_FALSE(answer.json().value("error").toString().isEmpty());
    }
    // Each refused body carried "" for the phone, so an edit that was applied before or despite
    // its refusal would have cleared it.
    EXPECT_EQ(profile().value("phone").toString(), "+1 555") << "a refused edit changes nothing";
}

// A second account and its device, written straight into the service's file.
TEST_F(AccountRoutesTest, AnotherAccountsEmailAndDevicesAreOutOfReach) {
    // Stored in lower case and sent in upper case below, so the conflict is found only if the
    // comparison ignores case.
    const QString other = QStringLiteral("someone-else@example.com");
    {
        // Qt keeps connections by name for the whole process, hence a fresh name. The inner block
        // ends the query and the database handle first, because removeDatabase expects that
        // nothing uses the connection any more.
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(service->dataPath() + QStringLiteral("/booth-service.sqlite"));
            // The running service uses the same file, so a write that meets its lock waits up to 5
            // seconds instead of failing at once. The option has to be set before open().
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            // Nobody signs in to this account in the test, so single zero bytes do for the salt
            // and the hash.
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO accounts (id, email, display_name, password_salt, password_hash,"
                                                  " password_iterations) VALUES ('other', '%1', 'B', x'00', x'00', 1)")
                                       .arg(other)));
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO devices (id, account_id, device_uuid, name, model)"
                                                  " VALUES ('their-device', 'other', 'U', 'Theirs', 'M')")));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    const BoothServiceProcess::Response taken = service->send("PATCH", "device/account", edit({{"email", other.toUpper()}}), token);
    EXPECT_EQ(taken.status, 422);
    EXPECT_EQ(taken.json().value("code").toString(), "email_taken");
    EXPECT_EQ(profile().value("email").toString(), BoothServiceProcess::demoEmail());
    EXPECT_EQ(service->send("PATCH", "device/account", edit({{"email", BoothServiceProcess::demoEmail().toUpper()}}), token).status,
              200) << "its own address in other case is no conflict";
    // The device exists but belongs to 'other'. The answer is the same 404 as for an unknown id,
    // so it does not reveal that there is such a device.
    EXPECT_EQ(service->send("DELETE", "device/devices/their-device", {}, token).status, 404);
}

TEST_F(AccountRoutesTest, ThePhotoIsADecodableStillUpToTenMebibytes) {
    // A complete ftyp box and nothing more: the length 0x18 is 24, made of 4 length bytes, 8 for
    // "ftypheic" and 12 zeros. With no picture behind it, it is accepted for its brand. The
    // explicit size 4 is needed because the text would otherwise end at its first zero byte.
    const QByteArray heic = QByteArray("\0\0\0\x18", 4) + "ftypheic" + QByteArray(12, '\0');
    // The oversized body starts with a valid PNG, so only its size can be the reason for the 413.
    const struct {
        const char* name;
        QByteArray body;
        int status;
    } cases[] = {
        {"png", png(), 200},
        {"heic brand", heic, 200},
        {"empty", {}, 415},
        {"text named png", "just some words", 415},
        {"png signature, no image", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'), 415},
        {"gif", "GIF89a......", 415},
        {"11 MiB", png() + QByteArray(11 * 1024 * 1024, '\0'), 413},
    };
    for (const auto& c : cases) {
        const BoothServiceProcess::Response answer = service->send("POST", "device/account/avatar", c.body, token);
        EXPECT_EQ(answer.status, c.status) << c.name;
        if (c.status != 200) continue;
        const QString url = answer.json().value("avatarUrl").toString();
        EXPECT_TRUE(url.startsWith(service->origin() + "/media/")) << c.name;
        EXPECT_EQ(profile().value("avatarUrl").toString(), url) << c.name;
        // Fetched without the token and compared byte for byte: the photo is served as it was
        // sent, not encoded anew.
        const BoothServiceProcess::Response file = service->send("GET", QUrl(url).path());
        EXPECT_EQ(file.body, c.body) << c.name;
    }
}

TEST_F(AccountRoutesTest, RemovingADeviceEndsItsTokensAndOnlyTheAccountsOwnDevicesCanBeRemoved) {
    // Signing in with another device id adds a second row to the account's list, next to the
    // device that `token` belongs to.
    const QString tokenB = service->signInDemoDevice(QStringLiteral("DEVICE-B"));
    const QJsonArray devices = service->send("GET", "device/devices", {}, token).json().value("devices").toArray();
    ASSERT_EQ(devices.size(), 2);
    QString idB;
    for (const QJsonValue& value : devices) {
        const QJsonObject row = value.toObject();
        EXPECT_FALSE(row.value("createdAt").toString().isEmpty());
        EXPECT_FALSE(row.value("lastSeenAt").toString().isEmpty());
        // Of the two rows only the other device's lacks the mark. If both were marked, idB would
        // stay empty and the test would stop below.
        if (!row.value("isThisDevice").toBool()) idB = row.value("id").toString();
    }
    ASSERT_FALSE(idB.isEmpty());
    EXPECT_EQ(service->send("DELETE", "device/devices/unknown", {}, token).status, 404);
    // The escaped slash makes "../x" a single id, which must be looked up and not found, not
    // followed as a path.
    EXPECT_EQ(service->send("DELETE", "device/devices/..%2Fx", {}, token).status, 404);
    EXPECT_EQ(service->send("DELETE", "device/devices/" + idB, {}, token).status, 200);
    EXPECT_EQ(service->send("GET", "device/devices", {}, tokenB).status, 401);
    const QJsonArray after = service->send("GET", "device/devices", {}, token).json().value("devices").toArray();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after[0].toObject().value("isThisDevice").toBool());
    EXPECT_EQ(service->send("DELETE", "device/devices/" + idB, {}, token).status, 404) << "already gone";
}

TEST_F(AccountRoutesTest, ThePasswordChangeChecksTheCurrentOneTheMatchAndTheLength) {
    const auto change = [this](const QString& current, const QString& next, const QString& confirm) {
        return service->send("POST", "device/account/security/password",
                             QJsonDocument(QJsonObject{{"currentPassword", current}, {"newPassword", next}, {"confirmPassword", confirm}})
                                 .toJson(),
                             token);
    };
    const QString demo = service->demoPassword();
    // Each row breaks just one rule, so the order in which the service checks them is not fixed
    // here. The messages are compared word for word.
    const struct {
        QString current, next, confirm;
        const char* error;
    } refusals[] = {
        {"wrong", "new password 1", "new password 1", "The current password is incorrect."},
        {demo, "new password 1", "new password 2", "The new passwords don't match."},
        {demo, "short", "short", "The new password must be at least 8 characters."},
    };
    for (const auto& r : refusals) {
        const BoothServiceProcess::Response answer = change(r.current, r.next, r.confirm);
        EXPECT_EQ(answer.status, 400) << r.error;
        EXPECT_EQ(answer.json().value("error").toString(), r.error);
    }
    // The demo password still works as the current one, which also shows that the refused changes
    // left it alone.
    ASSERT_EQ(change(demo, "new password 1", "new password 1").status, 200);
    EXPECT_EQ(service->send("GET", "device/devices", {}, token).status, 200) << "the token stays";
    // A sign-in from scratch with its own device id and no token, so only the password decides the
    // outcome.
    const auto login = [this](const QString& password) {
        return service->send("POST", "device/login",
                             QJsonDocument(QJsonObject{{"email", BoothServiceProcess::demoEmail()}, {"password", password},
                                                       {"deviceName", "N"}, {"deviceModel", "M"}, {"deviceUuid", "U-2"}})
                                 .toJson())
            .status;
    };
    EXPECT_EQ(login("new password 1"), 200);
    EXPECT_NE(login(demo), 200);
}

// Mail is not sent in this test but found as a file in the "mail" folder under the service's data
// path, beginning with its To line.
TEST_F(AccountRoutesTest, TheResetLinkIsWrittenAsAMailToTheAccountsAddress) {
    EXPECT_EQ(service->send("POST", "device/account/security/send-reset-link", {}, token).status, 200);
    const QDir mail(QDir(service->dataPath()).filePath("mail"));
    const QStringList files = mail.entryList(QDir::Files);
    // Exactly one file, so first() below is the mail of this request.
    ASSERT_EQ(files.size(), 1);
    QFile file(mail.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("To: " + BoothServiceProcess::demoEmail().toUtf8()));
    EXPECT_EQ(service->send("POST", "device/account/security/send-reset-link", {}, "not-a-token").status, 401);
}
