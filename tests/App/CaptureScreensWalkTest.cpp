// The capture screens walked through the application's own window against
// the stand-in's demo account: on the mirror booth's Captures tab two
// captures are selected and deleted, and the service lists two fewer; on the
// past party's gallery e-mail screen the event's own client is chosen and
// Send reports the address the service sent to.

#include "BoothServiceProcess.h"
#include "Core/UserDefaults.h"
#include "DemoAppWindow.h"
#include "Operator/SendGalleryEmailNowModel.h"
#include "Platform/KeychainStore.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "WindowHand.h"

#include <QJsonArray>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

// Asks the service directly for an event's capture ids, so the window's own list is not taken as
// proof of a deletion. An answer without a media array gives an empty list.
QStringList captureWalkListed(const BoothServiceProcess& service, const QString& token, const QString& eventID) {
    const auto answer = service.send("GET", QStringLiteral("device/events/") + eventID + "/media", {}, token);
    QStringList ids;
    for (const QJsonValue& value : answer.json().value("media").toArray())
        ids.append(value.toObject().value("id").toString());
    return ids;
}

// Opens the dashboard of `eventName` from the events list (after going back
// to it when another dashboard shows).
bool captureWalkOpenEvent(WindowHand& hand, const QString& eventName) {
    if (QQuickItem* dashboard = hand.visible(QStringLiteral("eventDashboardView"))) {
        // The back button is looked for inside the dashboard only, so one of the same name
        // elsewhere in the window is not clicked.
        if (QQuickItem* back = WindowHand::visibleIn(dashboard, QStringLiteral("backButton"))) hand.click(back);
    }
    if (!waitUntil([&] { return hand.eventCard(eventName) != nullptr; }, 15000)) return false;
    // Scrolled to the card, as the operator would.
    QQuickItem* scroll = hand.visible(QStringLiteral("eventsScroll"));
    if (!scroll) return false;
    // At 120 a step, 100 steps cover up to 12000 of list height; the bound ends the loop even if
    // the card never fits the view.
    for (int step = 0; step < 100; ++step) {
        QQuickItem* card = hand.eventCard(eventName);
        // The card's rectangle in the coordinates of the scroll area itself, where 0 to its height
        // is the part on show. The card counts as reached only when it lies wholly inside.
        const QRectF inList = card->mapRectToItem(scroll, QRectF(0, 0, card->width(), card->height()));
        if (inList.top() >= 0 && inList.bottom() <= scroll->height()) break;
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        // Stops at the end of the content: with a content height of 2000 and a view of 600 the end
        // is 1400, so a step from 1350 goes to 1400 and not to 1470.
        scroll->setProperty("contentY", std::min(end, scroll->property("contentY").toDouble() + 120));
    }
    hand.click(hand.eventCard(eventName));
    return hand.waitFor(QStringLiteral("eventDashboardView"));
}

}  // namespace

TEST(CaptureScreensWalk, TwoCapturesGoFromTheMirrorBoothAndThePastPartysClientIsSentItsGallery) {
    BoothServiceProcess service(BoothServiceProcess::Options{.demo = true, .tls = false});
    ASSERT_TRUE(service.isRunning());
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    // A separate sign-in for the checks, made before the window's own, so the listings do not use
    // the window's session.
    const QString checkToken = service.signInDemoDevice(QStringLiteral("WALK-CHECK"));

    DemoAppWindow walk(service);
    ASSERT_NE(walk.window, nullptr);
    walk.signIn(service);
    WindowHand hand(walk.window);

    // The mirror booth's Captures tab: Select, two tiles, Delete, confirm.
    const QStringList before = captureWalkListed(service, checkToken, QStringLiteral("demo-mirror"));
    // Three or more captures guarantee two tiles to select and at least one capture that must
    // survive.
    ASSERT_GE(before.size(), 3);
    ASSERT_TRUE(captureWalkOpenEvent(hand, QStringLiteral("Demo: mirror booth")));
    ASSERT_TRUE(hand.press(QStringLiteral("tabCaptures")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("captureTile1"), 15000));
    ASSERT_TRUE(hand.press(QStringLiteral("selectPill")));
    // deletePill shows that selecting has begun; the tiles are pressed only after it appears.
    ASSERT_TRUE(hand.waitFor(QStringLiteral("deletePill")));
    ASSERT_TRUE(hand.press(QStringLiteral("captureTile0")));
    ASSERT_TRUE(hand.press(QStringLiteral("captureTile1")));
    ASSERT_TRUE(hand.press(QStringLiteral("deletePill")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("deleteSelectedAlert")));
    QQuickItem* alert = hand.visible(QStringLiteral("deleteSelectedAlert"));
    // Searched within the alert, so that only this alert's confirm button can match.
    QQuickItem* confirm = WindowHand::visibleIn(alert, QStringLiteral("alertConfirm"));
    ASSERT_TRUE(confirm);
    hand.click(confirm);
    // The count comes from the service on each try, so the wait ends when the deletion has taken
    // effect there, not when the tiles vanish.
    ASSERT_TRUE(waitUntil(
        [&] { return captureWalkListed(service, checkToken, QStringLiteral("demo-mirror")).size() == before.size() - 2; },
        10000));
    // A little more time, then the same count again: a further deletion arriving late would bring
    // it below two fewer.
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
    // The model has to finish loading before the page is examined, since the scroll position
    // checked below is the one after its content has come in.
    ASSERT_TRUE(waitUntil([&] { return !gallery->loading(); }, 15000));
    QQuickItem* page = hand.visible(QStringLiteral("galleryPage"));
    ASSERT_TRUE(page);
    // Loaded, the page still shows its top.
    runEventLoopFor(500);
    // The top of a Flickable is originY, which need not be 0, so the two are compared with each
    // other.
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), page->property("originY").toDouble());
    ASSERT_TRUE(hand.bringIntoView(page, QStringLiteral("clientPicker")));
    ASSERT_TRUE(hand.press(QStringLiteral("clientPicker")));
    ASSERT_TRUE(hand.waitFor(QStringLiteral("clientOption0")));
    ASSERT_TRUE(hand.press(QStringLiteral("clientOption0")));
    // Choosing a client also saves settings. Waiting for both conditions keeps Send from being
    // pressed while that save is still running.
    ASSERT_TRUE(waitUntil([&] { return gallery->clientChosen() && !gallery->savingSettings(); }, 10000));
    // Read before sending and kept, so the result text is compared with the address that was
    // chosen at the time of the press.
    const QString email = gallery->clientEmail();
    ASSERT_FALSE(email.isEmpty());
    ASSERT_TRUE(hand.bringIntoView(page, QStringLiteral("sendGalleryEmailButton")));
    ASSERT_TRUE(hand.press(QStringLiteral("sendGalleryEmailButton")));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The result counts only once it has text; an item that is shown but still empty keeps
            // the wait going.
            QQuickItem* result = hand.visible(QStringLiteral("galleryEmailResult"));
            return result && !result->property("text").toString().isEmpty();
        },
        10000));
    EXPECT_EQ(hand.visible(QStringLiteral("galleryEmailResult"))->property("text").toString(),
              QStringLiteral("Sent to %1.").arg(email));

    // Only messages that mention qrc:/ are kept, which is where QML files built into the program
    // report from; other warnings do not fail the walk.
    const QStringList qmlWarnings = TestEnvironment::takeWarnings().filter(QStringLiteral("qrc:/"));
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
    // The sign-in left a token and a service origin outside the window object; both are cleared
    // here.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}
