// The security screen's state against the stand-in: the enabling rule, the
// change with the service's refusals, and the reset link's confirmation.

#include "AccountServiceFixture.h"
#include "AwaitTask.h"
#include "WaitUntil.h"
#include "Operator/SecurityModel.h"
#include "Service/AuthService.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class SecurityModelTest : public AccountServiceFixture {
protected:
    SecurityModel::Options options() { return {.store = accounts.get(), .linkSentDuration = 300ms}; }
    static void fill(SecurityModel& s, const QString& current, const QString& next, const QString& confirm) {
        s.setCurrentPassword(current);
        s.setNewPassword(next);
        s.setConfirmPassword(confirm);
    }
};

}  // namespace

TEST(SecurityModel, ChangingNeedsAllThreeTextsSpacesIncluded) {
    const struct {
        const char* current;
        const char* next;
        const char* confirm;
        bool can;
    } cases[] = {
        {"a", "b", "", false}, {"", "b", "c", false}, {"a", "", "c", false}, {"a", "b", "c", true}, {" ", " ", " ", true},
    };
    for (const auto& c : cases) {
        SecurityModel screen;
        screen.setCurrentPassword(c.current);
        screen.setNewPassword(c.next);
        screen.setConfirmPassword(c.confirm);
        EXPECT_EQ(screen.canChange(), c.can) << c.current << "|" << c.next << "|" << c.confirm;
    }
}

TEST_F(SecurityModelTest, AMismatchIsSentAndAFailureAfterASuccessReplacesItsBanner) {
    SecurityModel screen(options());
    fill(screen, service->demoPassword(), "new password 1", "new password 2");
    awaitTask(screen.changeTask());
    EXPECT_EQ(requests("POST", "device/account/security/password"), 1);
    EXPECT_EQ(screen.errorText(), "The new passwords don't match.");
    EXPECT_EQ(screen.newPassword(), "new password 1") << "the texts stay for correcting";

    fill(screen, service->demoPassword(), "new password 1", "new password 1");
    awaitTask(screen.changeTask());
    EXPECT_EQ(screen.errorText(), "");
    EXPECT_EQ(screen.successText(), "Password changed.");
    EXPECT_EQ(screen.currentPassword(), "");
    EXPECT_EQ(screen.newPassword(), "");
    EXPECT_EQ(screen.confirmPassword(), "");
    EXPECT_FALSE(screen.canChange());
    EXPECT_EQ(service->send("GET", "device/devices", {}, token).status, 200) << "the device stays signed in";

    fill(screen, "wrong", "another one", "another one");
    awaitTask(screen.changeTask());
    EXPECT_EQ(screen.successText(), "");
    EXPECT_EQ(screen.errorText(), "The current password is incorrect.");
}

TEST_F(SecurityModelTest, TheResetLinkKeepsTheSuccessBannerAndCannotBeSentTwiceWhileConfirmed) {
    SecurityModel screen(options());
    fill(screen, service->demoPassword(), "new password 1", "new password 1");
    awaitTask(screen.changeTask());
    fill(screen, "wrong", "x", "x");
    awaitTask(screen.changeTask());
    ASSERT_FALSE(screen.errorText().isEmpty());
    fill(screen, service->demoPassword(), "", "");

    QCoro::Task<void> link = screen.linkTask();
    EXPECT_EQ(screen.errorText(), "") << "the request clears the error banner";
    ASSERT_TRUE(waitUntil([&] { return screen.linkSent(); }));
    EXPECT_EQ(screen.linkTitle(), "Link sent — check your email");
    EXPECT_TRUE(screen.sendingLink());
    screen.sendResetLink();
    awaitTask(std::move(link));
    EXPECT_EQ(requests("POST", "device/account/security/send-reset-link"), 1);
    EXPECT_EQ(screen.linkTitle(), "Send Password Reset Link");
    EXPECT_FALSE(screen.sendingLink());
    EXPECT_EQ(QDir(service->dataPath() + "/mail").entryList(QDir::Files).size(), 1);

    // The success banner of an earlier change survives a request.
    SecurityModel other(options());
    fill(other, "new password 1", "new password 2", "new password 2");
    awaitTask(other.changeTask());
    ASSERT_EQ(other.successText(), "Password changed.");
    awaitTask(other.linkTask());
    EXPECT_EQ(other.successText(), "Password changed.");
}

TEST_F(SecurityModelTest, AfterAChangeTheDeviceSignsOutAndInAgainWithTheNewPassword) {
    SecurityModel screen(options());
    fill(screen, service->demoPassword(), "brand new pass", "brand new pass");
    awaitTask(screen.changeTask());
    ASSERT_EQ(screen.successText(), "Password changed.");
    AuthService auth(nullptr, client.get());
    auth.signInRetryDelay = 20ms;
    awaitTask(auth.logout());
    EXPECT_FALSE(auth.isSignedIn());
    EXPECT_THROW(awaitTask(auth.login(BoothServiceProcess::demoEmail(), service->demoPassword())), APIError);
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), QStringLiteral("brand new pass")));
    EXPECT_TRUE(auth.isSignedIn());
}
