// The capture screens walked through the application's own window against
// the stand-in's demo account: on the mirror booth's Captures tab two
// captures are selected and deleted, and the service lists two fewer; on the
// past party's gallery e-mail screen the event's own client is chosen and
// Send reports the address the service sent to.

#include "App/VorquillaneApp.h"
#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Platform/KeychainStore.h"
#include "Service/AuthService.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Finds what the operator can see by its object name and clicks it.
class CaptureWalkHand {
public:
    explicit CaptureWalkHand(QQuickWindow* window) : m_window(window) {}

    QQuickItem* visible(const QString& name) const { return visibleIn(m_window->contentItem(), name); }
    static QQuickItem* visibleIn(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (!child->isVisible() || child->opacity() <= 0) continue;
            if (child->objectName() == name) return child;
            if (QQuickItem* found = visibleIn(child, name)) return found;
        }
        return nullptr;
    }
    bool waitFor(const QString& name, int timeoutMs = 10000) const {
        return waitUntil([&] { return visible(name) != nullptr; }, timeoutMs);
    }
    static QRectF windowRect(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void click(QQuickItem* item) {
        (void)m_window->grabWindow();   // lays out what was just shown
        QTest::mouseClick(m_window, Qt::LeftButton, {}, windowRect(item).center().toPoint());
    }
    bool press(const QString& name) {
        QQuickItem* item = visible(name);
        if (!item) return false;
        click(item);
        return true;
    }
    // Scrolls `page` (a flickable) until `name` lies wholly inside it, as the
    // operator's wheel would.
    bool bringIntoView(QQuickItem* page, const QString& name) {
        for (int step = 0; step < 200; ++step) {
            QQuickItem* item = visible(name);
            if (item) {
                const QRectF inPage = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
                if (inPage.top() >= 0 && inPage.bottom() <= page->height()) return true;
            }
            const double end = page->property("originY").toDouble() + page->property("contentHeight").toDouble() -
                               page->height();
            const double y = page->property("contentY").toDouble();
            if (y >= end) return item != nullptr;
            page->setProperty("contentY", std::min(end, y + 120));
            (void)m_window->grabWindow();
        }
        return false;
    }

private:
    QQuickWindow* m_window;
};

QQuickItem* captureWalkEventCard(const CaptureWalkHand& hand, const QString& eventName) {
    QQuickItem* list = hand.visible(QStringLiteral("eventsListView"));
    if (!list) return nullptr;
    QList<QQuickItem*> items = list->childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        items.append(item->childItems());
        if (item->objectName() != QStringLiteral("eventCard") || !item->isVisible() ||
            item->property("eventName").toString() != eventName)
            continue;
        return CaptureWalkHand::visibleIn(item, QStringLiteral("eventCardOpen"));
    }
    return nullptr;
}

QStringList captureWalkListed(const BoothServiceProcess& service, const QString& token, const QString& eventID) {
    const auto answer = service.send("GET", QStringLiteral("device/events/") + eventID + "/media", {}, token);
    QStringList ids;
    for (const QJsonValue& value : answer.json().value("media").toArray())
        ids.append(value.toObject().value("id").toString());
    return ids;
}

// Opens the dashboard of `eventName` from the events list (after going back
// to it when another dashboard shows).
bool captureWalkOpenEvent(CaptureWalkHand& hand, const QString& eventName) {
    if (QQuickItem* dashboard = hand.visible(QStringLiteral("eventDashboardView"))) {
        if (QQuickItem* back = CaptureWalkHand::visibleIn(dashboard, QStringLiteral("backButton"))) hand.click(back);
    }
    if (!waitUntil([&] { return captureWalkEventCard(hand, eventName) != nullptr; }, 15000)) return false;
    // Scrolled to the card, as the operator would.
    QQuickItem* scroll = hand.visible(QStringLiteral("eventsScroll"));
    if (!scroll) return false;
    for (int step = 0; step < 100; ++step) {
        QQuickItem* card = captureWalkEventCard(hand, eventName);
        const QRectF inList = card->mapRectToItem(scroll, QRectF(0, 0, card->width(), card->height()));
        if (inList.top() >= 0 && inList.bottom() <= scroll->height()) break;
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::min(end, scroll->property("contentY").toDouble() + 120));
    }
    hand.click(captureWalkEventCard(hand, eventName));
    return hand.waitFor(QStringLiteral("eventDashboardView"));
}

}  // namespace

TEST(CaptureScreensWalk, TwoCapturesGoFromTheMirrorBoothAndThePastPartysClientIsSentItsGallery) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service.origin());
    const QString checkToken = service.signInDemoDevice(QStringLiteral("WALK-CHECK"));
    TestEnvironment::takeWarnings();

    AuthService auth;
    VorquillaneApp app(&auth);
    QQmlApplicationEngine engine;
    QQuickWindow* window = app.createWindow(engine);
    ASSERT_NE(window, nullptr);
    app.onFinished();
    awaitTask(auth.login(BoothServiceProcess::demoEmail(), service.demoPassword()));
    app.onSignedIn();
    CaptureWalkHand hand(window);

    // The mirror booth's Captures tab: Select, two tiles, Delete, confirm.
    const QStringList before = captureWalkListed(service, checkToken, QStringLiteral("demo-mirror"));
    ASSERT_GE(before.size(), 3);
    ASSERT_TRUE(captureWalkOpenEvent(hand, QStringLiteral("Demo: mirror booth")));
    ASSERT_TRUE(hand.press(QStringLiteral("tabCaptures")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("captureTile1"), 15000));
    ASSERT_TRUE(hand.press(QStringLiteral("selectPill")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("deletePill")));
    ASSERT_TRUE(hand.press(QStringLiteral("captureTile0")));
    ASSERT_TRUE(hand.press(QStringLiteral("captureTile1")));
    ASSERT_TRUE(hand.press(QStringLiteral("deletePill")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("deleteSelectedAlert")));
    QQuickItem* alert = hand.visible(QStringLiteral("deleteSelectedAlert"));
    QQuickItem* confirm = CaptureWalkHand::visibleIn(alert, QStringLiteral("alertConfirm"));
    ASSERT_TRUE(confirm);
    hand.click(confirm);
    ASSERT_TRUE(waitUntil(
        [&] { return captureWalkListed(service, checkToken, QStringLiteral("demo-mirror")).size() == before.size() - 2; },
        10000));
    runEventLoopFor(300);
    EXPECT_EQ(captureWalkListed(service, checkToken, QStringLiteral("demo-mirror")).size(), before.size() - 2);
    EXPECT_FALSE(hand.visible(QStringLiteral("capturesError")));

    // The past party: "Send gallery", the event's own client, Send.
    ASSERT_TRUE(captureWalkOpenEvent(hand, QStringLiteral("Demo: past party")));
    ASSERT_TRUE(hand.press(QStringLiteral("sendGalleryButton")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("sendGalleryEmailNowView")));
    auto* gallery = qobject_cast<SendGalleryEmailNowModel*>(
        hand.visible(QStringLiteral("sendGalleryEmailNowView"))->property("model").value<QObject*>());
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(waitUntil([&] { return !gallery->loading(); }, 15000));
    QQuickItem* page = hand.visible(QStringLiteral("galleryPage"));
    ASSERT_TRUE(page);
    // Loaded, the page still shows its top.
    runEventLoopFor(500);
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), page->property("originY").toDouble());
    ASSERT_TRUE(hand.bringIntoView(page, QStringLiteral("clientPicker")));
    ASSERT_TRUE(hand.press(QStringLiteral("clientPicker")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("clientOption0")));
    ASSERT_TRUE(hand.press(QStringLiteral("clientOption0")));
    ASSERT_TRUE(waitUntil([&] { return gallery->clientChosen() && !gallery->savingSettings(); }, 10000));
    const QString email = gallery->clientEmail();
    ASSERT_FALSE(email.isEmpty());
    ASSERT_TRUE(hand.bringIntoView(page, QStringLiteral("sendGalleryEmailButton")));
    ASSERT_TRUE(hand.press(QStringLiteral("sendGalleryEmailButton")));
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* result = hand.visible(QStringLiteral("galleryEmailResult"));
            return result && !result->property("text").toString().isEmpty();
        },
        10000));
    EXPECT_EQ(hand.visible(QStringLiteral("galleryEmailResult"))->property("text").toString(),
              QStringLiteral("Sent to %1.").arg(email));

    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
