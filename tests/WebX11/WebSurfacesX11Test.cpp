// The web sheet on a real X server with the web engine running, showing the
// stand-in service's /privacy page over HTTPS. The engine does not know the
// service's private authority: the page shows only when the "serviceCAFile"
// setting names that authority, never for another one or none. Then the
// dashboard's web view and the settings' live preview against the same
// service. The sheet's refusals run first: the engine remembers a
// certificate it was told to accept, so the tests keep their file order.

#include "BoothServiceProcess.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "Core/UserDefaults.h"
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJSValue>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QUrlQuery>
#include <QWindow>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "Operator/MacWebDashboardViewModel.h"
#include "Operator/MacWebViewCoordinator.h"
#include "Platform/KeychainStore.h"
#include "Platform/WebEngineSetup.h"
#include "Service/ServiceTrust.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtWebEngineQuick/qquickwebengineprofile.h>

namespace {

// A second, unrelated authority, made as the service's own is.
QString makeOtherAuthority(const QTemporaryDir& folder) {
    // Runs the script into the caller's folder and returns the path of its ca.pem, or an empty
    // string when the script does not start, takes over a minute or exits with an error. The
    // folder must outlive the path, as QTemporaryDir deletes its files.
    QProcess maker;
    maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {folder.path()});
    if (!maker.waitForFinished(60000) || maker.exitCode() != 0) return {};
    return folder.filePath(QStringLiteral("ca.pem"));
}

// `finished` says only that the load ended, well or badly; the title tells which page came up.
// Both stay at their defaults when the sheet cannot be made.
struct ShownPage {
    bool finished = false;
    QString title;
};

// Opens the sheet on `url` and waits for the page's load to end.
ShownPage showInSheet(const QString& url) {
    // Local, so each call shows a new sheet and drops it at the end; the title is copied out
    // before that.
    QmlViewLoader loader;
    QString error;
    const QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Privacy Policy")},
                                 {QStringLiteral("url"), QUrl(url)}};
    // A fatal ASSERT cannot return a value, so the failure is recorded and an empty result
    // returned.
    if (!loader.load(QStringLiteral("WebViewSheet"), properties, 520, 640, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    ShownPage shown;
    QQuickItem* page = nullptr;
    // Progress must be 100 as well, because a page that has not begun to load is not loading
    // either. The item is looked up on each try and stays null if it never appears.
    shown.finished = waitUntil([&] {
        page = loader.item(QStringLiteral("inAppWebView"));
        return page && !page->property("loading").toBool() && page->property("loadProgress").toInt() == 100;
    }, 60000);
    if (page) shown.title = page->property("title").toString();
    return shown;
}

}  // namespace

TEST(WebViewSheetX11, TheServicePageShowsOnlyThroughTheAuthorityOfTheSetting) {
    BoothServiceProcess service({.tls = true});
    ASSERT_TRUE(service.isRunning());
    const QString serviceAuthority = BoothServiceProcess::caCertificatePath();
    ASSERT_FALSE(serviceAuthority.isEmpty());
    QTemporaryDir otherFolder;
    const QString otherAuthority = makeOtherAuthority(otherFolder);
    ASSERT_FALSE(otherAuthority.isEmpty()) << "scripts/make-test-certs failed";
    const QString address = service.origin() + QStringLiteral("/privacy");

    // The refusals first: the engine remembers a certificate it was told to accept.
    const struct {
        const char* name;
        QString authority;
        bool shows;
    } cases[] = {
        {"no authority set", QString(), false},
        {"another authority", otherAuthority, false},
        {"the service's authority", serviceAuthority, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty authority stands for no setting at all, so the key is removed, whatever an
        // earlier test left in it.
        if (c.authority.isEmpty()) UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
        else UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), c.authority);
        const ShownPage shown = showInSheet(address);
        EXPECT_TRUE(shown.finished) << "the load ended";
        // A refused page ends its load too, so only the title separates the cases.
        if (c.shows) EXPECT_EQ(shown.title, QStringLiteral("Privacy Policy"));
        else EXPECT_NE(shown.title, QStringLiteral("Privacy Policy"));
    }
    TestEnvironment::takeWarnings();
}

namespace dashboard {

// A one-time link for `next`, straight from the service.
QString handoffLink(const BoothServiceProcess& service, const QString& token, const QString& next) {
    // Posts the wanted path as "next" with the device token and returns the "url" of the answer. A
    // wait of over 10 seconds, an answer that is not JSON or one without "url" gives an empty
    // string.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.apiBase() + QStringLiteral("/device/web-handoff")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = manager.post(request, QJsonDocument(QJsonObject{{QStringLiteral("next"), next}}).toJson());
    if (!waitUntil([&] { return reply->isFinished(); }, 10000)) return {};
    const QString url = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("url")).toString();
    delete reply;
    return url;
}

// Follows a link once without a browser, which spends its code.
void spend(const QString& link) {
    // The first request is enough to use up the code. The redirect is not followed, and the answer
    // itself is not checked.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(link)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    waitUntil([&] { return reply->isFinished(); }, 10000);
    delete reply;
}

// The loader owns the view that the two pointers were read from, so they must not be used after
// loader.reset(). Either is null when its item was not found, which is why tests assert on them
// first.
struct ShownDashboard {
    std::unique_ptr<QmlViewLoader> loader;
    MacWebViewCoordinator* coordinator = nullptr;
    QQuickItem* page = nullptr;
};

// `retries` is the number of sign-in retries already spent, as a view made for a retry would be
// given. A failed load is recorded and leaves both pointers null.
ShownDashboard showDashboard(const QString& link, int retries) {
    ShownDashboard shown;
    shown.loader = std::make_unique<QmlViewLoader>();
    QString error;
    if (!shown.loader->load(QStringLiteral("MacWebView"),
                            {{QStringLiteral("url"), QUrl(link)}, {QStringLiteral("signInRetries"), retries}}, 900, 700,
                            &error)) {
        ADD_FAILURE() << error.toStdString();
        return shown;
    }
    shown.page = shown.loader->item(QStringLiteral("dashboardWebView"));
    if (QQuickItem* host = shown.loader->item(QStringLiteral("macWebView")))
        shown.coordinator = host->property("coordinator").value<MacWebViewCoordinator*>();
    return shown;
}

// Compares the path only, so host and query do not matter. A hand-off link redirects, and the
// wanted path is there once the redirect has been followed. A null page counts as not finished.
bool finishedAt(QQuickItem* page, const QString& path) {
    return page && !page->property("loading").toBool() && page->property("url").toUrl().path() == path;
}

}  // namespace dashboard

using namespace dashboard;

// Gives each test its own demo service, a signed-in device and the settings that point the app at
// them. gtest makes a new fixture object for every test, so no two tests share a service.
class DashboardWebViewX11 : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .tls = true});
        ASSERT_TRUE(service->isRunning());
        // Authority and origin are written before ServiceTrust::install() and before the device
        // signs in.
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        ServiceTrust::install();
        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        // The dashboard section depends on the token in the keychain; the copy in `token` is for
        // handoffLink.
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
    }
    void TearDown() override {
        // Runs after a failed test as well, so the next one does not start with this device's
        // token.
        KeychainStore::remove(QStringLiteral("deviceToken"));
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        TestEnvironment::takeWarnings();
    }
    std::unique_ptr<BoothServiceProcess> service;
    QString token;
};

TEST_F(DashboardWebViewX11, TheProfilesNameTheAppInTheirUserAgents) {
    QQuickWebEngineProfile* dashboard = WebEngineSetup::profile(WebEngineSetup::ProfileKind::Dashboard);
    QQuickWebEngineProfile* inApp = WebEngineSetup::profile(WebEngineSetup::ProfileKind::InApp);
    // The leading space makes the app's name a token of its own behind the engine's text. The
    // dashboard adds a second token, which the in-app profile must not have.
    EXPECT_TRUE(dashboard->httpUserAgent().endsWith(QStringLiteral(" VorquillaneApp VorquillaneMac")));
    EXPECT_TRUE(inApp->httpUserAgent().endsWith(QStringLiteral(" VorquillaneApp")));
    EXPECT_FALSE(inApp->httpUserAgent().contains(QStringLiteral("VorquillaneMac")));
    // Not off the record, so the profile can keep its data on disk; the different storage names
    // keep the two profiles' data apart.
    EXPECT_FALSE(dashboard->isOffTheRecord());
    EXPECT_EQ(dashboard->storageName(), QStringLiteral("dashboard"));
    EXPECT_EQ(inApp->storageName(), QStringLiteral("inapp"));
}

TEST_F(DashboardWebViewX11, TheLivePreviewShowsTheServicesPageThroughTheAuthorityOfTheSetting) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("LiveWebPreview"),
                            {{QStringLiteral("url"), QUrl(service->origin() + QStringLiteral("/help"))},
                             {QStringLiteral("emptyLabel"), QStringLiteral("Preview")}},
                            600, 400, &error))
        << error.toStdString();
    QQuickItem* page = nullptr;
    // The page sits behind "webPreviewPage", whose `item` is null until the page has been made.
    // The title is part of the wait, as it shows that the service's page came up and not just that
    // a load ended.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* holder = loader.item(QStringLiteral("webPreviewPage"));
        page = holder ? holder->property("item").value<QQuickItem*>() : nullptr;
        return page && !page->property("loading").toBool() && page->property("title").toString() == QStringLiteral("Resource Center");
    }, 60000));
}

TEST_F(DashboardWebViewX11, ASignedInPageLoadsAndASpentLinkRetriesOnceThenSignsOutWithItsCookiesGone) {
    // A good link: signed in, the home page shows and counts as a dashboard page.
    ShownDashboard home = showDashboard(handoffLink(*service, token, QStringLiteral("/home")), 0);
    ASSERT_TRUE(home.coordinator);
    ASSERT_TRUE(waitUntil([&] { return finishedAt(home.page, QStringLiteral("/home")); }, 60000));
    EXPECT_TRUE(home.coordinator->loadedDashboard());
    // Ends the first view but not the web session: the cookies belong to the profile, so the last
    // step can tell whether the sign-out cleared them.
    home.loader.reset();

    // A spent link lands on the sign-in page: one new hand-off is asked for.
    const QString spentFirst = handoffLink(*service, token, QStringLiteral("/home"));
    // The code is used up before the view opens, so the view cannot sign in with it and ends on
    // the sign-in page.
    spend(spentFirst);
    ShownDashboard first = showDashboard(spentFirst, 0);
    ASSERT_TRUE(first.coordinator);
    QSignalSpy retry(first.coordinator, &MacWebViewCoordinator::signedOut);
    ASSERT_TRUE(waitUntil([&] { return retry.count() == 1; }, 60000));
    EXPECT_EQ(first.coordinator->signInRetries(), 1);
    first.loader.reset();

    // The retry's view lands there again: the device signs out.
    const QString spentSecond = handoffLink(*service, token, QStringLiteral("/home"));
    spend(spentSecond);
    ShownDashboard second = showDashboard(spentSecond, 1);
    ASSERT_TRUE(second.coordinator);
    QSignalSpy again(second.coordinator, &MacWebViewCoordinator::signedOut);
    QSignalSpy signOut(second.coordinator, &MacWebViewCoordinator::signOutStarted);
    ASSERT_TRUE(waitUntil([&] { return signOut.count() == 1; }, 60000));
    // With one retry spent the coordinator must not ask for another hand-off: signOutStarted fires
    // and signedOut stays at 0.
    EXPECT_EQ(again.count(), 0);
    // The token may go some time after signOutStarted, so its removal gets a wait of its own.
    ASSERT_TRUE(waitUntil([] { return !KeychainStore::get(QStringLiteral("deviceToken")).has_value(); }, 20000));
    second.loader.reset();

    // The web session went with it: the home page now asks to sign in.
    ShownDashboard after = showDashboard(service->origin() + QStringLiteral("/home"), 1);
    // Opened with the plain address and no hand-off code: a surviving cookie would show /home,
    // while /login shows that the session is gone.
    ASSERT_TRUE(after.page);
    EXPECT_TRUE(waitUntil([&] { return finishedAt(after.page, QStringLiteral("/login")); }, 60000));
}

// The section drops its web view at each open and makes the next one while
// the hand-off runs, hidden and without a link; the link shows in it once.
// With no token no web view is made.
TEST_F(DashboardWebViewX11, EachOpenOfTheSectionLoadsItsLinkInANewWebViewMadeWhileTheHandoffRuns) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("MacWebDashboardView"), {{QStringLiteral("path"), QStringLiteral("/home")}}, 900,
                            700, &error))
        << error.toStdString();
    auto* model = loader.object()->property("model").value<MacWebDashboardViewModel*>();
    QQuickItem* pageHolder = loader.item(QStringLiteral("dashboardPage"));
    ASSERT_TRUE(model && pageHolder);
    // Becomes null when the web view is destroyed, which lets the test see it freed and keeps
    // stale pointers out of the checks.
    QPointer<QQuickItem> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = loader.item(QStringLiteral("dashboardWebView"));
        return finishedAt(shown, QStringLiteral("/home"));
    }, 60000));
    EXPECT_TRUE(pageHolder->isVisible());

    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        const QPointer<QQuickItem> before = shown;
        // open() swaps the web views before it returns. No wait comes between it and the lookups
        // below, so they see the new view while it is still empty.
        model->open();
        shown = loader.item(QStringLiteral("dashboardWebView"));
        ASSERT_TRUE(shown) << "made while the hand-off runs";
        EXPECT_NE(shown, before);
        EXPECT_TRUE(shown->property("url").toUrl().isEmpty());
        EXPECT_FALSE(pageHolder->isVisible()) << "the spinner shows";
        ASSERT_TRUE(waitUntil([&] { return finishedAt(shown, QStringLiteral("/home")) && pageHolder->isVisible(); }, 60000));
        EXPECT_TRUE(waitUntil([&] { return before.isNull(); }, 10000)) << "the old web view is freed";
        // One load: the hand-off link, then its redirect to the page.
        EXPECT_EQ(shown->property("canGoBack").toBool(), false);
    }

    // Without a token open() reports the error before it returns, drops the old view and makes no
    // other.
    KeychainStore::remove(QStringLiteral("deviceToken"));
    const QPointer<QQuickItem> before = shown;
    model->open();
    EXPECT_TRUE(model->showsError());
    EXPECT_EQ(loader.item(QStringLiteral("dashboardWebView")), nullptr) << "no web view without a token";
    EXPECT_FALSE(pageHolder->isVisible());
    EXPECT_TRUE(waitUntil([&] { return before.isNull(); }, 10000));
}

namespace dashboard {

// Records the folders the file manager fallback opens.
class FolderRecorder : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, which needs Q_OBJECT and the slot below. While the
    // object lives, file URLs opened through QDesktopServices land here and start no file manager.
    FolderRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "record"); }
    // The handler is taken back, since Qt must not call an object that is gone.
    ~FolderRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public Q_SLOTS:
    void record(const QUrl& url) { opened.append(url); }
};

}  // namespace dashboard

TEST_F(DashboardWebViewX11, TheReportDownloadsToTheDownloadsFolderUnderAFreeNameAndItsFolderIsShown) {
    FolderRecorder folders;
    ShownDashboard home = showDashboard(handoffLink(*service, token, QStringLiteral("/home")), 0);
    ASSERT_TRUE(home.coordinator);
    ASSERT_TRUE(waitUntil([&] { return finishedAt(home.page, QStringLiteral("/home")); }, 60000));
    QSignalSpy finished(home.coordinator, &MacWebViewCoordinator::downloadFinished);
    const QString downloads = MacWebViewCoordinator::downloadsFolder();
    // The same report is fetched twice. The first download finishes before the second starts, so
    // the second finds report.csv taken and becomes "report (1).csv".
    for (int n = 1; n <= 2; ++n) {
        // The script runs in the page later, not within this call. The empty QJSValue stands for
        // no callback, as invokeMethod is given the method's full argument list.
        QMetaObject::invokeMethod(home.page, "runJavaScript", Q_ARG(QString, QStringLiteral("document.getElementById('report').click()")),
                                  Q_ARG(QJSValue, QJSValue()));
        ASSERT_TRUE(waitUntil([&] { return finished.count() == n; }, 30000)) << "download " << n;
    }
    // Holds only when the downloads folder has no report.csv at the start; otherwise the first
    // download would need a numbered name too.
    EXPECT_EQ(finished.at(0).first().toString(), QDir(downloads).filePath(QStringLiteral("report.csv")));
    EXPECT_EQ(finished.at(1).first().toString(), QDir(downloads).filePath(QStringLiteral("report (1).csv")));
    QFile first(QDir(downloads).filePath(QStringLiteral("report.csv")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("event,captures\nDemo,3\n"));
    // The page stays: an attachment is saved, not shown.
    EXPECT_EQ(home.page->property("url").toUrl().path(), QStringLiteral("/home"));
    // No file manager on this bus: the folder is opened instead, once per file.
    EXPECT_EQ(folders.opened.size(), 2);
    // The size check above does not stop the test, so the list is tested before first() is called
    // on it.
    if (!folders.opened.isEmpty()) EXPECT_EQ(folders.opened.first(), QUrl::fromLocalFile(downloads));
}

namespace dashboard {

// Records links handed to the desktop.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    LinkRecorder() {
        // http and https are taken over as well as mailto, so a dashboard page that went to the
        // desktop would be recorded here too.
        for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "record");
    }
    ~LinkRecorder() override {
        for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void record(const QUrl& url) { opened.append(url); }
};

// Clicks the element with this id from inside the page. Returns without waiting, so callers wait
// for the effect; an unknown id throws only in the page and shows up here as a timeout.
void clickLink(QQuickItem* page, const char* id) {
    QMetaObject::invokeMethod(page, "runJavaScript",
                              Q_ARG(QString, QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id))),
                              Q_ARG(QJSValue, QJSValue()));
}

// The pop-up is a window of its own, outside the loader's view, so it is found by name among the
// application's windows. Null until it has opened.
QWindow* popupWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->objectName() == QStringLiteral("macPopupBrowser")) return window;
    return nullptr;
}

}  // namespace dashboard

TEST_F(DashboardWebViewX11, ForeignAndMailLinksGoToTheDesktopAndADashboardPageForANewWindowToAPopUp) {
    LinkRecorder links;
    ShownDashboard home = showDashboard(handoffLink(*service, token, QStringLiteral("/home")), 0);
    ASSERT_TRUE(home.coordinator);
    ASSERT_TRUE(waitUntil([&] { return finishedAt(home.page, QStringLiteral("/home")); }, 60000));

    clickLink(home.page, "foreign");
    ASSERT_TRUE(waitUntil([&] { return links.opened.size() == 1; }, 20000));
    EXPECT_EQ(links.opened.at(0), QUrl(QStringLiteral("https://example.com/")));
    clickLink(home.page, "mail");
    ASSERT_TRUE(waitUntil([&] { return links.opened.size() == 2; }, 20000));
    EXPECT_EQ(links.opened.at(1), QUrl(QStringLiteral("mailto:help@example.com")));
    EXPECT_EQ(home.page->property("url").toUrl().path(), QStringLiteral("/home")) << "the page stays";

    clickLink(home.page, "newWindow");
    QWindow* popup = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (popup = popupWindow()) != nullptr && popup->title() == QStringLiteral("Templates"); }, 30000));
    EXPECT_EQ(popup->width(), 1060);
    EXPECT_EQ(popup->height(), 840);
    EXPECT_EQ(links.opened.size(), 2) << "a dashboard page does not leave the app";
    // `popup` must not be used after close(), which leads to the window's deletion; this pointer
    // turns null when that happens.
    QPointer<QWindow> closing(popup);
    popup->close();
    EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }, 10000)) << "a closed pop-up is freed";
}

TEST_F(DashboardWebViewX11, APageThatCannotLoadShowsTheLocalOfflinePage) {
    // Nothing listens on port 1 of this host.
    ShownDashboard shown = showDashboard(QStringLiteral("http://127.0.0.1:1/home"), 0);
    ASSERT_TRUE(shown.page);
    QString text;
    // runJavaScript answers later, so the script copies the body's text into the title, where a
    // later try can read it. Nothing is run while the page loads, as a title set then would go
    // with the page being replaced.
    ASSERT_TRUE(waitUntil([&] {
        if (shown.page->property("loading").toBool()) return false;
        QMetaObject::invokeMethod(shown.page, "runJavaScript", Q_ARG(QString, QStringLiteral("document.title = document.body ? document.body.innerText : ''")),
                                  Q_ARG(QJSValue, QJSValue()));
        text = shown.page->property("title").toString();
        return text.contains(QStringLiteral("Couldn\u2019t load this page."));
    }, 60000)) << text.toStdString();
    // The offline page carries the service's address as its own; only the host is compared, not
    // the port.
    EXPECT_EQ(shown.page->property("url").toUrl().host(), QUrl(service->origin()).host()) << "on the service's origin";
}

TEST_F(DashboardWebViewX11, AnAppLinkOnTheNotificationsPageIsCancelledAndReportedWhole) {
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("EmbeddedWebView"),
                            {{QStringLiteral("url"), QUrl(handoffLink(*service, token, QStringLiteral("/notifications-panel")))}},
                            560, 700, &error))
        << error.toStdString();
    QQuickItem* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = loader.item(QStringLiteral("inAppWebView"));
        return finishedAt(page, QStringLiteral("/notifications-panel"));
    }, 60000));
    // The root is known here only as a QObject, so the spy needs the signal's text form. It is
    // attached before the click that sets it off.
    QSignalSpy results(loader.object(), SIGNAL(result(QUrl)));
    QMetaObject::invokeMethod(page, "runJavaScript",
                              Q_ARG(QString, QStringLiteral("document.querySelector('#notifications a').click()")),
                              Q_ARG(QJSValue, QJSValue()));
    ASSERT_TRUE(waitUntil([&] { return results.count() == 1; }, 20000));
    // The engine writes the link in its canonical form ("open/?d=…"); the
    // shell reads only its scheme and its query.
    const QUrl link = results.first().first().toUrl();
    EXPECT_EQ(link.scheme(), QStringLiteral("vorquillane-open"));
    EXPECT_EQ(link.host(), QStringLiteral("open"));
    // The path must come through complete, slashes included; cut short, it would name another
    // page.
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("d")), QStringLiteral("/settings/devices"));
    EXPECT_EQ(page->property("url").toUrl().path(), QStringLiteral("/notifications-panel")) << "the page stays";
}

TEST_F(DashboardWebViewX11, AConfirmationIsTrueOnlyForOkAndAnAlertLetsThePageGoOn) {
    ShownDashboard home = showDashboard(handoffLink(*service, token, QStringLiteral("/help/page-dialogs")), 0);
    ASSERT_TRUE(home.coordinator);
    ASSERT_TRUE(waitUntil([&] { return finishedAt(home.page, QStringLiteral("/help/page-dialogs")); }, 60000));
    // Found through the QObject tree, not with loader.item(). The one panel serves both the
    // confirmation and the alert below.
    QObject* panel = home.loader->object()->findChild<QObject*>(QStringLiteral("scriptPanel"));
    ASSERT_TRUE(panel);
    const struct {
        const char* answer;   // the panel's slot
        const char* title;    // what the page wrote
    } cases[] = {{"reject", "cancelled"}, {"accept", "confirmed"}};
    // The two titles differ, so the second pass cannot succeed on the title left by the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        clickLink(home.page, "confirm");
        ASSERT_TRUE(waitUntil([&] { return panel->property("visible").toBool(); }, 20000));
        EXPECT_EQ(panel->property("text").toString(), QStringLiteral("Delete it?"));
        EXPECT_TRUE(panel->property("asksToConfirm").toBool());
        // The page's script stands still inside confirm() until the panel answers, so the title
        // can change only after this call.
        QMetaObject::invokeMethod(panel, c.answer);
        EXPECT_TRUE(waitUntil([&] { return home.page->property("title").toString() == QLatin1String(c.title); }, 20000))
            << home.page->property("title").toString().toStdString();
    }
    clickLink(home.page, "alert");
    ASSERT_TRUE(waitUntil([&] { return panel->property("visible").toBool(); }, 20000));
    EXPECT_EQ(panel->property("text").toString(), QStringLiteral("Saved"));
    EXPECT_FALSE(panel->property("asksToConfirm").toBool());
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_TRUE(waitUntil([&] { return !panel->property("visible").toBool(); }, 20000));
}

#include "WebSurfacesX11Test.moc"
