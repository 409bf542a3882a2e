// The dashboard's gallery menu and event actions: the live gallery link
// (fetched once per page, copied to the real clipboard unchanged, opened
// only as an http(s) address), duplicate and delete against the stand-in
// service, and the status toast that reports them.

#include "EventDashboardFixture.h"

#include "ScriptedHttpPeer.h"
#include "Settings/EventInfoSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "WaitUntil.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class EventDashboardActions : public EventDashboardServiceTest {
protected:
    // Counts in the service's own request log, so the tests see what was really sent and not what
    // the page believes it sent. The count runs over the whole test, across pages.
    int galleryLinkRequests(const QString& serverID) const {
        return requests(QStringLiteral("GET"), serverID, QStringLiteral("/gallery-link"));
    }
};

TEST_F(EventDashboardActions, TwoCopiesFetchTheLinkOnceAndCopyItUnchanged) {
    // Text that is not the link, so the match below proves that the copy wrote to the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-dslr")));
    awaitTask(page.copyGalleryLink());
    ASSERT_TRUE(page.galleryLink());
    const QString link = *page.galleryLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Live Gallery link copied")));
    EXPECT_EQ(galleryLinkRequests(QStringLiteral("demo-dslr")), 1);

    // Emptied again, or the link left by the first copy would satisfy the next check by itself.
    QGuiApplication::clipboard()->clear();
    awaitTask(page.copyGalleryLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    EXPECT_EQ(galleryLinkRequests(QStringLiteral("demo-dslr")), 1) << "the second copy uses the kept link";
    ASSERT_TRUE(waitUntil([&] { return !page.toastShown(); }));

    // The link names the service's public gallery page of this event.
    ASSERT_TRUE(link.startsWith(service->origin() + QStringLiteral("/gallery/"))) << link.toStdString();
    // Sent without the device token: the page has to open for a guest who has just the link.
    const BoothServiceProcess::Response gallery = service->send("GET", QUrl(link).path());
    EXPECT_EQ(gallery.status, 200);
    EXPECT_TRUE(gallery.body.contains("Demo: DSLR booth"));
    // The counterpart to the 200 above, which would prove little if the service answered every
    // gallery path that way.
    EXPECT_EQ(service->send("GET", QStringLiteral("/gallery/no-such-gallery")).status, 404);

    // A new page starts without the link.
    EventDashboardViewModel& again = openDashboard(storedEvent(QStringLiteral("demo-dslr")));
    EXPECT_FALSE(again.galleryLink());
    awaitTask(again.copyGalleryLink());
    // Two in all: one fetch for each page, none for the repeated copy.
    EXPECT_EQ(galleryLinkRequests(QStringLiteral("demo-dslr")), 2);
}

TEST_F(EventDashboardActions, AFailedFetchIsTriedAgainAtTheNextCopy) {
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-mirror")));
    // The token goes after the sync and after the page has opened, so the event is known and just
    // the link request fails. The final count shows that this try ended before anything was sent.
    KeychainStore::remove(QStringLiteral("deviceToken"));   // the store cannot ask
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    awaitTask(page.copyGalleryLink());
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't copy link")));
    // A failure leaves no link behind, which is what makes the next copy ask again. The clipboard
    // keeps its old text as well.
    EXPECT_FALSE(page.galleryLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    QString error;
    ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();
    awaitTask(page.copyGalleryLink());
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Live Gallery link copied")));
    ASSERT_TRUE(page.galleryLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *page.galleryLink());
    EXPECT_EQ(galleryLinkRequests(QStringLiteral("demo-mirror")), 1) << "the token-less try sent nothing";
}

TEST_F(EventDashboardActions, PreviewOpensTheGalleryInTheBrowser) {
    // Takes over the URL schemes for as long as it lives, so no real browser starts and every
    // opened address is recorded.
    DashboardOpenedUrls opened;
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-mirror")));
    awaitTask(page.previewLiveGallery());
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toString(), *page.galleryLink());
    EXPECT_FALSE(page.toastShown()) << "opening a link shows no toast";
    awaitTask(page.previewLiveGallery());
    // One request for two previews: preview keeps and reuses the link just as copying does.
    EXPECT_EQ(galleryLinkRequests(QStringLiteral("demo-mirror")), 1);
}

TEST_F(EventDashboardActions, AnEventOnlyOnThisDeviceHasNoLinksAndNothingToSend) {
    DashboardOpenedUrls opened;
    BoothEvent local = store->addEvent(QStringLiteral("Kept here"));
    local.boothType = QStringLiteral("Virtual");
    // The dashboard receives just the event's id and looks the event up in the store, so the
    // changed booth type has to be stored before the page opens.
    store->update(local);
    EventDashboardViewModel& page = openDashboard(local);
    QSignalSpy dismissed(&page, &EventDashboardViewModel::dismissRequested);
    // Counted after the sync and the opening of the page, whose requests are not the subject here.
    const int before = service->accessLog().size();

    awaitTask(page.copyGalleryLink());
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't copy link")));
    awaitTask(page.previewLiveGallery());
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't open link")));
    page.startPressed();   // "Go to event" does nothing
    page.duplicateEvent();
    page.requestDelete();
    EXPECT_TRUE(page.deleteConfirm()) << "the question is still asked";
    // Confirming closes the question even though there is nothing on the service to delete.
    page.confirmDelete();
    EXPECT_FALSE(page.deleteConfirm());
    // Duplicate and delete are not awaited. The event loop has to run for a while, or a request
    // they started could not have shown up yet and the checks below would pass for the wrong
    // reason.
    runEventLoopFor(300);
    EXPECT_EQ(service->accessLog().size(), before);
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(dismissed.size(), 0);
    EXPECT_FALSE(page.isShowingSystemCheck());
}

TEST_F(EventDashboardActions, DuplicateShowsItsToastAndTheCopyReachesTheList) {
    const BoothEvent source = storedEvent(QStringLiteral("demo-mirror"));
    // Two seconds, longer than the default of 300 ms, so the text is still up while the checks
    // after the wait run.
    EventDashboardViewModel& page = openDashboard(source, 2000ms);
    const qsizetype before = store->events().size();
    page.duplicatePressed();
    ASSERT_TRUE(waitUntil([&] { return page.toastShown(); }));
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Event duplicated")));
    // Checked without a further wait: the new event has to be in the store by the time the toast
    // appears.
    EXPECT_EQ(store->events().size(), before + 1) << "the store synced before the toast";
    const bool listed = std::any_of(store->events().begin(), store->events().end(), [&](const BoothEvent& e) {
        return e.name == source.name + QStringLiteral(" (copy)");
    });
    EXPECT_TRUE(listed);
    EXPECT_EQ(page.eventName(), source.name) << "the page stays on its event";
    ASSERT_TRUE(waitUntil([&] { return !page.toastShown(); }, 5000)) << "cleared after its 2 s";
}

TEST_F(EventDashboardActions, CancelSendsNothingAndDeleteLeavesThePage) {
    const BoothEvent event = storedEvent(QStringLiteral("demo-mirror"));
    EventDashboardViewModel& page = openDashboard(event);
    QSignalSpy dismissed(&page, &EventDashboardViewModel::dismissRequested);

    page.requestDelete();
    ASSERT_TRUE(page.deleteConfirm());
    page.cancelDelete();
    EXPECT_FALSE(page.deleteConfirm());
    // Gives a wrongly sent delete time to reach the log before its absence is checked.
    runEventLoopFor(200);
    EXPECT_EQ(requests(QStringLiteral("DELETE"), QStringLiteral("demo-mirror"), {}), 0);
    EXPECT_EQ(dismissed.size(), 0);

    page.requestDelete();
    page.confirmDelete();
    EXPECT_FALSE(page.deleteConfirm());
    // QSignalSpy::wait() sees signals that arrive after it is called. This works because the page
    // leaves once the service has answered, not inside confirmDelete().
    ASSERT_TRUE(dismissed.wait(10000));
    // Still one over the whole test, so the cancelled round added none.
    EXPECT_EQ(requests(QStringLiteral("DELETE"), QStringLiteral("demo-mirror"), {}), 1);
    EXPECT_FALSE(store->event(event.id)) << "gone from the list after the sync";
    EXPECT_FALSE(page.toastShown());
}

TEST_F(EventDashboardActions, RefusedActionsKeepTheirTextAndThePage) {
    const BoothEvent event = storedEvent(QStringLiteral("demo-dslr"));
    // The toast time is short so that the 800 ms waits below outlast it more than twice; a refusal
    // on the same timer as a success would be gone by then.
    EventDashboardViewModel& page = openDashboard(event, 300ms);
    QSignalSpy dismissed(&page, &EventDashboardViewModel::dismissRequested);
    // The service no longer has the event.
    ASSERT_EQ(service->send("DELETE", QStringLiteral("device/events/demo-dslr"), {}, token).status, 200);

    page.requestDelete();
    page.confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return page.toastShown(); }));
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Event not found.")));
    runEventLoopFor(800);
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Event not found."))) << "until replaced";
    EXPECT_EQ(dismissed.size(), 0) << "the page stays";

    page.duplicatePressed();
    // Waits for the request in the log and not for the toast, since the same text is already
    // showing and would end the wait at once.
    ASSERT_TRUE(waitUntil([&] { return requests(QStringLiteral("POST"), QStringLiteral("demo-dslr"),
                                                QStringLiteral("/duplicate")) == 1; }));
    // The log shows the request, not that the page has handled the answer, so the loop runs on
    // before the text is checked.
    runEventLoopFor(800);
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Event not found.")));
}

TEST_F(EventDashboardActions, ATemporaryToastClearsOnlyItsOwnText) {
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-mirror")), 2000ms);
    // Duplicate (2 s), then a copy within those 2 s: the copy's text takes
    // over and lasts its own 2 s.
    page.duplicatePressed();
    ASSERT_TRUE(waitUntil([&] { return page.actionStatus() == QStringLiteral("Event duplicated"); }));
    // Starts when the test notices the text, slightly after it was set. Both timers can therefore
    // read a little short, hence the limits of 1900 and 2900 and not 2000 and 3000.
    QElapsedTimer sinceDuplicate;
    sinceDuplicate.start();
    runEventLoopFor(1000);
    awaitTask(page.copyGalleryLink());
    QElapsedTimer sinceCopy;
    sinceCopy.start();
    ASSERT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Live Gallery link copied")));
    ASSERT_TRUE(waitUntil([&] { return !page.toastShown(); }, 5000));
    // With the duplicate at 0 ms and the copy at about 1000, the duplicate's clear falls due at
    // about 2000 and the copy's at about 3000. Had the first clear taken the copy's text, this
    // would read about 1000.
    EXPECT_GE(sinceCopy.elapsed(), 1900) << "not cut short by the duplicate's clear";
    EXPECT_GE(sinceDuplicate.elapsed(), 2900);

    // A copy's pending clear leaves a later failure, which stays.
    awaitTask(page.copyGalleryLink());
    // Removes the event on the service so that the page's own delete is refused while the copy's 2
    // s clear is still pending.
    ASSERT_EQ(service->send("DELETE", QStringLiteral("device/events/demo-mirror"), {}, token).status, 200);
    page.requestDelete();
    page.confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return page.actionStatus() == QStringLiteral("Event not found."); }));
    // Longer than the 2 s toast, so the copy's clear has come due and must have left the newer
    // text alone.
    runEventLoopFor(2500);
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Event not found.")));
}

TEST_F(EventDashboardActions, AnIdWithPathCharactersStaysOneSegment) {
    BoothEvent odd = storedEvent(QStringLiteral("demo-dslr"));
    // Holds both a parent step and a slash. Put into the address as it is, it would lead to
    // another path on the service.
    odd.serverID = QStringLiteral("../x");
    store->update(odd);
    EventDashboardViewModel& page = openDashboard(odd);
    awaitTask(page.copyGalleryLink());
    EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't copy link")));
    const QList<BoothServiceProcess::LoggedRequest> log = service->accessLog();
    // Stops the test on an empty log, where last() must not be called.
    ASSERT_FALSE(log.isEmpty());
    const BoothServiceProcess::LoggedRequest last = log.last();
    EXPECT_TRUE(last.path.startsWith(QStringLiteral("/api/v1/device/events/"))) << last.path.toStdString();
    EXPECT_TRUE(last.path.endsWith(QStringLiteral("/gallery-link"))) << last.path.toStdString();
    EXPECT_FALSE(last.path.contains(QStringLiteral("/../"))) << last.path.toStdString();
    // The six are those before api, v1, device, events, the id and gallery-link. An unescaped
    // slash inside the id would make seven.
    EXPECT_EQ(last.path.count(u'/'), 6) << "the id is one segment: " << last.path.toStdString();
    EXPECT_EQ(last.status, 404);
}

// A link service that answers the gallery and virtual links as scripted, for
// answers the stand-in has no reason to give.
TEST_F(EventDashboardActions, ARenameInItsInfoTabRetitlesThePageAsTheSaveEnds) {
    EventDashboardViewModel& page = openDashboard(storedEvent(QStringLiteral("demo-dslr")));
    QSignalSpy retitled(&page, &EventDashboardViewModel::eventChanged);
    EventSettingsViewModel* editor = page.settingsModel();
    ASSERT_TRUE(editor);
    EventInfoSettingsTabModel* info = editor->infoTab();
    ASSERT_TRUE(info);
    // Connected before save(), so the end of the save cannot be missed however soon it comes.
    QSignalSpy finished(info, &EventInfoSettingsTabModel::saveFinished);
    // The spaces around the name are deliberate: the checks below expect them trimmed.
    info->setName(QStringLiteral("  Renamed on its page "));
    info->save();
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 15000));
    // The signal tells that the save has ended, not that it worked, so the error text is checked
    // separately.
    ASSERT_TRUE(info->error().isEmpty()) << info->error().toStdString();
    // The page's title has the saved name as soon as the save has ended.
    EXPECT_EQ(page.eventName(), QStringLiteral("Renamed on its page"));
    EXPECT_EQ(page.displayName(), QStringLiteral("Renamed on its page"));
    EXPECT_FALSE(retitled.isEmpty());
    // The store has the new name too. The lookup goes by service id, which a rename does not
    // change.
    EXPECT_EQ(storedEvent(QStringLiteral("demo-dslr")).name, QStringLiteral("Renamed on its page"));
    // Its other fields stay those it was opened with.
    EXPECT_EQ(page.boothType(), QStringLiteral("DSLR"));
}

// Runs without the fixture, so it stores its own token and removes it at the end. Each case
// scripts one answer and sends it through copy, preview and the virtual link.
TEST(EventDashboardLinks, OnlyHttpLinksOpenAndCopiesStayUnchanged) {
    if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store (scripts/test runs one)";
    QString error;
    // The peer does not check the token, but the store sends no link request without one.
    ASSERT_TRUE(KeychainStore::set(QStringLiteral("peer-token"), QStringLiteral("deviceToken"), &error));
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray contentType;
        std::optional<QString> copied;   // none: "Couldn't copy link"
        bool opens;
    };
    // Copying takes whatever text the service sent, while opening asks for a web address, so a
    // file or script link is copied and not opened. Answers with an error status or without JSON
    // hold no link, and both actions fail.
    const Case cases[] = {
        {"a web address", 200, R"({"url":"https://gallery.example/g/abc?x=1"})", "application/json",
         QStringLiteral("https://gallery.example/g/abc?x=1"), true},
        {"not a url", 200, R"({"url":"not a url"})", "application/json", QStringLiteral("not a url"), false},
        {"a local file", 200, R"({"url":"file:///etc/passwd"})", "application/json",
         QStringLiteral("file:///etc/passwd"), false},
        {"script", 200, R"json({"url":"javascript:alert(1)"})json", "application/json", QStringLiteral("javascript:alert(1)"),
         false},
        {"empty", 200, R"({"url":""})", "application/json", QString(), false},
        {"not found", 404, R"({"error":"Event not found.","code":"not_found"})", "application/json", std::nullopt,
         false},
        {"server error", 500, R"({"error":"boom"})", "application/json", std::nullopt, false},
        {"an HTML page", 200, "<!doctype html><html><body>Sign in</body></html>", "text/html", std::nullopt, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the case by reference, which is fine because the peer lives no longer than this
        // pass. It gives the same answer for every path, so the gallery and virtual links are
        // tested alike.
        ScriptedHttpPeer peer([&c](const ScriptedHttpPeer::Request&) {
            return ScriptedHttpPeer::reply(c.status, c.body, c.contentType);
        });
        APIClient::Timing timing;
        timing.retryDelay = std::chrono::milliseconds(10);
        APIClient client(QUrl(peer.origin() + QStringLiteral("/api/v1")), timing);
        EventStore store(EventStore::Options{.client = &client});
        BoothEvent event = BoothEvent::make(QStringLiteral("Peer event"));
        // A fresh id per case: no saved answer of an earlier case answers.
        event.serverID = QStringLiteral("evt-%1").arg(++index);
        event.boothType = QStringLiteral("Virtual");
        DashboardOpenedUrls opened;
        EventDashboardTiming pageTiming;
        // Long enough that the text of one step is still there when it is checked.
        pageTiming.toast = std::chrono::milliseconds(5000);
        EventDashboardViewModel page(pageTiming);
        page.open(&store, event, {});

        // Set anew in each pass, as the previous case may have left its link there. A failed copy
        // must leave this text alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        awaitTask(page.copyGalleryLink());
        if (c.copied) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), *c.copied);
            EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Live Gallery link copied")));
        } else {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't copy link")));
        }

        awaitTask(page.previewLiveGallery());
        awaitTask(page.openVirtualBoothLink());
        if (c.opens) {
            // One address from the preview and one from the virtual link, both the same because
            // the peer answers both alike.
            ASSERT_EQ(opened.urls.size(), 2);
            for (const QUrl& url : opened.urls) EXPECT_EQ(url.toString(), *c.copied);
        } else {
            EXPECT_TRUE(opened.urls.isEmpty()) << opened.urls.value(0).toString().toStdString();
            EXPECT_EQ(page.actionStatus(), std::optional<QString>(QStringLiteral("Couldn't open link")));
        }
        const int virtualRequests = int(std::count_if(peer.requests().begin(), peer.requests().end(),
                                                      [](const ScriptedHttpPeer::Request& r) {
                                                          return r.target.endsWith("/virtual-link");
                                                      }));
        // Proves that the virtual link was asked for, so an empty list of opened addresses means
        // it was turned down and not skipped. At least one, because a failed request may be
        // retried.
        EXPECT_GE(virtualRequests, 1);
    }
    KeychainStore::remove(QStringLiteral("deviceToken"));
}

}  // namespace
