// The password reset page's state against the stand-in service (its mail
// folder shows what it would send) and a scripted peer for answers the
// stand-in never gives.

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ServiceFixture.h"
#include "WaitUntil.h"

#include "Operator/ResetPasswordModel.h"
#include "Service/APIClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

void sendResetAndWait(ResetPasswordModel& model) {
    model.sendResetLink();
    ASSERT_TRUE(model.sending());
    ASSERT_FALSE(model.canSend());
    ASSERT_TRUE(waitUntil([&] { return !model.sending(); }, 20000));
}

QStringList resetMailFiles(const QString& dataPath) {
    return QDir(QDir(dataPath).filePath(QStringLiteral("mail"))).entryList(QDir::Files);
}

}  // namespace

TEST(ResetPasswordModel, OnlySpacesAndTabsAreCutFromTheEnds) {
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"ops@example.com", "ops@example.com"},
        {"  ops@example.com\t ", "ops@example.com"},
        {"\t \t", ""},
        {"\nops@example.com\n", "\nops@example.com\n"},   // line breaks stay
        {" a b ", "a b"},
        {"\u00A0x\u00A0", "\u00A0x\u00A0"},              // only plain spaces and tabs
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResetPasswordModel::trimmedAddress(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent)) << c.typed;
}

TEST(ResetPasswordModel, TheButtonNeedsAnyTextAndNamesTheStep) {
    ResetPasswordModel model(nullptr, nullptr);
    EXPECT_FALSE(model.canSend());
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Reset Password"));
    EXPECT_EQ(model.message(), QStringLiteral("We will email you instructions to reset your password."));
    model.setEmail(QStringLiteral("   "));
    EXPECT_TRUE(model.canSend());
}

class ResetPasswordServiceTest : public ServiceTest {};

TEST_F(ResetPasswordServiceTest, AKnownAddressGetsItsMailAndThePageSaysSoWithoutTellingWhichAddressesExist) {
    APIClient client(apiBase(), quickClientTiming(5000ms));
    ResetPasswordModel model(nullptr, &client);
    model.setEmail(QStringLiteral("  ") + BoothServiceProcess::demoEmail() + QStringLiteral("\t"));
    ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));
    EXPECT_TRUE(model.sent());
    EXPECT_TRUE(model.errorText().isEmpty());
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Send again"));
    EXPECT_EQ(model.message(), QStringLiteral("If %1 has an account, we have emailed you a link to set a new "
                                              "password. It works for 1 hour.")
                                   .arg(BoothServiceProcess::demoEmail()));
    const QStringList mails = resetMailFiles(service->dataPath());
    ASSERT_EQ(mails.size(), 1);
    QFile mail(QDir(service->dataPath()).filePath(QStringLiteral("mail/") + mails.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mail.readAll().startsWith("To: " + BoothServiceProcess::demoEmail().toUtf8() + "\n"));

    // Editing changes the message at once, though nothing new was sent.
    model.setEmail(QStringLiteral(" someone@else.example "));
    EXPECT_TRUE(model.message().startsWith(QStringLiteral("If someone@else.example has an account")));

    // Unknown and odd addresses get the same answer and no mail.
    for (const QString& odd : {QStringLiteral("nobody@example.com"), QString(10 * 1024, u'a'),
                               QStringLiteral("\"}"), QStringLiteral("a\nb@example.com"), QStringLiteral("   ")}) {
        model.setEmail(odd);
        ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));
        EXPECT_TRUE(model.errorText().isEmpty()) << model.errorText().toStdString();
    }
    EXPECT_EQ(resetMailFiles(service->dataPath()).size(), 1);

    // The stand-in refuses a body without a text address.
    EXPECT_EQ(service->send("POST", QStringLiteral("auth/forgot-password"), "{}").status, 400);
    EXPECT_EQ(service->send("POST", QStringLiteral("auth/forgot-password"), R"({"email":42})").status, 400);
    EXPECT_TRUE(service->send("POST", QStringLiteral("auth/forgot-password"), R"({"email":"x"})").json().value("ok").toBool());
}

TEST(ResetPasswordModel, TheAnswerNeedsABooleanOkAndAFailureAfterASuccessKeepsTheSentPage) {
    QList<ScriptedHttpPeer::Answer> answers = {
        ScriptedHttpPeer::reply(200, R"({"ok":"yes"})"),
        ScriptedHttpPeer::reply(200, R"({"ok":false})"),
        ScriptedHttpPeer::reply(500, "<html>down</html>", "text/html"),
        ScriptedHttpPeer::reply(401, R"({"error":"<i>no</i>"})"),
    };
    ScriptedHttpPeer peer([&answers](const ScriptedHttpPeer::Request&) { return answers.takeFirst(); });
    APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), quickClientTiming(5000ms));
    ResetPasswordModel model(nullptr, &client);
    model.setEmail(QStringLiteral(" ops@example.com "));

    ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));
    EXPECT_FALSE(model.sent());
    EXPECT_EQ(model.errorText(), QStringLiteral("Something went wrong reading the server's response."));

    ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));   // {ok:false} counts as sent
    EXPECT_TRUE(model.sent());
    EXPECT_TRUE(model.errorText().isEmpty());

    ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));
    EXPECT_TRUE(model.sent());
    EXPECT_EQ(model.sendTitle(), QStringLiteral("Send again"));
    EXPECT_EQ(model.errorText(), QStringLiteral("Request failed (500)."));
    model.setEmail(QStringLiteral("ops@example.org"));   // editing keeps the text
    EXPECT_EQ(model.errorText(), QStringLiteral("Request failed (500)."));

    ASSERT_NO_FATAL_FAILURE(sendResetAndWait(model));
    EXPECT_EQ(model.errorText(), QStringLiteral("<i>no</i>"));

    ASSERT_EQ(peer.requests().size(), 4);
    for (const ScriptedHttpPeer::Request& request : peer.requests()) {
        EXPECT_EQ(request.target, "/api/v1/auth/forgot-password");
        EXPECT_FALSE(request.headers.contains("authorization"));
    }
    EXPECT_EQ(QJsonDocument::fromJson(peer.requests().at(0).body).object().value("email").toString(),
              QStringLiteral("ops@example.com"));
}
