// The sharing tab's model inside a real settings editor, against the
// stand-in service: its sections and switches by booth type, the option
// switches' two saves, cleared texts reaching the service as removed keys,
// and the survey editor (its load that saves nothing, one PUT after a burst,
// row-level list changes, title cutting by grapheme, failures that keep the
// edits and show on the tab).

#include "SettingsTabFixture.h"

#include "Model/RemoteEvent.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/EventSharingSettingsTabModel.h"
#include "Settings/SurveyQuestionEditorListModel.h"
#include "UI/MacNavItem.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// Runs the tab's model without its view. Editors and tabs are kept in the fixture, so a test can
// open several and compare them with what the service logged and stored.
class SharingTabTest : public SettingsTabTest {
protected:
    // A tab holds a raw pointer to its editor and an editor one to the store, so they go in that
    // order, and the base class tears down its part last.
    void TearDown() override {
        tabs.clear();
        editors.clear();
        SettingsTabTest::TearDown();
    }

    // The editor is opened, moved to the sharing tab and shown before the tab's model is attached.
    // The survey pause is set before setEditor, so it is in force by the time an edit can be made.
    // Its 300 ms is what the fixed waits of 400 to 600 ms in the survey tests are measured
    // against.
    EventSharingSettingsTabModel* openTab(const BoothEvent& event) {
        EventSettingsTiming timing;
        timing.tabs = shortTiming();
        editors.push_back(std::make_unique<EventSettingsViewModel>(timing));
        EventSettingsViewModel* editor = editors.back().get();
        editor->open(store.get(), event, {});
        editor->selectTab(SettingsTab::sharing);
        editor->shown();
        tabs.push_back(std::make_unique<EventSharingSettingsTabModel>());
        EventSharingSettingsTabModel* tab = tabs.back().get();
        tab->setSurveyPause(std::chrono::milliseconds(300));
        tab->setEditor(editor);
        return tab;
    }
    // The form and the survey load separately, and either may finish first. An edit made before
    // both are in could meet a form about to be replaced or a survey not there yet.
    static bool ready(EventSharingSettingsTabModel* tab) {
        return waitUntil([tab] { return !tab->controller()->loading() && !tab->loadingSurvey(); });
    }
    // Returns a copy of the form's value, so a test calls it again after an edit. The cast relies
    // on the sharing tab's controller holding a SharingSettingsForm.
    static SharingSettingsUpdate body(EventSharingSettingsTabModel* tab) {
        return dynamic_cast<SharingSettingsForm*>(tab->controller()->form())->value();
    }
    // Matches the method and the whole path, in the order of the log. The "/api/v1/" prefix is
    // added here, so callers pass the path without it.
    QList<BoothServiceProcess::LoggedRequest> requests(const char* method, const QString& path) const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const BoothServiceProcess::LoggedRequest& request : service->accessLog())
            if (request.method == QLatin1String(method) && request.path == QStringLiteral("/api/v1/") + path)
                found.append(request);
        return found;
    }
    // Counts the PUTs in the whole log, those made by putSurvey() included: a test that prepares a
    // survey starts from 1, not 0.
    int surveyPuts(const QString& id) const {
        return int(requests("PUT", QStringLiteral("device/events/") + id + QStringLiteral("/sharing-survey")).size());
    }
    // Asks the service directly, past the tab and its store, so it shows what was really saved.
    QJsonObject serviceSurvey(const QString& id) const {
        return service->send("GET", QStringLiteral("device/events/") + id + QStringLiteral("/sharing-survey"), {}, token).json();
    }
    // ASSERT_EQ leaves just this helper when the PUT is refused. The test is marked as failed but
    // runs on.
    void putSurvey(const QString& id, const QJsonObject& survey) const {
        ASSERT_EQ(service->send("PUT", QStringLiteral("device/events/") + id + QStringLiteral("/sharing-survey"),
                                QJsonDocument(survey).toJson(), token).status, 200);
    }
    // Goes straight to the service, yet lands in the same log as the tab's saves, so patchCount()
    // includes it.
    void patchEvent(const QString& id, const QJsonObject& fields) const {
        ASSERT_EQ(service->send("PATCH", QStringLiteral("device/events/") + id, QJsonDocument(fields).toJson(), token).status,
                  200);
    }

    // Declared before the tabs, so that even the default order of destruction would drop the tabs
    // first.
    std::vector<std::unique_ptr<EventSettingsViewModel>> editors;
    std::vector<std::unique_ptr<EventSharingSettingsTabModel>> tabs;
};

QStringList navIds(const EventSharingSettingsTabModel* tab) {
    QStringList ids;
    for (const MacNavItem* item : tab->navItemList()) ids << item->itemId();
    return ids;
}

TEST_F(SharingTabTest, SectionsAndSwitchesFollowTheBoothType) {
    // A virtual event has the Email section alone and no switch on it. The 360 booth shares its
    // sections with the iPad one and differs in its placeholders, which speak of a video instead
    // of a photo.
    const struct {
        const char* id;
        QStringList sections;
        bool switches;
        const char* subject;
        const char* sms;
    } cases[] = {
        {"demo-ipad", {"Email", "Text", "AirDrop", "QR Code", "Survey"}, true, "Your photo booth photo!",
         "Here's your photo booth photo!"},
        {"demo-360", {"Email", "Text", "AirDrop", "QR Code", "Survey"}, true, "Your 360 video!", "Here's your 360 video!"},
        {"demo-virtual", {"Email"}, false, "Your photo booth photo!", "Here's your photo booth photo!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // The type comes from the demo document itself, so the event handed to the editor agrees
        // with the one the service will send.
        const QString boothType = serviceEvent(id).value(QStringLiteral("boothType")).toString();
        EventSharingSettingsTabModel* tab = openTab(eventFor(id, boothType));
        ASSERT_TRUE(ready(tab));
        EXPECT_EQ(navIds(tab), c.sections);
        EXPECT_EQ(tab->navItemList().first()->hasToggle(), c.switches);
        EXPECT_EQ(tab->subjectPlaceholder(), QString::fromUtf8(c.subject));
        EXPECT_EQ(tab->smsPlaceholder(), QString::fromUtf8(c.sms));
        EXPECT_EQ(tab->activeSubTitle(), QStringLiteral("Email"));
        EXPECT_EQ(tab->description(), QStringLiteral("The email guests receive with their photos."));
    }
}

TEST_F(SharingTabTest, AVirtualEventsEmailRowsStayEditableWhateverTheOptions) {
    // The stored options leave "email" out. On a booth with switches that would turn the section
    // off; here emailOn() must stay true.
    patchEvent(QStringLiteral("demo-virtual"), {{"sharingOptions", QJsonArray{"qrCode"}}});
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-virtual"), QStringLiteral("Virtual")));
    ASSERT_TRUE(ready(tab));
    EXPECT_TRUE(tab->emailOn());
    EXPECT_FALSE(tab->hasHeaderToggle());
    tab->setToggle(SharingSubSection::email, false);  // no switch: nothing happens
    EXPECT_EQ(body(tab).sharingOptions, QSet<QString>{QStringLiteral("qrCode")});
}

TEST_F(SharingTabTest, AnOptionSwitchSavesAtOnceAndAgainAfterThePauseKeepingUnknownValues) {
    // "print" has no switch on this tab and is listed twice. The form holds the options as a set,
    // so the value has to survive a save, but as a single entry.
    patchEvent(QStringLiteral("demo-ipad"), {{"sharingOptions", QJsonArray{"email", "print", "print"}}});
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    const QString path = QStringLiteral("device/events/demo-ipad");
    const int before = patchCount(path);  // the fixture's own
    // Longer than the autosave's short pause, so a save caused by the load itself would show up in
    // the count.
    runEventLoopFor(300);
    EXPECT_EQ(patchCount(path), before) << "a load saves nothing";
    EXPECT_FALSE(tab->smsOn());

    // Turning on what the set holds, or off what it lacks, changes nothing.
    tab->setToggle(SharingSubSection::email, true);
    tab->setToggle(SharingSubSection::qrCode, false);
    runEventLoopFor(500);
    EXPECT_EQ(patchCount(path), before);

    // Position 1 is "Text", whose stored option is "sms". The flip sends one PATCH right away and
    // a second after the pause, hence before + 2. The 500 ms that follow would reveal a third.
    tab->navItemList().at(1)->flip();  // "Text" on
    EXPECT_TRUE(tab->smsOn());
    ASSERT_TRUE(waitUntil([&] { return patchCount(path) == before + 2; }));
    runEventLoopFor(500);
    EXPECT_EQ(patchCount(path), before + 2) << "one save at once, one after the pause";
    // mid(before) skips the PATCHes made while preparing, leaving the tab's own two.
    for (const auto& patch : patches(path).mid(before)) EXPECT_TRUE(patch.keys.contains("sharingOptions"));
    // A request shows in the log before its answer has been handled here, so the test also waits
    // for the save to end before it reads the result.
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->saving(); }));
    EXPECT_EQ(sorted(serviceEvent("demo-ipad").value("sharingOptions").toVariant().toStringList()),
              (QStringList{"email", "print", "sms"}));
    EXPECT_TRUE(tab->navItemList().at(1)->isOn());
}

TEST_F(SharingTabTest, ClearedTextsAreRemovedAtTheServiceAndOneSpaceIsKept) {
    // The three fields need values beforehand, or their absence at the end would prove nothing.
    patchEvent(QStringLiteral("demo-ipad"),
               {{"emailSubject", "Your pictures"}, {"textMessageBody", "Hi"}, {"emailReplyTo", "a@b.c"}});
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    // An emptied text becomes an absent value in the form, while a single space counts as text and
    // is not trimmed away.
    tab->setOptionalText(QStringLiteral("emailSubject"), QString());
    tab->setOptionalText(QStringLiteral("textMessageBody"), QString());
    tab->setOptionalText(QStringLiteral("emailReplyTo"), QStringLiteral(" "));
    tab->setOptionalText(QStringLiteral("emailMessagingHeadline"), QStringLiteral("<b>Hello</b>"));
    EXPECT_FALSE(body(tab).emailSubject.has_value());
    // One PATCH from patchEvent() and one from the tab make 2: the four edits fall within a single
    // pause and travel together.
    ASSERT_TRUE(waitUntil([&] { return patchCount(QStringLiteral("device/events/demo-ipad")) == 2; }));
    // Sent (as null), not left out.
    const QStringList sent = patches(QStringLiteral("device/events/demo-ipad")).last().keys;
    EXPECT_TRUE(sent.contains("emailSubject"));
    EXPECT_TRUE(sent.contains("textMessageBody"));

    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->saving(); }));
    const QJsonObject stored = serviceEvent(QStringLiteral("demo-ipad"));
    EXPECT_FALSE(stored.contains("emailSubject"));
    EXPECT_FALSE(stored.contains("textMessageBody"));
    EXPECT_EQ(stored.value("emailReplyTo").toString(), " ");
    EXPECT_EQ(stored.value("emailMessagingHeadline").toString(), "<b>Hello</b>");
}

TEST_F(SharingTabTest, ASaveRefusedAsPastShowsTheServiceMessage) {
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-past"), QStringLiteral("DSLR")));
    ASSERT_TRUE(ready(tab));
    // A precondition of the step below: turning off an option the set does not hold changes
    // nothing, so no save would go out and no refusal would come back.
    ASSERT_TRUE(tab->toggleOn(SharingSubSection::airDrop));
    tab->setToggle(SharingSubSection::airDrop, false);
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->hasError(); }));
    EXPECT_EQ(tab->controller()->errorText(),
              "This event has already taken place, so its settings can no longer be changed.");
}

// Survey.

const QJsonObject threeQuestions{
    {"enabled", true},
    {"title", "A title much longer than twenty-five"},
    {"questions", QJsonArray{
                      QJsonObject{{"id", "q1"}, {"text", "One"}, {"allowMultipleChoice", true},
                                  {"choices", QJsonArray{"Choice 1", "Choice 2"}}, {"allowOpenEnded", false}},
                      QJsonObject{{"id", "q2"}, {"text", "Two"}, {"allowMultipleChoice", false},
                                  {"choices", QJsonArray{}}, {"allowOpenEnded", true}},
                      QJsonObject{{"id", "q3"}, {"text", "Three"}, {"allowMultipleChoice", true},
                                  {"choices", QJsonArray{"A"}}, {"allowOpenEnded", false}},
                  }},
};

// Drives the question list through a burst of edits and checks three sides of it: the row signals
// a view would receive, the number of requests, and the survey the service ends up with.
TEST_F(SharingTabTest, OpeningTheSurveySendsNothingAndABurstOfEditsSendsOnePut) {
    putSurvey(QStringLiteral("demo-ipad"), threeQuestions);
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    ASSERT_TRUE(tab->hasSurvey());
    EXPECT_EQ(tab->questions()->count(), 3);
    // A longer title from the service shows whole.
    EXPECT_EQ(tab->surveyTitle(), "A title much longer than twenty-five");
    // The stored title has 36 characters. The limit of 25 applies to typing alone, so a longer one
    // from the service is counted as it is and not cut.
    EXPECT_EQ(tab->surveyTitleCounter(), "36/25");
    runEventLoopFor(600);
    EXPECT_EQ(surveyPuts("demo-ipad"), 1) << "only the fixture's own PUT";

    // The tester listens to the model during the edits below and aborts the run when the announced
    // row changes do not match the rows.
    QAbstractItemModelTester tester(tab->questions(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A reset would make a view rebuild its rows and lose the focus in a field being typed in, so
    // the edits have to arrive as changes to single rows.
    QSignalSpy reset(tab->questions(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(tab->questions(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(tab->questions(), &QAbstractItemModel::rowsRemoved);
    // From q1, q2, q3 the burst leaves q2, q3 and a new question. That one is added after q1 has
    // gone, so it is third and is named "Question 3". In q3, "A" becomes "B", and the added choice
    // is second, hence "Choice 2".
    tab->setQuestionText("q2", "Tw");
    tab->setQuestionText("q2", "Two!");
    tab->removeQuestion("q1");
    tab->addSurveyQuestion();
    tab->setChoice("q3", 0, "B");
    tab->addChoice("q3");
    tab->removeChoice("q3", 7);  // no such position
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    // A lower bound, since the burst may announce more changes than the two texts, for example for
    // shifted numbers.
    EXPECT_GE(changed.count(), 2);

    ASSERT_TRUE(waitUntil([&] { return surveyPuts("demo-ipad") == 2; }));
    runEventLoopFor(500);
    EXPECT_EQ(surveyPuts("demo-ipad"), 2) << "one PUT for the whole burst";

    const QJsonArray stored = serviceSurvey("demo-ipad").value("questions").toArray();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0]["id"], "q2");
    EXPECT_EQ(stored[0]["text"], "Two!");
    EXPECT_EQ(stored[1]["choices"], (QJsonArray{"B", "Choice 2"}));
    // The new question: numbered by its position, two choices, MC on.
    const QJsonObject added = stored[2].toObject();
    EXPECT_EQ(added["text"], "Question 3");
    EXPECT_EQ(added["choices"], (QJsonArray{"Choice 1", "Choice 2"}));
    EXPECT_TRUE(added["allowMultipleChoice"].toBool());
    EXPECT_FALSE(added["allowOpenEnded"].toBool());
    // The id is made up on this side and differs from run to run, so its length and its upper case
    // are checked instead of its value.
    EXPECT_EQ(added["id"].toString().size(), 36);
    EXPECT_EQ(added["id"].toString(), added["id"].toString().toUpper());
    // Labels follow positions.
    EXPECT_EQ(tab->questions()->data(tab->questions()->index(0), SurveyQuestionEditorListModel::NumberRole), 1);
    EXPECT_EQ(tab->questions()->data(tab->questions()->index(2), SurveyQuestionEditorListModel::NumberRole), 3);
}

TEST_F(SharingTabTest, TheSurveySwitchWritesOnlyEnabledAndNoBodySave) {
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->loading(); }));
    // The demo event's survey (none stored: the service's empty one).
    ASSERT_TRUE(ready(tab));
    ASSERT_TRUE(tab->hasSurvey());
    // Position 4 exists because an iPad event has five sections; a virtual event's list would end
    // at 0.
    const MacNavItem* survey = tab->navItemList().at(4);
    EXPECT_TRUE(survey->hasToggle());
    EXPECT_FALSE(survey->isOn());
    // Unlike the other switches, this one belongs to the survey. It must cause one PUT there and
    // no PATCH of the event, even after the 300 ms pause has run out.
    tab->setToggle(SharingSubSection::survey, true);
    ASSERT_TRUE(waitUntil([&] { return surveyPuts("demo-ipad") == 1; }));
    runEventLoopFor(400);
    EXPECT_EQ(patchCount(QStringLiteral("device/events/demo-ipad")), 0);
    EXPECT_TRUE(serviceSurvey("demo-ipad").value("enabled").toBool());
}

TEST_F(SharingTabTest, SurveyTitleIsCutToTwentyFiveGraphemesOnTyping) {
    // The family emoji is four emoji tied by three joiners, 4 * 2 + 3 = 11 UTF-16 units but one
    // grapheme; "e" with its accent is two units and one grapheme. A cut by QString length would
    // split them and keep too few.
    const struct {
        const char* name;
        QString typed;
        QString kept;
    } cases[] = {
        {"ascii", QString(26, QLatin1Char('a')), QString(25, QLatin1Char('a'))},
        {"emoji with joiners", QString::fromUtf8("👩‍👩‍👧‍👦").repeated(26), QString::fromUtf8("👩‍👩‍👧‍👦").repeated(25)},
        {"combining marks", QString::fromUtf8("e\u0301").repeated(30), QString::fromUtf8("e\u0301").repeated(25)},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventSharingSettingsTabModel::firstGraphemes(c.typed, 25), c.kept);
    }
    EXPECT_EQ(EventSharingSettingsTabModel::graphemeCount(QString::fromUtf8("👩‍👩‍👧‍👦e\u0301")), 2);

    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    EXPECT_EQ(tab->surveyTitleCounter(), "0/25");
    // Both edits fall within one pause, so just the emptied title is sent. The counter is updated
    // at once, without waiting for the save.
    tab->setSurveyTitle(QString(26, QLatin1Char('x')));
    EXPECT_EQ(tab->surveyTitleCounter(), "25/25");
    tab->setSurveyTitle(QString());
    ASSERT_TRUE(waitUntil([&] { return surveyPuts("demo-ipad") == 1; }));
    // An emptied title is sent as an empty text, not left out.
    EXPECT_TRUE(requests("PUT", "device/events/demo-ipad/sharing-survey").first().keys.contains("title"));
    EXPECT_EQ(serviceSurvey("demo-ipad").value("title"), QJsonValue(""));
}

TEST_F(SharingTabTest, AFailedSurveySaveKeepsTheEditsAndShowsOnTheTab) {
    // The service's own sentence is shown when it refuses a past event. A save that fails because
    // the token no longer counts gets the general sentence.
    const struct {
        const char* id;
        bool revokeToken;
        QString expected;
    } cases[] = {
        {"demo-past", false, "This event has already taken place, so its settings can no longer be changed."},
        {"demo-ipad", true, "Couldn't save changes. Try again."},
    };
    // The case that revokes the token has to stay last: the fixture's token is used up afterwards,
    // and a tab opened after it could not load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EventSharingSettingsTabModel* tab = openTab(eventFor(QString::fromLatin1(c.id), QStringLiteral("DSLR")));
        ASSERT_TRUE(ready(tab));
        ASSERT_TRUE(tab->hasSurvey());
        // Logging out after the load makes the save fail while the survey is already in the
        // editor.
        if (c.revokeToken) service->send("POST", "device/logout", "{}", token);
        tab->addSurveyQuestion();
        ASSERT_TRUE(waitUntil([&] { return tab->controller()->hasError(); }));
        EXPECT_EQ(tab->controller()->errorText(), c.expected);
        // These events start with no questions, so 1 is the question just added.
        EXPECT_EQ(tab->questions()->count(), 1) << "the edit stays";
    }
}

TEST_F(SharingTabTest, ASurveySaveAfterAFailureClearsTheSentence) {
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    service->stop();
    tab->addSurveyQuestion();
    // The wait may take up to 20,000 ms, as a stopped service gives no answer that would end the
    // request early.
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->hasError(); }, 20000));
    EXPECT_EQ(tab->controller()->errorText(), "Couldn't save changes. Try again.");
    ASSERT_TRUE(service->restart());
    pointAtService();
    // The id was generated, so it is taken from the model. The new edit sends the whole survey,
    // and with it the question whose first save failed; finding "Back" at the service proves both
    // arrived.
    tab->setQuestionText(tab->survey()->questions.first().id, "Back");
    ASSERT_TRUE(waitUntil([&] { return !tab->controller()->hasError(); }, 20000));
    EXPECT_EQ(serviceSurvey("demo-ipad").value("questions").toArray().first()["text"], "Back");
}

TEST_F(SharingTabTest, ASurveyThatFailsToLoadGivesNoEditorNoSwitchAndNoSave) {
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    // The service's answer is decoded strictly; a broken one leaves no
    // survey (here: an event the service does not know).
    EventSharingSettingsTabModel* missing = openTab(eventFor(QStringLiteral("no-such-event"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    // Just the end of the survey load is awaited for the unknown event, since nothing below
    // depends on its form.
    ASSERT_TRUE(waitUntil([&] { return !missing->loadingSurvey(); }));
    EXPECT_FALSE(missing->hasSurvey());
    EXPECT_FALSE(missing->navItemList().at(4)->hasToggle());
    // Without a loaded survey there is nothing to add to, so the call must have no effect. Sending
    // one would overwrite a survey that could not be read.
    missing->addSurveyQuestion();
    runEventLoopFor(500);
    EXPECT_EQ(surveyPuts("no-such-event"), 0);
}

TEST_F(SharingTabTest, DuplicateIdsAndManyQuestionsStayUsable) {
    QJsonArray questions;
    // Rows 0 and 1 share the id "same"; from row 2 on the id is the row's own number, so no other
    // id repeats.
    for (int i = 0; i < 5000; ++i)
        questions.append(QJsonObject{{"id", i < 2 ? QStringLiteral("same") : QString::number(i)},
                                     {"text", QStringLiteral("Q%1").arg(i)},
                                     {"allowMultipleChoice", false},
                                     {"choices", QJsonArray{}},
                                     {"allowOpenEnded", false}});
    putSurvey(QStringLiteral("demo-ipad"), {{"enabled", true}, {"questions", questions}});
    EventSharingSettingsTabModel* tab = openTab(eventFor(QStringLiteral("demo-ipad"), QStringLiteral("iPad")));
    ASSERT_TRUE(ready(tab));
    ASSERT_EQ(tab->questions()->count(), 5000);
    SurveyQuestionEditorListModel* list = tab->questions();
    // Both rows of the shared id are labelled by its first position.
    EXPECT_EQ(list->data(list->index(1), SurveyQuestionEditorListModel::NumberRole), 1);
    // An edit by id reaches the first match and leaves the second row's "Q1" alone, but a removal
    // by id takes both rows: 5000 - 2 = 4998.
    tab->setQuestionText("same", "First only");
    EXPECT_EQ(tab->survey()->questions[0].text, "First only");
    EXPECT_EQ(tab->survey()->questions[1].text, "Q1");
    tab->removeQuestion("same");
    EXPECT_EQ(tab->questions()->count(), 4998);
}

}  // namespace
