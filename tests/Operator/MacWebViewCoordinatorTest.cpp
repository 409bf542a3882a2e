// The dashboard web view's decisions: which links stay inside, which go to
// the desktop or a pop-up; the names downloads are saved under; the sign-in
// page's retry.

#include "Operator/MacWebViewCoordinator.h"
#include "Operator/PayNavigationDelegate.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Decision = MacWebViewCoordinator::Decision;

// Records what reaches the desktop's URL handlers.
class DashboardOpenRecorder : public QObject {
    Q_OBJECT
public:
    DashboardOpenRecorder() {
        for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "facetime"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "record");
    }
    ~DashboardOpenRecorder() override {
        for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "facetime"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void record(const QUrl& url) { opened.append(url); }
};

}  // namespace

TEST(MacWebViewCoordinator, EachLinkGoesWhereTheDashboardRulesSay) {
    MacWebViewCoordinator coordinator;
    coordinator.setServiceDomain(QStringLiteral("vorquillane.test"));
    const struct {
        const char* url;
        bool mainFrame;
        bool newWindow;
        Decision expected;
    } cases[] = {
        {"https://vorquillane.test/templates", true, false, Decision::Allow},
        {"https://app.vorquillane.test/home", true, false, Decision::Allow},        // a subdomain stays
        {"https://VORQUILLANE.test/home", true, false, Decision::Allow},            // hosts fold case
        {"https://evilvorquillane.test/", true, false, Decision::External},         // no dot before the domain
        {"https://vorquillane.test.evil.com/", true, false, Decision::External},
        {"https://example.com/", true, false, Decision::External},
        {"https://example.com/embed", false, false, Decision::Allow},               // an embedded player
        {"https://example.com/", true, true, Decision::External},                   // a new window of another site
        {"https://vorquillane.test/templates", true, true, Decision::Popup},        // a dashboard page in a new window
        {"MAILTO:help@example.com", true, false, Decision::External},
        {"tel:+15550100", false, false, Decision::External},
        {"sms:+15550100", true, true, Decision::External},
        {"facetime:someone@example.com", true, false, Decision::External},
        {"about:blank", true, false, Decision::Allow},
        {"data:text/html,hi", false, false, Decision::Allow},
        {"blob:https://vorquillane.test/1234", true, true, Decision::Popup},
        {"javascript:alert(1)", true, true, Decision::Refuse},                      // window.open("javascript:…")
        {"", true, false, Decision::Allow},
        {"http://127.0.0.1:8080/home", true, false, Decision::External},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coordinator.decide(QUrl(QString::fromUtf8(c.url)), c.mainFrame, c.newWindow), c.expected)
            << c.url << " main " << c.mainFrame << " new window " << c.newWindow;
}

TEST(MacWebViewCoordinator, TheDomainIsTheHostOfTheServiceOriginWithItsPortLeftOff) {
    MacWebViewCoordinator coordinator;
    coordinator.setServiceDomain(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(coordinator.decide(QUrl(QStringLiteral("https://127.0.0.1:43210/home")), true, false), Decision::Allow);
    EXPECT_EQ(coordinator.decide(QUrl(QStringLiteral("https://127.0.0.2/home")), true, false), Decision::External);
}

TEST(MacWebViewCoordinator, ExternalLinksReachTheDesktopsHandlerUnchanged) {
    DashboardOpenRecorder recorder;
    MacWebViewCoordinator coordinator;
    coordinator.openExternally(QUrl(QStringLiteral("mailto:help@example.com")));
    coordinator.openExternally(QUrl(QStringLiteral("https://example.com/a?b=c")));
    coordinator.openExternally(QUrl());
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened.at(0), QUrl(QStringLiteral("mailto:help@example.com")));
    EXPECT_EQ(recorder.opened.at(1), QUrl(QStringLiteral("https://example.com/a?b=c")));
}

TEST(MacWebViewCoordinator, DownloadNamesKeepOnlyTheLastComponentAndTakeTheNextFreeNumber) {
    QTemporaryDir folder;
    const auto touch = [&](const QString& name) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const auto destination = [&](const QString& suggested, const QSet<QString>& taken = {}) {
        return QFileInfo(MacWebViewCoordinator::uniqueDestination(folder.path(), suggested, taken)).fileName();
    };
    EXPECT_EQ(destination(QStringLiteral("report.pdf")), QStringLiteral("report.pdf"));
    touch(QStringLiteral("report.pdf"));
    EXPECT_EQ(destination(QStringLiteral("report.pdf")), QStringLiteral("report (1).pdf"));
    touch(QStringLiteral("report (1).pdf"));
    EXPECT_EQ(destination(QStringLiteral("report.pdf")), QStringLiteral("report (2).pdf"));
    touch(QStringLiteral("notes"));
    EXPECT_EQ(destination(QStringLiteral("notes")), QStringLiteral("notes (1)"));
    touch(QStringLiteral("archive.tar.gz"));
    EXPECT_EQ(destination(QStringLiteral("archive.tar.gz")), QStringLiteral("archive.tar (1).gz"));
    // A running download's name counts as taken.
    const QString running = QDir(folder.path()).filePath(QStringLiteral("x.csv"));
    EXPECT_EQ(destination(QStringLiteral("x.csv"), {running}), QStringLiteral("x (1).csv"));

    const struct {
        const char* suggested;
        const char* kept;
    } names[] = {
        {"../../x.pdf", "x.pdf"}, {"/etc/passwd", "passwd"}, {"a/b", "b"}, {"a\\b.txt", "b.txt"},
        {"", "download"},         {".", "download"},         {"..", "download"}, {"dir/", "download"},
        {".profile", ".profile"},
    };
    for (const auto& n : names)
        EXPECT_EQ(MacWebViewCoordinator::safeFileName(QString::fromUtf8(n.suggested)), QString::fromUtf8(n.kept))
            << n.suggested;
    EXPECT_EQ(MacWebViewCoordinator::safeFileName(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")),
              QStringLiteral("download"));
    // A name too long for the file system keeps its extension and fits.
    const QString longName = MacWebViewCoordinator::safeFileName(QString(300, u'é') + QStringLiteral(".pdf"));
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".pdf")));
    EXPECT_LE(longName.toUtf8().size(), 240);
    QFile longFile(MacWebViewCoordinator::uniqueDestination(folder.path(), QString(300, u'x') + QStringLiteral(".pdf")));
    EXPECT_TRUE(longFile.open(QIODevice::WriteOnly)) << "the shortened name can be written";
}

TEST(MacWebViewCoordinator, TheSignInPageAsksForOneNewLinkBeforeAnyDashboardPageLoaded) {
    MacWebViewCoordinator coordinator;
    coordinator.setServiceDomain(QStringLiteral("vorquillane.test"));
    QSignalSpy retries(&coordinator, &MacWebViewCoordinator::signedOut);
    // Pages that are not a dashboard page change nothing.
    coordinator.pageFinished(QUrl(QStringLiteral("https://vorquillane.test/api/v1/x")));
    coordinator.pageFinished(QUrl());
    EXPECT_FALSE(coordinator.loadedDashboard());
    // Another host's "/login" is not the service's sign-in page.
    coordinator.pageFinished(QUrl(QStringLiteral("https://example.com/login")));
    coordinator.pageFinished(QUrl(QStringLiteral("https://vorquillane.test/login/help")));
    EXPECT_EQ(retries.count(), 0);
    EXPECT_TRUE(coordinator.loadedDashboard()) << "a page of another path counts as loaded";

    MacWebViewCoordinator fresh;
    fresh.setServiceDomain(QStringLiteral("vorquillane.test"));
    QSignalSpy freshRetries(&fresh, &MacWebViewCoordinator::signedOut);
    fresh.pageFinished(QUrl(QStringLiteral("https://app.vorquillane.test/login")));
    EXPECT_EQ(freshRetries.count(), 1);
    EXPECT_EQ(fresh.signInRetries(), 1);
}

TEST(PayNavigationDelegate, OnlyTheAppsOwnLinksAreCancelledAndReportedWhole) {
    PayNavigationDelegate delegate;
    QSignalSpy results(&delegate, &PayNavigationDelegate::result);
    const struct {
        const char* url;
        bool cancelled;
    } cases[] = {
        {"vorquillane-open://open?d=/settings/devices&x=1", true},
        {"vorquillane-open:", true},             // a bare link still never loads
        {"https://vorquillane.test/help", false},
        {"vorquillane-opener://open?d=/home", false},
        {"about:blank", false},
    };
    for (const auto& c : cases) {
        results.clear();
        EXPECT_EQ(delegate.navigationRequested(QUrl(QString::fromUtf8(c.url))), c.cancelled) << c.url;
        ASSERT_EQ(results.count(), c.cancelled ? 1 : 0) << c.url;
        if (c.cancelled) EXPECT_EQ(results.first().first().toUrl(), QUrl(QString::fromUtf8(c.url)));
    }
}

#include "MacWebViewCoordinatorTest.moc"
