// The sign-in screen offscreen: its layout numbers, the eye button, Return in
// each field, the reset page in place, lamp mode's sheet and the station
// button's signal. Nothing here reaches a service.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Operator/LoginViewModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRectF loginSceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

void clickLoginItem(QmlViewLoader& loader, const QQuickItem* item, QPointF offset = {}) {
    const QPointF at = offset.isNull() ? loginSceneRect(item).center() : loginSceneRect(item).topLeft() + offset;
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, at.toPoint());
}

void typeIntoWindow(QWindow* window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

struct LoadedLogin {
    QmlViewLoader loader;
    LoginViewModel* model = nullptr;
    QQuickItem* item(const char* name) { return loader.item(QString::fromLatin1(name)); }
};

void loadLogin(LoadedLogin& login) {
    QString error;
    ASSERT_TRUE(login.loader.load(QStringLiteral("LoginView"), {}, 1200, 800, &error)) << error.toStdString();
    login.model = qvariant_cast<LoginViewModel*>(login.loader.object()->property("model"));
    ASSERT_TRUE(login.model);
    login.loader.grab();
}

}  // namespace

TEST(LoginView, TheFormSitsInAColumnOfAtMost620WithTheSpecifiedSizes) {
    LoadedLogin login;
    ASSERT_NO_FATAL_FAILURE(loadLogin(login));
    const QRectF card = loginSceneRect(login.item("loginCard"));
    EXPECT_EQ(card.width(), 620);
    EXPECT_EQ(card.x(), 290);
    EXPECT_EQ(loginSceneRect(login.item("loginLogo")).top(), 88);
    EXPECT_EQ(card.top(), 88 + 96 + 32);
    EXPECT_EQ(loginSceneRect(login.item("emailField")), QRectF(card.x() + 22, loginSceneRect(login.item("emailField")).y(), 576, 48));
    EXPECT_EQ(login.item("signInButton")->height(), 48);
    EXPECT_EQ(login.item("signInButton")->width(), 576);
    const QRectF station = loginSceneRect(login.item("sharingStationButton"));
    EXPECT_EQ(station.size(), QSizeF(420, 48));
    EXPECT_EQ(station.center().x(), 600);
    EXPECT_EQ(station.top(), card.bottom() + 32);
    // The eye sits 12 in from the password field's trailing edge.
    EXPECT_EQ(loginSceneRect(login.item("passwordEyeButton")).right(), loginSceneRect(login.item("passwordField")).right() - 12);
    // A narrow window keeps 24 on either side.
    login.loader.window()->resize(500, 800);
    qobject_cast<QQuickItem*>(login.loader.object())->setSize(QSizeF(500, 800));
    login.loader.grab();
    EXPECT_EQ(loginSceneRect(login.item("loginCard")).x(), 24);
    EXPECT_EQ(login.item("loginCard")->width(), 452);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LoginView, TheEyeSwitchesTheFieldAndReturnInTheEmailFieldOnlyMovesOn) {
    LoadedLogin login;
    ASSERT_NO_FATAL_FAILURE(loadLogin(login));
    QQuickItem* password = login.item("passwordField");
    QQuickItem* email = login.item("emailField");
    EXPECT_FALSE(login.item("signInButton")->isEnabled());   // empty fields

    email->forceActiveFocus();
    typeIntoWindow(login.loader.window(), QStringLiteral(" Ops@Example.com"));
    EXPECT_EQ(login.model->email(), QStringLiteral(" Ops@Example.com"));
    QTest::keyClick(login.loader.window(), Qt::Key_Return);
    EXPECT_TRUE(password->hasActiveFocus());
    EXPECT_FALSE(login.model->isSigningIn());
    typeIntoWindow(login.loader.window(), QStringLiteral("a b"));
    EXPECT_EQ(login.model->password(), QStringLiteral("a b"));
    login.loader.grab();
    EXPECT_TRUE(login.item("signInButton")->isEnabled());

    EXPECT_EQ(password->property("echoMode").toInt(), 2);   // TextInput.Password
    clickLoginItem(login.loader, login.item("passwordEyeButton"));
    login.loader.grab();
    EXPECT_TRUE(login.model->isPasswordVisible());
    EXPECT_EQ(password->property("echoMode").toInt(), 0);   // TextInput.Normal
    EXPECT_EQ(password->property("text").toString(), QStringLiteral("a b"));
    clickLoginItem(login.loader, login.item("passwordEyeButton"));
    EXPECT_FALSE(login.model->isPasswordVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LoginView, TheResetPageTakesTheFormsPlaceAndTheFormIsKeptForTheWayBack) {
    LoadedLogin login;
    ASSERT_NO_FATAL_FAILURE(loadLogin(login));
    login.model->setEmail(QStringLiteral("kept@example.com"));
    clickLoginItem(login.loader, login.item("forgotPasswordButton"));
    EXPECT_TRUE(login.model->showResetPassword());
    ASSERT_TRUE(waitUntil([&] {
        login.loader.grab();
        return !login.item("loginForm")->isVisible() && login.item("resetPasswordView");
    }, 3000));
    EXPECT_EQ(login.item("resetPasswordPage")->opacity(), 1);
    clickLoginItem(login.loader, login.item("returnToLoginButton"));
    EXPECT_FALSE(login.model->showResetPassword());
    ASSERT_TRUE(waitUntil([&] {
        login.loader.grab();
        return !login.item("resetPasswordView") && login.item("loginForm")->opacity() == 1;
    }, 3000));
    EXPECT_EQ(login.item("emailField")->property("text").toString(), QStringLiteral("kept@example.com"));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(LoginView, LampModeOpensAsASheetAndOneClickAnywhereClosesIt) {
    LoadedLogin login;
    ASSERT_NO_FATAL_FAILURE(loadLogin(login));
    QSignalSpy station(login.loader.object(), SIGNAL(sharingStationRequested()));
    clickLoginItem(login.loader, login.item("sharingStationButton"));
    EXPECT_EQ(station.count(), 1);

    for (const char* target : {"lampModeHint", "lampModeView"}) {
        clickLoginItem(login.loader, login.item("lampModeButton"));
        ASSERT_TRUE(login.model->showLampMode());
        login.loader.grab();
        QQuickItem* lamp = login.item("lampModeView");
        ASSERT_TRUE(lamp);
        EXPECT_EQ(lamp->size(), QSizeF(480, 640));
        EXPECT_EQ(lamp->property("color").value<QColor>(), QColor(Qt::white));
        EXPECT_EQ(loginSceneRect(login.item("lampModeHint")).top(), loginSceneRect(lamp).top() + 24);
        // A clickLoginItem on the hint closes it just as one on the white area does.
        if (QString::fromLatin1(target) == QStringLiteral("lampModeHint")) clickLoginItem(login.loader, login.item(target));
        else clickLoginItem(login.loader, lamp, QPointF(40, 600));
        EXPECT_FALSE(login.model->showLampMode()) << target;
        login.loader.grab();
        EXPECT_FALSE(login.item("lampModeSheet")->isVisible());
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
