// The guest survey screen and the sharing survey overlay: rows, answers,
// "Continue" and the hand-over, the arrangement by window size, and the
// answers as the stand-in service receives them through the session.

#include "GuestScreenFixture.h"
#include "QmlViewLoader.h"
#include "ServiceDatabase.h"
#include "ServiceFixture.h"

#include "Guest/SharingSurveyOverlayModel.h"
#include "Guest/StickerPickerViewModel.h"
#include "Guest/SurveyViewModel.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/AuthService.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>

namespace {

// Builds one question for a survey list. The second member reads "pre" even for questions stored
// in the post-capture list, and those still show there, so the list a question is stored in
// decides its stage, not this member.
RemoteSurveyField surveyField(const QString& id, const QString& type, bool required = false,
                              const QString& label = QStringLiteral("Label")) {
    return RemoteSurveyField{id, QStringLiteral("pre"), type, label, required, 0};
}

// The flags `multiple` and `open` are passed apart from the choices, so a test can build odd
// mixtures, such as choices on a question that is not multiple choice.
SharingSurveyQuestion sharingQuestion(const QString& id, bool multiple, QStringList choices, bool open) {
    return SharingSurveyQuestion{id, QStringLiteral("Where will you share it?"), multiple, std::move(choices), open};
}

// Shared ground for the screen tests: `settings` and `viewModel` come from the base fixture, and
// the survey models made here read their questions from those settings.
class SurveyScreenTest : public GuestScreenTest {
protected:
    void SetUp() override {
        GuestScreenTest::SetUp();
        settings->setBoothType(QStringLiteral("DSLR"));
    }
    // A survey screen of `kind` over these fields of its stage.
    std::unique_ptr<SurveyViewModel> surveyOver(const QList<RemoteSurveyField>& fields,
                                                SurveyViewModel::StageKind kind = SurveyViewModel::StageKind::preSession) {
        // The questions go into the settings before the stage is entered, so the screen model,
        // made last, finds both in place when it is connected. Each kind has its own list, and
        // filling one leaves the other as it was.
        if (kind == SurveyViewModel::StageKind::preSession) {
            settings->setPreSessionSurveyFields(fields);
            enterStage(BoothStage::preSessionSurvey);
        } else {
            settings->setPostCaptureSurveyFields(fields);
            enterStage(BoothStage::postCaptureSurvey);
        }
        // The kind is set before the session is attached, so the model knows which of the two
        // lists it is to show from the moment it has a session.
        auto model = std::make_unique<SurveyViewModel>();
        model->setStageKind(kind);
        model->setViewModel(viewModel.get());
        return model;
    }
    // Reads a row through the list model's roles, the way a QML delegate does, so the tests check
    // what the screen is given and not the model's inner state.
    QVariant rowValue(const SurveyViewModel& model, int row, int role) const {
        return model.fieldList()->data(model.fieldList()->index(row), role);
    }
};

}  // namespace

// Builds one question per table row and compares the row kind and label the list model gives for
// each. The star needs both the required flag and a row that can be answered, so a required
// "Section title" keeps the plain "Label".
TEST_F(SurveyScreenTest, RowsFollowTheExactTypeAndRequiredQuestionsCarryAStar) {
    struct Case {
        const char* type;
        bool required;
        const char* kind;
        const char* label;
    };
    // The order matters: rows 6 and 7 are read by number after the loop. A type that matches none
    // of the known names exactly, the empty one included, becomes a plain text row and still takes
    // the star when required.
    const Case cases[] = {
        {"Section title", true, "sectionTitle", "Label"},
        {"Rich text", true, "richText", "Label"},
        {"Checkbox", true, "checkbox", "Label *"},
        {"Date", false, "date", "Label"},
        {"Segment", true, "segment", "Label *"},
        {"Password", true, "password", "Label *"},
        {"Email", false, "email", "Label"},
        {"email", false, "plainText", "Label"},          // letter case matters
        {"Phone number", true, "plainText", "Label *"},
        {"Favourite colour", false, "plainText", "Label"},
        {"", true, "plainText", "Label *"},
    };
    QList<RemoteSurveyField> fields;
    // The id is the list's length before the question is added, so the ids run "0", "1", "2" and
    // no two rows share an answer.
    for (const Case& c : cases) fields << surveyField(QString::number(fields.size()), QString::fromUtf8(c.type), c.required);
    auto model = surveyOver(fields);
    // Watches the list model for breaches of Qt's item model contract and aborts the run at the
    // first one.
    QAbstractItemModelTester tester(model->fieldList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Stops the test on a wrong row count, since the loop below would otherwise read rows that do
    // not exist.
    ASSERT_EQ(model->fieldList()->rowCount(), int(std::size(cases)));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].type);
        EXPECT_EQ(rowValue(*model, row, SurveyFieldListModel::RowKindRole).toString(), QString::fromUtf8(cases[row].kind));
        EXPECT_EQ(rowValue(*model, row, SurveyFieldListModel::RowLabelRole).toString(), QString::fromUtf8(cases[row].label));
    }
    // Only the e-mail row shows a placeholder.
    EXPECT_FALSE(rowValue(*model, 6, SurveyFieldListModel::PlaceholderRole).toString().isEmpty());
    // Row 7 is typed "email" in small letters, so it is a plain text row and gets no hint, though
    // it differs from row 6 by one letter only.
    EXPECT_TRUE(rowValue(*model, 7, SurveyFieldListModel::PlaceholderRole).toString().isEmpty());
}

// Walks one form from untouched to sent. Whether "Continue" opens depends on stored answers and
// not on what the rows display, and a question enters the answers only once one of the setters has
// been called for it.
TEST_F(SurveyScreenTest, ContinueWaitsForEveryRequiredQuestionAndSendsOnlyTouchedAnswersUntrimmed) {
    // The heading and the rich text are marked required but cannot be answered, so they must not
    // hold "Continue" back. That leaves name, optIn and vip as the three that count.
    auto model = surveyOver({surveyField("heading", "Section title", true), surveyField("intro", "Rich text", true),
                             surveyField("name", "Phone number", true), surveyField("optIn", "Checkbox", true),
                             surveyField("vip", "Segment", true), surveyField("note", "Email", false),
                             surveyField("birthday", "Date", false)});
    // Untouched: nothing stored, the segment shows "Yes", the date today.
    EXPECT_FALSE(model->canContinue());
    // The "Yes" shown here is only a display default. The required segment stays unanswered until
    // a choice is made, even when that choice is "Yes" again, as below.
    EXPECT_EQ(rowValue(*model, 4, SurveyFieldListModel::SegmentSelectionRole).toString(), "Yes");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(rowValue(*model, 6, SurveyFieldListModel::DateYearRole).toInt(), today.year());
    // The month role counts from 0 while QDate counts from 1, so December is 11 in the row and 12
    // in QDate.
    EXPECT_EQ(rowValue(*model, 6, SurveyFieldListModel::DateMonthRole).toInt(), today.month() - 1);
    EXPECT_EQ(rowValue(*model, 6, SurveyFieldListModel::DateDayRole).toInt(), today.day());

    // Spaces, a line break and a tab are stored as typed but do not satisfy a required question.
    model->setText("name", " \n\t ");
    model->setOn("optIn", true);
    // Clearing the box stores "false" and does not remove the answer, so the required checkbox
    // counts as answered from the first touch on.
    model->setOn("optIn", false);   // ticked then cleared still answers
    model->setSegment("vip", "Yes");
    EXPECT_FALSE(model->canContinue()) << "a name of white space is no answer";
    model->setText("name", "  Ada  ");
    // With a real name in place all three required questions hold an answer. The blanks around
    // "Ada" are ignored for this check but stay in the stored text.
    EXPECT_TRUE(model->canContinue());
    model->setText("note", "typed");
    // An optional answer that was typed and then emptied stays in the answers as "", unlike the
    // birthday, which was never touched and has no entry at all.
    model->setText("note", "");     // emptied again: kept as empty text

    model->submit();
    // Leaving the stage does not clear the model, so its answers can still be compared after the
    // hand-over.
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);
    // (The answers the controller got are read back from the service below.)
    EXPECT_EQ(model->answers(), (SurveyViewModel::Answers{{"name", "  Ada  "}, {"optIn", "false"}, {"vip", "Yes"}, {"note", ""}}));
}

// Tests the rule by itself through the static function, which takes questions and answers as
// arguments and needs neither a session nor a stage.
TEST_F(SurveyScreenTest, ContinueIsOpenForHeadingsOnlyAndClosedUntilARequiredAnswerExists) {
    struct Case {
        QList<RemoteSurveyField> fields;
        SurveyViewModel::Answers answers;
        bool canContinue;
    };
    // The rule is checked per type: text needs at least one character that is not white space,
    // with the no-break and the ideographic space counted as white space. A checkbox passes with
    // "false", while a segment or date passes only with a stored answer, whatever its row
    // displays. An empty list has nothing to wait for and is open.
    const Case cases[] = {
        {{}, {}, true},
        {{surveyField("h", "Section title", true), surveyField("r", "Rich text", true)}, {}, true},
        {{surveyField("a", "Phone number", true)}, {{"a", ""}}, false},
        {{surveyField("a", "Phone number", true)}, {{"a", "\u00a0\u3000"}}, false},
        {{surveyField("a", "Phone number", true)}, {{"a", " x "}}, true},
        {{surveyField("a", "Checkbox", true)}, {}, false},
        {{surveyField("a", "Checkbox", true)}, {{"a", "false"}}, true},
        {{surveyField("a", "Segment", true)}, {}, false},
        {{surveyField("a", "Date", true)}, {}, false},
        {{surveyField("a", "Date", false), surveyField("b", "Email", false)}, {}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(SurveyViewModel::canContinue(c.fields, c.answers), c.canContinue);
}

// Answers are kept by question id, so a repeated id gives two rows over one value. One entry then
// satisfies both required questions.
TEST_F(SurveyScreenTest, FieldsSharingAnIdShareOneAnswerAndBothRowsShowIt) {
    auto model = surveyOver({surveyField("same", "Phone number", true), surveyField("same", "Email", true)});
    QSignalSpy changes(model->fieldList(), &QAbstractItemModel::dataChanged);
    model->setText("same", "ada@example.com");
    // One change is announced for each row that shows the id. Without the second signal the other
    // row would keep its old text on screen.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(rowValue(*model, 0, SurveyFieldListModel::TextValueRole).toString(), "ada@example.com");
    EXPECT_EQ(rowValue(*model, 1, SurveyFieldListModel::TextValueRole).toString(), "ada@example.com");
    EXPECT_EQ(model->answers().size(), 1);
    EXPECT_TRUE(model->canContinue());
}

// Follows a picked day into its stored text and back into the row. The text is always midnight in
// UTC, and reading it back takes the UTC day, so the booth's own time zone plays no part. The same
// reading turns 23:30 at five hours behind UTC into 04:30 on the next day, which gives 2 June
// below.
TEST_F(SurveyScreenTest, APickedDayIsSentAsThatDayAtMidnightUtcAndReadBackAsTheSameDay) {
    // The picker's day never moves, wherever the booth stands (run this suite
    // under TZ=Pacific/Kiritimati and TZ=Pacific/Pago_Pago as well).
    const struct {
        // Months are given as the picker gives them, counted from 0: 11 with day 31 becomes
        // 2026-12-31, and 1 with day 29 becomes the leap day 2024-02-29.
        int year, month, day;
        const char* sent;
    } cases[] = {{2026, 11, 31, "2026-12-31T00:00:00Z"}, {2024, 1, 29, "2024-02-29T00:00:00Z"}, {2027, 0, 1, "2027-01-01T00:00:00Z"}};
    auto model = surveyOver({surveyField("d", "Date", true)});
    // All picks go to the same question, so each one replaces the one before and the last row of
    // the table is what remains after the loop.
    for (const auto& c : cases) {
        model->pickDate("d", c.year, c.month, c.day);
        EXPECT_EQ(model->answers().value("d"), QString::fromUtf8(c.sent));
        EXPECT_EQ(rowValue(*model, 0, SurveyFieldListModel::DateYearRole).toInt(), c.year);
        EXPECT_EQ(rowValue(*model, 0, SurveyFieldListModel::DateMonthRole).toInt(), c.month);
        EXPECT_EQ(rowValue(*model, 0, SurveyFieldListModel::DateDayRole).toInt(), c.day);
    }
    EXPECT_TRUE(model->canContinue());
    // Month 1 is February here. A day that does not exist is dropped without touching the stored
    // answer, so the last pick of the loop, 1 January 2027, still stands.
    model->pickDate("d", 2026, 1, 30);   // no 30 February: nothing changes
    EXPECT_EQ(model->answers().value("d"), "2027-01-01T00:00:00Z");
    // A stored moment with an offset names its UTC day; text that is no date
    // shows today.
    EXPECT_EQ(SurveyViewModel::dayOfAnswer("2026-06-01T23:30:00-05:00"), QDate(2026, 6, 2));
    // Unreadable text gives no day at all, and not an invalid or made-up one, which lets the row
    // fall back to today.
    EXPECT_FALSE(SurveyViewModel::dayOfAnswer("next Tuesday"));
}

// Runs both kinds over one session, one after the other. With no sharing survey switched on, the
// post-capture survey leads straight to the share stage; the last test of these screens switches
// it on and ends at the sharing survey instead.
TEST_F(SurveyScreenTest, TitlesFollowTheStageAndEachStageHandsOverToItsOwnCall) {
    auto pre = surveyOver({surveyField("a", "Email")});
    EXPECT_EQ(pre->title(), "Before we start");
    EXPECT_EQ(pre->subtitle(), "A few quick details so we can send your photos.");
    pre->submit();
    EXPECT_EQ(viewModel->stage(), BoothStage::readyToStart);

    // The pre-session question "a" is still in the settings at this point, so a single row with id
    // "b" proves that the model reads the list of its own kind.
    auto post = surveyOver({surveyField("b", "Email")}, SurveyViewModel::StageKind::postCapture);
    EXPECT_EQ(post->title(), "One last thing");
    EXPECT_EQ(post->subtitle(), "It only takes a moment.");
    EXPECT_EQ(post->fieldList()->rowCount(), 1);
    EXPECT_EQ(rowValue(*post, 0, SurveyFieldListModel::FieldIdRole).toString(), "b");
    post->submit();
    EXPECT_EQ(viewModel->stage(), BoothStage::share);
}

// Loads the real QML at four window sizes and checks which arrangement shows, its fixed widths and
// the place of the "Continue" pill. The list is long on purpose, so that the rows cannot fit and
// must scroll instead of pushing the pill away.
TEST_F(SurveyScreenTest, SurveyViewTakesPortraitForASquareAndScrollsALongList) {
    QList<RemoteSurveyField> many;
    for (int i = 0; i < 300; ++i) many << surveyField(QStringLiteral("f%1").arg(i), "Phone number", false, QStringLiteral("<b>Q%1</b>").arg(i));
    settings->setPreSessionSurveyFields(many);
    enterStage(BoothStage::preSessionSurvey);
    // The first two sizes mark the border: landscape needs a width greater than the height, so
    // 1000 by 1000 is portrait and one more point of width turns it.
    const struct {
        int width, height;
        bool landscape;
    } sizes[] = {{1000, 1000, false}, {1001, 1000, true}, {800, 1200, false}, {1200, 800, true}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.width);
        // Each size gets a fresh loader, so the view is built at that size and not resized from
        // the one before.
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("SurveyView", {{"viewModel", QVariant::fromValue(viewModel.get())}}, s.width, s.height, &error))
            << error.toStdString();
        // Both arrangements exist in the loaded view and only one is visible, which is why their
        // items carry separate names and both flags are checked.
        EXPECT_EQ(loader.item("surveyLandscape")->isVisible(), s.landscape);
        EXPECT_EQ(loader.item("surveyPortrait")->isVisible(), !s.landscape);
        auto* list = loader.item(s.landscape ? "surveyListLandscape" : "surveyListPortrait");
        ASSERT_NE(list, nullptr);
        // The width depends on the arrangement and not on the window: the list is 640 wide both in
        // an 800 and in a 1000 point portrait window.
        EXPECT_EQ(list->width(), s.landscape ? 520 : 640);
        EXPECT_GT(list->property("contentHeight").toDouble(), list->height()) << "300 rows scroll";
        auto* pill = loader.item(s.landscape ? "surveyContinueLandscape" : "surveyContinuePortrait");
        EXPECT_EQ(pill->width(), s.landscape ? 300 : 340);
        if (!s.landscape) {
            // The pill keeps 64 points below it, whatever the list holds.
            const QPointF bottom = pill->mapToScene(QPointF(0, pill->height()));
            // For a window 1200 high the pill's lower edge must lie at 1136. The point is taken in
            // scene coordinates, since the pill's own position is relative to its parent.
            EXPECT_NEAR(bottom.y(), s.height - 64, 0.5);
        }
    }
    // Labels are shown as the text they are, markup included.
    QmlViewLoader loader;
    ASSERT_TRUE(loader.load("SurveyView", {{"viewModel", QVariant::fromValue(viewModel.get())}}, 1200, 800, nullptr));
    auto* label = loader.item("surveyRowLabel");
    ASSERT_NE(label, nullptr);
    // The tags must come back letter for letter. With plain text as the format they are drawn as
    // characters, so a label cannot restyle the screen.
    EXPECT_EQ(label->property("text").toString(), "<b>Q0</b>");
    EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
}

// --- sharing survey -----------------------------------------------------------------

TEST_F(SurveyScreenTest, SharingSurveyTitleFallsBackOnlyWhenAbsentOrEmpty) {
    // An absent title and an empty one both give the default, but three spaces are kept as a
    // title. The fallback looks for emptiness only and does not trim, unlike the check on a
    // required text answer.
    EXPECT_EQ(SharingSurveyOverlayModel::padTitle(std::nullopt), "Quick survey");
    EXPECT_EQ(SharingSurveyOverlayModel::padTitle(QString()), "Quick survey");
    EXPECT_EQ(SharingSurveyOverlayModel::padTitle(QStringLiteral("   ")), "   ");
    EXPECT_EQ(SharingSurveyOverlayModel::padTitle(QStringLiteral("Tell us")), "Tell us");
}

// Follows answers from the overlay to the JSON that is sent. Choices and texts are kept by
// question id, and the outgoing list is built from the questions as they stand at the time of
// sending, so a question that vanished meanwhile takes its answer with it.
TEST_F(SurveyScreenTest, SharingAnswersAreBuiltFromTheQuestionsHeldAtTheTap) {
    // Each question stands for one case: 0 has choices with a repeat and free text, 1 free text
    // only, 2 choices that its flag switches off, 3 multiple choice with nothing to choose, 4 is
    // dropped later, and 5 repeats the id of 0.
    settings->setSharingSurveyQuestions({sharingQuestion("where", true, {"Instagram", "TikTok", "Instagram"}, true),
                                         sharingQuestion("why", false, {}, true),
                                         sharingQuestion("plain", false, {"ignored"}, false),
                                         sharingQuestion("empty", true, {}, true),
                                         sharingQuestion("gone", true, {"A"}, false),
                                         sharingQuestion("where", true, {"Instagram", "TikTok"}, false)});
    enterStage(BoothStage::sharingSurvey);
    SharingSurveyOverlayModel model;
    model.setViewModel(viewModel.get());
    QAbstractItemModelTester tester(model.questionList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto role = [&](int row, int r) { return model.questionList()->data(model.questionList()->index(row), r); };
    // The repeated "Instagram" is passed on as configured; the row does not merge equal choices.
    EXPECT_EQ(role(0, SharingSurveyQuestionListModel::ChoicesRole).toStringList(), (QStringList{"Instagram", "TikTok", "Instagram"}));
    EXPECT_EQ(role(0, SharingSurveyQuestionListModel::PlaceholderRole).toString(), "Or write your own answer");
    EXPECT_EQ(role(1, SharingSurveyQuestionListModel::PlaceholderRole).toString(), "Your answer");
    EXPECT_TRUE(role(2, SharingSurveyQuestionListModel::ChoicesRole).toStringList().isEmpty()) << "no multiple choice";
    // The wording follows the multiple choice flag and not the number of choices, so row 3 says
    // "Or write" although it has nothing else to offer.
    EXPECT_EQ(role(3, SharingSurveyQuestionListModel::PlaceholderRole).toString(), "Or write your own answer");

    model.selectChoice("where", "Instagram");
    // One choice is held per question even when it is of the multiple choice kind, so this tap
    // replaces "Instagram" and does not add to it.
    model.selectChoice("where", "TikTok");           // replaces the first
    model.setOpenEnded("where", " \n ");             // blank: left out
    model.setOpenEnded("why", "  my words  ");
    // This answer is given while its question still exists. It must be missing from the result
    // once the question has been removed.
    model.selectChoice("gone", "A");
    // Both rows of the shared id show the one choice.
    EXPECT_EQ(role(5, SharingSurveyQuestionListModel::SelectedChoiceRole).toString(), "TikTok");
    // A refresh drops a question while the overlay is shown.
    QList<SharingSurveyQuestion> refreshed = settings->sharingSurveyQuestions();
    // Index 4 is the question "gone". Its stored choice is not cleared by hand, so it has to drop
    // out when the answers are matched with the remaining questions.
    refreshed.removeAt(4);
    settings->setSharingSurveyQuestions(refreshed);
    // The overlay follows a settings change while it is shown: six rows become five without
    // attaching the session again.
    EXPECT_EQ(model.questionList()->rowCount(), 5);

    model.submitAnswers();
    EXPECT_EQ(viewModel->stage(), BoothStage::share);
    // Builds the list once more through the static function, with the same questions and the same
    // input as the taps above, because submitting hands the answers to the session and returns
    // nothing to compare.
    const QList<SharingSurveyAnswer> sent = SharingSurveyOverlayModel::answers(
        refreshed, {{"where", "TikTok"}, {"gone", "A"}}, {{"where", " \n "}, {"why", "  my words  "}});
    QJsonArray json;
    for (const SharingSurveyAnswer& a : sent) json.append(a.toJson());
    // The order is that of the questions, one entry for each, so both rows with the id "where"
    // carry "TikTok". An untouched question is still listed with its id alone, and blank text
    // leaves out the "openEnded" key, while other text keeps its outer spaces.
    EXPECT_EQ(json, (QJsonArray{QJsonObject{{"questionId", "where"}, {"choice", "TikTok"}},
                                QJsonObject{{"questionId", "why"}, {"openEnded", "  my words  "}},
                                QJsonObject{{"questionId", "plain"}}, QJsonObject{{"questionId", "empty"}},
                                QJsonObject{{"questionId", "where"}, {"choice", "TikTok"}}}));
}

TEST_F(SurveyScreenTest, SharingSurveyOverlayTakesPortraitForASquare) {
    settings->setSharingSurveyQuestions({sharingQuestion("q", true, {"A", "B"}, true)});
    enterStage(BoothStage::sharingSurvey);
    // The same border as on the survey screen: equal sides give portrait, and one more point of
    // width gives landscape.
    for (const auto& [w, h, landscape] : {std::tuple{900, 900, false}, std::tuple{901, 900, true}}) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load("SharingSurveyOverlay", {{"viewModel", QVariant::fromValue(viewModel.get())}}, w, h, &error))
            << error.toStdString();
        EXPECT_EQ(loader.item("sharingSurveyLandscape")->isVisible(), landscape);
        EXPECT_EQ(loader.item("sharingSurveyPortrait")->isVisible(), !landscape);
        auto* column = loader.item(landscape ? "sharingSurveyQuestionsLandscape" : "sharingSurveyQuestionsPortrait");
        EXPECT_EQ(column->width(), landscape ? 520 : 640);
    }
}

// --- through the session to the stand-in service ------------------------------------

namespace {

class SurveyServiceTest : public ServiceTest {
protected:
    void SetUp() override {
        // Without a secret store the token could not be saved, so the test is skipped before the
        // service is started.
        if (!TestEnvironment::hasSecretStore()) GTEST_SKIP() << "no secret store for the device token";
        ServiceTest::SetUp();
        ASSERT_TRUE(KeychainStore::set(token, QString::fromLatin1(AuthService::tokenKey)));
        client = std::make_unique<APIClient>(apiBase());
        settings = std::make_unique<BoothSettings>();
        settings->setEventServerID(QStringLiteral("demo-ipad"));
        settings->setBoothType(QStringLiteral("DSLR"));
        // The monitor offers one fixed demo camera, so the session does not depend on the hardware
        // of the machine running the tests.
        camera = std::make_unique<CameraController>(std::make_shared<FixedCameraDeviceMonitor>(
            QList<CameraDevice>{CameraDeviceMonitor::demoVideoDevice(QSize(320, 240))}));
        BoothViewModel::Options options;
        options.client = client.get();
        session = std::make_unique<BoothViewModel>(settings.get(), camera.get(), options);
        // Remembers how many log lines exist already, so the test can look at the lines of its own
        // session alone.
        logStart = boothDebugLines(QString()).size();
    }
    void TearDown() override {
        // The session was given plain pointers to the settings, the camera and the client, so it
        // has to go before them.
        session.reset();
        camera.reset();
        settings.reset();
        client.reset();
        // GoogleTest calls TearDown even when SetUp has skipped. In that case the base never
        // started a service and no token was stored, so there is nothing further to undo.
        if (!service) return;
        KeychainStore::remove(QString::fromLatin1(AuthService::tokenKey));
        ServiceTest::TearDown();
    }
    // Returns the bodies of the documents the service has stored under this kind, leaving out
    // whatever else it records beside them.
    QList<QJsonObject> kept(const QString& kind) const {
        QList<QJsonObject> bodies;
        for (const QJsonObject& document : serviceDocuments(*service, kind)) bodies << document.value("body").toObject();
        return bodies;
    }

    std::unique_ptr<APIClient> client;
    std::unique_ptr<BoothSettings> settings;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<BoothViewModel> session;
    qsizetype logStart = 0;
};

}  // namespace

// Answers both surveys in one session, then compares the bodies the service stored, and lastly
// searches the log for the password.
TEST_F(SurveyServiceTest, BothSurveysReachTheServiceAsTheGuestLeftThemAndNeverTheLog) {
    settings->setPreSessionSurveyEnabled(true);
    settings->setPreSessionSurveyFields({surveyField("name", "Phone number", true), surveyField("secret", "Password", true),
                                         surveyField("day", "Date", false), surveyField("skip", "Email", false)});
    settings->setSharingSurveyEnabled(true);
    settings->setSharingSurveyQuestions({sharingQuestion("where", true, {"Instagram"}, true)});
    session->start(CaptureMode::photo, false);
    ASSERT_EQ(session->stage(), BoothStage::preSessionSurvey);
    // Read while the session is running, because both stored bodies must name this same id.
    const QString sessionID = session->currentSessionID();

    // No kind is set here, so the model works with its default, the pre-session survey; the stored
    // body confirms it with the stage "pre".
    SurveyViewModel survey;
    survey.setViewModel(session.get());
    survey.setText("name", " Ada ");
    survey.setText("secret", "hunter2-secret");
    // Month 11 is December, so the service must hold "2026-12-24T00:00:00Z". The question "skip"
    // is never touched and must be missing from the body.
    survey.pickDate("day", 2026, 11, 24);
    survey.submit();
    EXPECT_EQ(session->stage(), BoothStage::readyToStart);

    // Sets the stage directly to pass over the capture, which has no bearing on what the two
    // surveys send.
    session->setStage(BoothStage::sharingSurvey);
    SharingSurveyOverlayModel sharing;
    sharing.setViewModel(session.get());
    sharing.selectChoice("where", "Instagram");
    // A choice and a text may stand together. Both go out in one entry, the text with its outer
    // spaces.
    sharing.setOpenEnded("where", " also here ");
    sharing.submitAnswers();
    EXPECT_EQ(session->stage(), BoothStage::share);

    // Sending goes on after the submit calls have returned, so the test waits for both documents.
    // It asks for exactly one of each, so an answer sent twice by then is noticed.
    ASSERT_TRUE(waitUntil([&] { return kept("survey-response").size() == 1 && kept("sharing-survey-response").size() == 1; }));
    EXPECT_EQ(kept("survey-response").first(),
              (QJsonObject{{"stage", "pre"}, {"sessionId", sessionID},
                           {"answers", QJsonObject{{"name", " Ada "}, {"secret", "hunter2-secret"}, {"day", "2026-12-24T00:00:00Z"}}}}));
    EXPECT_EQ(kept("sharing-survey-response").first(),
              (QJsonObject{{"sessionId", sessionID},
                           {"answers", QJsonArray{QJsonObject{{"questionId", "where"}, {"choice", "Instagram"}, {"openEnded", " also here "}}}}}));
    const QStringList lines = boothDebugLines(QString()).mid(logStart);
    // Looks for the answer's text and not for the question id, which may be logged.
    for (const QString& line : lines) EXPECT_FALSE(line.contains("hunter2-secret")) << line.toStdString();
}

// --- the whole road -----------------------------------------------------------------

TEST_F(SurveyScreenTest, ASessionWithStickersAndBothSurveysReachesTheShareScreenWithTheStickersDrawn) {
    // With both later surveys switched on, the road to follow is stickers, post-capture survey,
    // sharing survey and share, each step started by the model of the screen before it.
    settings->setPostCaptureSurveyEnabled(true);
    settings->setPostCaptureSurveyFields({surveyField("rating", "Segment", true)});
    settings->setSharingSurveyEnabled(true);
    settings->setSharingSurveyQuestions({sharingQuestion("where", true, {"Instagram"}, false)});
    QImage photo(600, 900, QImage::Format_RGB32);
    // The photo is plain black, so a pixel of another colour can only come from a sticker.
    photo.fill(Qt::black);
    viewModel->setCapturedMedia(CapturedMedia(MediaKind::photo(photo), QDateTime::currentDateTimeUtc()));
    enterStage(BoothStage::addStickers);

    StickerPickerViewModel picker;
    picker.setViewModel(viewModel.get());
    picker.toggleSticker("sunglasses");
    picker.next();
    // Drawing the stickers into the photo ends some time after `next` has returned, so the stage
    // is awaited, for up to 20 seconds. A failure prints the stage where it got stuck.
    ASSERT_TRUE(waitUntil([&] { return viewModel->stage() == BoothStage::postCaptureSurvey; }, 20000))
        << BoothStageType::name(viewModel->stage()).toStdString();
    // The session's captured media now holds the picture with the stickers drawn in. `asPhoto`
    // gives null for any other kind, which is ruled out before the pixels are read.
    const MediaKind::Photo* flattened = viewModel->capturedMedia()->kind().asPhoto();
    ASSERT_NE(flattened, nullptr);
    // The sticker sits at the centre, 0.35 of the shorter side wide: drawn
    // there and nowhere near the corner.
    EXPECT_NE(flattened->image.pixelColor(300, 450), QColor(Qt::black));
    // The shorter side is 600, so the sticker is 210 wide and covers about 195 to 405 across. The
    // point at 300 lies inside it, and the one at 10 far outside.
    EXPECT_EQ(flattened->image.pixelColor(10, 10), QColor(Qt::black));

    SurveyViewModel survey;
    survey.setStageKind(SurveyViewModel::StageKind::postCapture);
    survey.setViewModel(viewModel.get());
    // The segment is required and untouched, so the survey is closed until "No" is chosen, which
    // is as good an answer as "Yes".
    EXPECT_FALSE(survey.canContinue());
    survey.setSegment("rating", "No");
    survey.submit();
    EXPECT_EQ(viewModel->stage(), BoothStage::sharingSurvey);

    SharingSurveyOverlayModel sharing;
    sharing.setViewModel(viewModel.get());
    // Nothing was chosen here. The sharing survey has no required questions and moves on all the
    // same.
    sharing.submitAnswers();
    EXPECT_EQ(viewModel->stage(), BoothStage::share);
}
