// Names, titles and errors that come from the service or a guest show as the
// text they are: markup is not rendered and an <img> tag fetches nothing.

#include "App/VorquillaneApp.h"
#include "Core/UserDefaults.h"
#include "Model/BoothEvent.h"
#include "Model/BoothSettings.h"
#include "QmlViewLoader.h"
#include "ScriptedHttpPeer.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A peer that records whether anything ever asks it for the image.
struct ImageBeacon {
    ScriptedHttpPeer peer{[](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(404, "", "text/plain"); }};
    QString markup() const {
        return QStringLiteral("<b>Bold</b> & <i>co</i><img src=\"%1/beacon.png\">").arg(peer.origin());
    }
};

// Every text item drawn in the view (list delegates included) that shows
// `markup`, each checked to be plain.
int plainTextItemsShowing(QQuickItem* item, const QString& markup) {
    int found = 0;
    if (item->inherits("QQuickText") && item->property("text").toString() == markup) {
        ++found;
        EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText)) << item->objectName().toStdString();
    }
    for (QQuickItem* child : item->childItems()) found += plainTextItemsShowing(child, markup);
    return found;
}

int plainTextItemsShowing(QObject* view, const QString& markup) {
    return plainTextItemsShowing(qobject_cast<QQuickItem*>(view), markup);
}

// Lets any image request that a view would start go out and land.
void settle(QmlViewLoader& loader) {
    loader.grab();
    QTest::qWait(300);
    loader.grab();
}

}  // namespace

TEST(PlainTextViews, ClosedScreenTitleAndSubtitle) {
    ImageBeacon beacon;
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("PadClosedColumn"),
                            {{"icon", "lock"}, {"title", beacon.markup()}, {"subtitle", beacon.markup()}}, 1200, 800,
                            &error))
        << error.toStdString();
    settle(loader);
    EXPECT_EQ(plainTextItemsShowing(loader.object(), beacon.markup()), 2);
    EXPECT_EQ(beacon.peer.connections(), 0);
}

// The booth root shows the event's own texts on its start screen.
TEST(PlainTextViews, BoothEventTitleOnTheStartScreen) {
    ImageBeacon beacon;
    BoothSettings settings;
    settings.setEventTitle(beacon.markup());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("RootView"), {{"settings", QVariant::fromValue(&settings)}}, 1200, 800,
                            &error))
        << error.toStdString();
    settle(loader);
    EXPECT_EQ(plainTextItemsShowing(loader.object(), beacon.markup()), 1);
    EXPECT_EQ(beacon.peer.connections(), 0);
}

TEST(PlainTextViews, SignInErrorFromTheService) {
    ImageBeacon beacon;
    const QString markup = beacon.markup();
    ScriptedHttpPeer service([markup](const ScriptedHttpPeer::Request&) {
        return ScriptedHttpPeer::reply(422, QJsonDocument(QJsonObject{{"error", markup}}).toJson());
    });
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());

    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LoginView"), {}, 1200, 800, &error)) << error.toStdString();
    QObject* form = nullptr;
    for (QObject* child : loader.object()->children()) {
        if (child->inherits("LoginViewModel")) form = child;
    }
    ASSERT_TRUE(form);
    form->setProperty("email", QStringLiteral("guest@example.test"));
    form->setProperty("password", QStringLiteral("secret"));
    QMetaObject::invokeMethod(form, "signIn");
    auto* shown = loader.object()->findChild<QQuickItem*>(QStringLiteral("signInError"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(waitUntil([&] { return shown->property("text").toString() == markup; }, 10000));
    settle(loader);
    EXPECT_EQ(plainTextItemsShowing(loader.object(), markup), 1);
    EXPECT_EQ(beacon.peer.connections(), 0);
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST(PlainTextViews, EventNamesInTheShell) {
    ImageBeacon beacon;
    // A closed local origin: the shell's sync has nowhere to go.
    ScriptedHttpPeer service([](const ScriptedHttpPeer::Request&) { return ScriptedHttpPeer::reply(503, "{}"); });
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    BoothEvent event = BoothEvent::make(beacon.markup());
    UserDefaults::standard().setData(QStringLiteral("com.vorquillane.events"),
                                     QJsonDocument(QJsonArray{event.toJson()}).toJson(QJsonDocument::Compact));

    VorquillaneApp app(&AuthService::shared());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("AppShell"), {{"app", QVariant::fromValue(&app)}}, 1200, 800, &error))
        << error.toStdString();
    settle(loader);
    EXPECT_EQ(plainTextItemsShowing(loader.object(), beacon.markup()), 1);
    EXPECT_EQ(beacon.peer.connections(), 0);
    UserDefaults::standard().remove(QStringLiteral("com.vorquillane.events"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
