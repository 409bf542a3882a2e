// The dashboard section's and the notifications panel's sign-in hand-off:
// against the stand-in service, and a scripted peer for the answers the
// stand-in never gives.

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "SignedInStoreTest.h"
#include "WaitUntil.h"

#include "Operator/MacWebDashboardViewModel.h"
#include "Operator/NotificationsPanelOverlayModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// True means that the attempt ended, not that a page shows: opened also comes when there is no
// token or the service refuses. The spy is connected before the attempt starts, so an outcome that
// arrives at once is still counted.
bool openAndWait(MacWebDashboardViewModel& model, const QString& path) {
    QSignalSpy opened(&model, &MacWebDashboardViewModel::opened);
    // Setting a different path starts an open by itself. For the path the model already has,
    // open() is called instead, which is the way a second try of the same page is made here.
    if (model.path() == path) model.open();
    else model.setPath(path);
    return waitUntil([&] { return opened.count() > 0; }, 20000);
}

// As with openAndWait, loaded marks the end of the attempt and comes on a failure too, so callers
// still have to look at showsPage or errorMessage.
bool loadAndWait(NotificationsPanelOverlayModel& model) {
    QSignalSpy loaded(&model, &NotificationsPanelOverlayModel::loaded);
    model.load();
    return waitUntil([&] { return loaded.count() > 0; }, 20000);
}

// What one answer brought. A status left at 0 means that no HTTP answer came, be it a timeout or a
// failed connection. The cookie is the whole Set-Cookie value with its attributes, so callers cut
// it down before they send it back.
struct Fetched {
    int status = 0;
    QString location;
    QByteArray cookie;
    QByteArray disposition;
    QByteArray body;
};

// One GET without following redirects.
Fetched fetch(const QUrl& url, const QByteArray& cookie = {}) {
    // The manager lives for this one call, so its cookie jar starts empty. A session set by an
    // earlier hand-off cannot slip into a later request, and a fetch without the cookie argument
    // acts as a signed-out browser.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Qt 6 follows redirects by default, which would replace the 302 and its Location, the very
    // things the tests check, with the page they lead to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!cookie.isEmpty()) request.setRawHeader("Cookie", cookie);
    QNetworkReply* reply = manager.get(request);
    Fetched fetched;
    // On a timeout the empty result goes back with status 0. The reply is a child of the manager
    // and is destroyed with it.
    if (!waitUntil([&] { return reply->isFinished(); }, 10000)) return fetched;
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.location = QString::fromUtf8(reply->rawHeader("Location"));
    fetched.cookie = reply->rawHeader("Set-Cookie");
    fetched.disposition = reply->rawHeader("Content-Disposition");
    fetched.body = reply->readAll();
    delete reply;
    return fetched;
}

}  // namespace

class WebHandoffServiceTest : public SignedInStoreTest {
protected:
    // GoogleTest makes a new fixture for every test, so this start runs before each one. The page
    // tests below look for demo entries by name, and the cookie test expects the Secure attribute.
    void SetUp() override { startSignedIn({.demo = true, .tls = true, .accessLog = true}); }
};

TEST_F(WebHandoffServiceTest, TheSectionShowsAOneTimeLinkOfTheServiceForItsPath) {
    MacWebDashboardViewModel model(nullptr, client.get());
    ASSERT_TRUE(openAndWait(model, QStringLiteral("/home")));
    EXPECT_TRUE(model.showsPage());
    // Just the origin and the /handoff/ prefix are compared, because the code behind them differs
    // from link to link.
    EXPECT_TRUE(model.url().toString().startsWith(service->origin() + QStringLiteral("/handoff/"))) << model.url().toString().toStdString();
    EXPECT_TRUE(model.errorMessage().isEmpty());
    const QUrl first = model.url();
    // "Try again" or a new path brings a new link.
    ASSERT_TRUE(openAndWait(model, QStringLiteral("/templates")));
    EXPECT_NE(model.url(), first);
    // Two opens cost two requests: a link already fetched is not used again for the second path.
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/web-handoff")), 2);
}

TEST_F(WebHandoffServiceTest, WithoutATokenNothingIsSentAndTryAgainChecksAgain) {
    // This takes the stored token away from the models, while the fixture's own token string stays
    // as it was.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    MacWebDashboardViewModel model(nullptr, client.get());
    ASSERT_TRUE(openAndWait(model, QStringLiteral("/home")));
    EXPECT_TRUE(model.showsError());
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Please sign in again."));
    // The path is the same as before, so this goes through open(). It has to end with its own
    // opened signal and the same sentence, not hang or stay silent.
    ASSERT_TRUE(openAndWait(model, QStringLiteral("/home")));
    EXPECT_EQ(model.errorMessage(), QStringLiteral("Please sign in again."));

    NotificationsPanelOverlayModel panel(nullptr, client.get());
    ASSERT_TRUE(loadAndWait(panel));
    EXPECT_EQ(panel.errorMessage(), QStringLiteral("Please sign in again."));
    // The count covers both opens of the section and the panel's load. Zero shows that the
    // sentence came from the missing token and not from an answer of the service.
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/web-handoff")), 0);
}

TEST_F(WebHandoffServiceTest, OnlyTheNewestOpenWritesItsOutcome) {
    MacWebDashboardViewModel model(nullptr, client.get());
    QSignalSpy opened(&model, &MacWebDashboardViewModel::opened);
    // Both paths are set without a turn of the event loop in between, so the first hand-off cannot
    // have received its answer when the second one replaces it.
    model.setPath(QStringLiteral("/home"));
    model.setPath(QStringLiteral("/settings/devices"));
    ASSERT_TRUE(waitUntil([&] { return opened.count() > 0; }, 20000));
    // The older hand-off's answer, if it came later, was dropped.
    QCoreApplication::processEvents();
    // An open that was overtaken must not announce itself either, so two calls of setPath give one
    // opened signal.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(model.showsPage());
}

// Each open first drops the section's web view, then holds a new one from
// the sent request on: shown with a link, dropped again on a failure; with
// no token none is made at all.
TEST_F(WebHandoffServiceTest, AWebViewIsHeldFromTheSentRequestOnAndOnlyForALink) {
    // The three flags as they stand together at one stateChanged signal. The defaulted comparison
    // makes two states equal when all three flags match.
    struct State {
        bool holdsWebView, showsPage, showsError;
        bool operator==(const State&) const = default;
    };
    // The cases share one model and run in this order, so each starts from what the one before it
    // left. The second and third begin with a page on show, and their first state, with all flags
    // off, is the old view being dropped. Moving a case changes what it tests.
    const struct {
        const char* name;
        const char* token;   // written to the keyring first; null: none
        std::vector<State> states;   // at each state change, in order
    } cases[] = {
        {"signed in, a new section", "", {{false, false, false}, {true, false, false}, {true, true, false}}},
        {"signed in, a page shown", "", {{false, false, false}, {true, false, false}, {true, true, false}}},
        {"refused token", "not-the-token", {{false, false, false}, {true, false, false}, {false, false, true}}},
        {"no token", nullptr, {{false, false, false}, {false, false, true}}},
    };
    MacWebDashboardViewModel model(nullptr, client.get());
    std::vector<State> seen;
    // The flags are read inside the signal, which records the states passed through on the way. A
    // look after the open had ended would see just the last one.
    QObject::connect(&model, &MacWebDashboardViewModel::stateChanged, &model,
                     [&] { seen.push_back({model.holdsWebView(), model.showsPage(), model.showsError()}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        if (!c.token) {
            KeychainStore::remove(QStringLiteral("deviceToken"));
        } else {
            // A text without characters selects the fixture's own token; other text is stored as
            // it stands.
            const QString value = *c.token ? QString::fromUtf8(c.token) : token;
            ASSERT_TRUE(KeychainStore::set(value, QStringLiteral("deviceToken"), &error)) << error.toStdString();
        }
        // Cleared right before the open, so that the list holds the changes of this case alone.
        seen.clear();
        ASSERT_TRUE(openAndWait(model, QStringLiteral("/home")));
        // The sizes must agree before the loop, which uses the index of a seen state to read the
        // expected ones and would otherwise run past their end.
        ASSERT_EQ(seen.size(), c.states.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            // GoogleTest has no printer for this local type and would show its raw bytes, so the
            // message spells the flags out.
            EXPECT_EQ(seen[i], c.states[i]) << "state " << i << ": holds " << seen[i].holdsWebView << ", page "
                                            << seen[i].showsPage << ", error " << seen[i].showsError;
        }
    }
    // What is sent is unchanged: one hand-off per open that had a token.
    EXPECT_EQ(service->countRequests(QStringLiteral("POST"), QStringLiteral("/api/v1/device/web-handoff")), 3);
}

TEST_F(WebHandoffServiceTest, ThePanelLoadsItsOwnPath) {
    NotificationsPanelOverlayModel panel(nullptr, client.get());
    // Before load() neither flag is set. That third condition, neither page nor error, is the
    // waiting one.
    EXPECT_FALSE(panel.showsPage());
    EXPECT_FALSE(panel.showsError());   // the spinner
    ASSERT_TRUE(loadAndWait(panel));
    ASSERT_TRUE(panel.showsPage());
    // Following the link by hand shows which path the panel asked for, as the service redirects to
    // it.
    const Fetched handoff = fetch(panel.url());
    EXPECT_EQ(handoff.status, 302);
    EXPECT_EQ(handoff.location, QStringLiteral("/notifications-panel"));
}

TEST_F(WebHandoffServiceTest, ALinkSignsInOnceAndThePagesNeedItsCookie) {
    MacWebDashboardViewModel model(nullptr, client.get());
    ASSERT_TRUE(openAndWait(model, QStringLiteral("/settings/devices")));
    const QString origin = service->origin();
    // Without the cookie every dashboard page sends the browser to sign in.
    for (const char* path : {"/home", "/templates", "/ai-prompts", "/attract-screens", "/settings/account",
                             "/settings/devices", "/settings/security", "/notifications-panel", "/home/report.csv"}) {
        // No cookie is passed here, so each of these requests comes from a browser that is not
        // signed in.
        const Fetched page = fetch(QUrl(origin + QString::fromLatin1(path)));
        EXPECT_EQ(page.status, 302) << path;
        EXPECT_EQ(page.location, QStringLiteral("/login")) << path;
    }
    // The help page answers without a session, which shows that the redirects above belong to the
    // dashboard pages and not to every address of the service.
    EXPECT_EQ(fetch(QUrl(origin + QStringLiteral("/help"))).status, 200);

    // This first fetch spends the link. The checks of its cookie and the later fetch of the same
    // address depend on that order.
    const Fetched first = fetch(model.url());
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.location, QStringLiteral("/settings/devices"));
    // HttpOnly keeps page scripts from reading the cookie, SameSite=Lax holds it back from most
    // cross-site requests, and Secure limits it to encrypted connections.
    EXPECT_TRUE(first.cookie.contains("HttpOnly")) << first.cookie.toStdString();
    EXPECT_TRUE(first.cookie.contains("SameSite=Lax"));
    EXPECT_TRUE(first.cookie.contains("Secure"));
    // A Set-Cookie value has the form "name=value; HttpOnly; ...", while a Cookie header carries
    // just the pair, so everything from the first semicolon on is cut off.
    const QByteArray cookie = first.cookie.left(first.cookie.indexOf(';'));
    const Fetched devices = fetch(QUrl(origin + QStringLiteral("/settings/devices")), cookie);
    EXPECT_EQ(devices.status, 200);
    const Fetched report = fetch(QUrl(origin + QStringLiteral("/home/report.csv")), cookie);
    EXPECT_EQ(report.status, 200);
    // The disposition type is case-insensitive, and a file name may follow it, so the start of the
    // lowered text is compared.
    EXPECT_TRUE(report.disposition.toLower().startsWith("attachment"));

    // A spent code leads to the sign-in page.
    const Fetched spent = fetch(model.url());
    EXPECT_EQ(spent.status, 302);
    EXPECT_EQ(spent.location, QStringLiteral("/login"));
    EXPECT_TRUE(spent.cookie.isEmpty());
    // A code the service never gave out gets the same answer as a spent one.
    EXPECT_EQ(fetch(QUrl(origin + QStringLiteral("/handoff/unknown"))).location, QStringLiteral("/login"));
}

namespace {

// The session cookie a hand-off link for `path` sets.
QByteArray signedInCookie(APIClient* client, const QString& path) {
    // This runs a whole hand-off through a real model and then spends its link, so the caller gets
    // the session and the link cannot be used again.
    MacWebDashboardViewModel model(nullptr, client);
    // An open that does not end in time gives an empty cookie, which would make later fetches look
    // signed out. Callers can check for it before going on.
    if (!openAndWait(model, path)) return {};
    const Fetched handoff = fetch(model.url());
    return handoff.cookie.left(handoff.cookie.indexOf(';'));
}

}  // namespace

// Each section of the web dashboard shows the account's own data from the
// service's store, as plain HTML, and says where the app's own screens are.
TEST_F(WebHandoffServiceTest, EachSectionPageShowsTheAccountsOwnDataWithoutScripts) {
    const QByteArray cookie = signedInCookie(client.get(), QStringLiteral("/home"));
    ASSERT_FALSE(cookie.isEmpty());
    const QString origin = service->origin();
    // Two pages share the title "Content", so the expected fragments are what tells them apart.
    // Some fragments are markup, because the raw HTML is searched and not the visible text.
    const struct {
        const char* path;
        const char* title;
        QStringList shows;
    } pages[] = {
        {"/home", "Business", {"Demo: DSLR booth", "Demo: mirror booth", "Demo: past party", "Demo: tablet booth",
                               "id=\"report\"", "id=\"newWindow\" href=\"/templates\" target=\"_blank\""}},
        {"/templates", "Templates", {"Demo overlay frame", "Demo mode overlays", "Garden Party Strip", "Classic 4x6",
                                     "src=\"/templates/tpl_8f2c41/thumbnail.png\""}},
        {"/ai-prompts", "Content", {"Wedding Basics", "Noir", "Renaissance Portrait", "Welcome"}},
        {"/attract-screens", "Content", {"Sticker sets", "AI prompts", "Attract screens", "Welcome"}},
        {"/settings/account", "Account", {"Demo Booth", BoothServiceProcess::demoEmail(), "Test booth"}},
        {"/settings/devices", "Devices", {"Test booth"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        const Fetched shown = fetch(QUrl(origin + QString::fromLatin1(page.path)), cookie);
        ASSERT_EQ(shown.status, 200);
        const QString body = QString::fromUtf8(shown.body);
        EXPECT_TRUE(body.contains(QStringLiteral("<title>%1</title>").arg(QLatin1String(page.title))));
        for (const QString& name : page.shows) EXPECT_TRUE(body.contains(name)) << name.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("id=\"nativeScreens\"")));
        EXPECT_TRUE(body.contains(QStringLiteral("Library menu")) && body.contains(QStringLiteral("Account menu")));
        // Inline handlers and script addresses are looked for as well as script elements, in any
        // letter case, since HTML ignores case in tag and attribute names.
        for (const char* script : {"<script", "onclick", "onerror", "onload", "javascript:"})
            EXPECT_FALSE(body.contains(QLatin1String(script), Qt::CaseInsensitive)) << script;
        EXPECT_FALSE(body.contains(token)) << "no token on the page";
        EXPECT_FALSE(body.contains(QStringLiteral("/handoff/")));
    }

    // Every name the device lists of the account's own is on its section's page.
    const struct {
        const char* path;
        const char* list;
        const char* key;
    } lists[] = {{"/home", "device/events", "events"},
                 {"/templates", "device/templates", "templates"},
                 {"/ai-prompts", "device/sticker-sets", "stickerSets"},
                 {"/ai-prompts", "device/filters", "filters"},
                 {"/ai-prompts", "device/ai-prompts", "prompts"}};
    // The device interface serves as the reference here: whatever it lists for the account must be
    // found on the matching page, so no names have to be written into the test.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        const QString body = QString::fromUtf8(fetch(QUrl(origin + QString::fromLatin1(list.path)), cookie).body);
        const QJsonArray items = service->send("GET", QString::fromLatin1(list.list), {}, token).json().value(QLatin1String(list.key)).toArray();
        // An empty list would let the loop below pass without checking a single name.
        ASSERT_FALSE(items.isEmpty());
        for (const QJsonValue& item : items) {
            // Library entries are not the account's own. An item without the field reads as false
            // and is therefore checked.
            if (item.toObject().value(QStringLiteral("isLibrary")).toBool()) continue;
            const QString name = item.toObject().value(QStringLiteral("name")).toString();
            // The page holds HTML, so the name is escaped before the search: "A & B" has to be
            // looked for as "A &amp; B".
            EXPECT_TRUE(body.contains(name.toHtmlEscaped())) << name.toStdString();
        }
    }

    // The business page counts each event's captures as its media list does.
    const Fetched business = fetch(QUrl(origin + QStringLiteral("/home")), cookie);
    const qsizetype mirror = service->send("GET", QStringLiteral("device/events/demo-mirror/media"), {}, token)
                                 .json().value(QStringLiteral("media")).toArray().size();
    // With no captures, a page that printed 0 for every event would pass the comparison below.
    ASSERT_GT(mirror, 0);
    // The fixed cells pin the row to one event, the third cell may hold any text without markup,
    // and the digits of the fourth are captured as the count.
    const QRegularExpressionMatch row =
        QRegularExpression(QStringLiteral("<td>Demo: mirror booth</td><td>Mirror</td><td>[^<]*</td><td>(\\d+)</td>"))
            .match(QString::fromUtf8(business.body));
    ASSERT_TRUE(row.hasMatch()) << business.body.toStdString();
    EXPECT_EQ(row.captured(1).toLongLong(), mirror);

    // A template's thumbnail is a picture of its canvas, for the signed-in
    // account only.
    const Fetched thumbnail = fetch(QUrl(origin + QStringLiteral("/templates/tpl_8f2c41/thumbnail.png")), cookie);
    ASSERT_EQ(thumbnail.status, 200);
    const QImage picture = QImage::fromData(thumbnail.body, "PNG");
    // The height goes from 1800 to 240, so the width becomes 600 * 240 / 1800 = 80. Data that is
    // not a PNG gives a null image of size 0 x 0 and fails here too.
    EXPECT_EQ(picture.size(), QSize(80, 240)) << "600 x 1800 at 240 pixels high";
    EXPECT_EQ(fetch(QUrl(origin + QStringLiteral("/templates/tpl_8f2c41/thumbnail.png"))).location, QStringLiteral("/login"));
    EXPECT_EQ(fetch(QUrl(origin + QStringLiteral("/templates/no-such/thumbnail.png")), cookie).status, 404);
}

// Text from the store is shown as text, and a token in the address opens
// nothing: the pages take the hand-off's cookie alone.
TEST_F(WebHandoffServiceTest, StoreTextIsEscapedAndOnlyTheSessionCookieOpensAPage) {
    // The text would run a script if it reached the page as markup. It is stored as a template's
    // name, which the templates page shows.
    const QString hostile = QStringLiteral("<img src=x onerror=alert(1)>");
    const auto created = service->send(
        "POST", QStringLiteral("device/templates"),
        QJsonDocument(QJsonObject{{"name", hostile}, {"width", 1200}, {"height", 1800}}).toJson(), token);
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QByteArray cookie = signedInCookie(client.get(), QStringLiteral("/templates"));
    const Fetched page = fetch(QUrl(service->origin() + QStringLiteral("/templates")), cookie);
    ASSERT_EQ(page.status, 200);
    // Just the angle brackets of this text need replacing, so the rest of it, onerror included,
    // may stand on the page as plain words.
    EXPECT_TRUE(page.body.contains("&lt;img src=x onerror=alert(1)&gt;")) << page.body.toStdString();
    EXPECT_FALSE(page.body.contains("<img src=x"));
    EXPECT_FALSE(page.body.contains("onerror=alert(1)\""));

    for (const QString& address : {QStringLiteral("/templates?token=") + token, QStringLiteral("/home?session=") + token}) {
        // No cookie goes along, so the token in the address is the request's sole credential, and
        // it is a valid one for the device interface.
        const Fetched refused = fetch(QUrl(service->origin() + address));
        EXPECT_EQ(refused.status, 302) << address.toStdString();
        EXPECT_EQ(refused.location, QStringLiteral("/login"));
    }
}

TEST_F(WebHandoffServiceTest, TheServiceRefusesANextThatLeavesItsSite) {
    // Each entry fails in its own way: no text, no leading slash, a second slash that makes the
    // next part a host, a backslash that browsers read as a slash, a full address, and a line
    // break inside the path.
    const QStringList refused{QString(), QStringLiteral("home"), QStringLiteral("//evil.example/x"),
                              QStringLiteral("/\\evil.example"), QStringLiteral("https://evil.example/"),
                              QStringLiteral("/a\nb")};
    for (const QString& next : refused) {
        QNetworkRequest request(QUrl(service->apiBase() + QStringLiteral("/device/web-handoff")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The request carries a valid token, so the 400 expected below is about the path and not
        // about the sign-in.
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.post(request, QJsonDocument(QJsonObject{{QStringLiteral("next"), next}}).toJson());
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400) << next.toStdString();
        delete reply;
    }
}

TEST_F(WebHandoffServiceTest, ViewingThePanelMarksTheNotificationsRead) {
    NotificationsPanelOverlayModel panel(nullptr, client.get());
    ASSERT_TRUE(loadAndWait(panel));
    // The steps have to run in this order: the link gives the cookie, the cookie opens the page,
    // and the unread count is asked for after the page was served.
    const Fetched handoff = fetch(panel.url());
    const QByteArray cookie = handoff.cookie.left(handoff.cookie.indexOf(';'));
    const Fetched page = fetch(QUrl(service->origin() + QStringLiteral("/notifications-panel")), cookie);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("vorquillane-open://open?d=/settings/devices")) << page.body.toStdString();
    QNetworkRequest request(QUrl(service->apiBase() + QStringLiteral("/device/notifications-unread")));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 10000));
    // The default of -1 makes an answer that is not JSON, or lacks the number, fail instead of
    // passing as 0.
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("unread")).toInt(-1), 0);
    delete reply;
}

TEST(WebHandoffAnswers, UnusableLinksAndFailuresGiveTheirSentences) {
    // The rows fall into three groups. A readable answer whose link is empty, relative or of
    // another scheme gives the model's own sentence, an answer that cannot be read as a link gives
    // the reading sentence, and an error status gives the signed-out text for 401 or the server's
    // message for 500.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
        const char* dashboardText;
    } cases[] = {
        {"empty url", 200, R"j({"url":""})j", "application/json", "Couldn't open the dashboard."},
        {"script url", 200, R"j({"url":"javascript:alert(1)"})j", "application/json", "Couldn't open the dashboard."},
        {"file url", 200, R"j({"url":"file:///etc/passwd"})j", "application/json", "Couldn't open the dashboard."},
        {"relative url", 200, R"j({"url":"/handoff/x"})j", "application/json", "Couldn't open the dashboard."},
        {"number url", 200, R"j({"url":1})j", "application/json", "Something went wrong reading the server's response."},
        {"null", 200, "null", "application/json", "Something went wrong reading the server's response."},
        {"html", 200, "<html>hi</html>", "text/html", "Something went wrong reading the server's response."},
        {"refused token", 401, R"j({"error":"Unauthorized"})j", "application/json", "You've been signed out. Please sign in again."},
        {"server message", 500, R"j({"error":"The dashboard is down"})j", "application/json", "The dashboard is down"},
    };
    QString error;
    // Any stored token will do, as the peer does not look at it. Without one the models would stop
    // before sending, and no scripted answer would be reached.
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("t0ken"), QStringLiteral("deviceToken"), &error)) << error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer gives the same answer to every request, so the section and the panel are tested
        // against identical bytes.
        ScriptedHttpPeer peer([&c](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(c.status, c.body, c.contentType);
        });
        APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), quickClientTiming(3000ms));
        MacWebDashboardViewModel model(nullptr, &client);
        ASSERT_TRUE(openAndWait(model, QStringLiteral("/home")));
        EXPECT_FALSE(model.showsPage());
        EXPECT_EQ(model.errorMessage(), QString::fromUtf8(c.dashboardText));
        NotificationsPanelOverlayModel panel(nullptr, &client);
        ASSERT_TRUE(loadAndWait(panel));
        EXPECT_FALSE(panel.showsPage());
        // The fallback sentence is the one text that differs between the two models. The others
        // come through the shared client and must read the same in both.
        const QString expected = QString::fromUtf8(c.dashboardText) == QStringLiteral("Couldn't open the dashboard.")
                                     ? QStringLiteral("Couldn't open notifications.")
                                     : QString::fromUtf8(c.dashboardText);
        EXPECT_EQ(panel.errorMessage(), expected);
    }
    // The stored token outlives this test, so it is taken out again for whatever runs next.
    KeychainStore::remove(QStringLiteral("deviceToken"));
}
