// The start screen's decisions on a real session controller: which screen
// shows, which buttons in which order and where, their sizes, what a tap
// starts through the disclaimer gate, the log lines, and the gallery face.

#include "Booth/BoothViewModel.h"
#include "BoothSettingsFixture.h"
#include "Core/DebugLog.h"
#include "Guest/CaptureRowListModel.h"
#include "Guest/GalleryFace.h"
#include "Guest/WelcomeOverlayModel.h"
#include "Model/BoothSettings.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Name and id are the same, so a test needs only one string to recognise a prompt.
RemoteAiPrompt welcomePrompt(const QString& id) {
    RemoteAiPrompt prompt;
    prompt.id = id;
    prompt.name = id;
    return prompt;
}

RemoteTemplate welcomeTemplate(const QString& id) {
    RemoteTemplate t;
    t.id = id;
    t.name = id;
    return t;
}

// Turns modes into their stored keys so a failed comparison prints readable names. The keys differ
// from the enum names in places: `video` gives "testimonial" and `slowMo360` gives "slowmo".
QStringList welcomeKeys(const QList<CaptureMode>& modes) {
    QStringList keys;
    for (CaptureMode mode : modes) keys << rawValue(mode);
    return keys;
}

// Debug log lines since `from` that start with `prefix` (after the time stamp).
QStringList welcomeLogLines(const QString& prefix, qsizetype from = 0) {
    // Lines still held in memory would be missed, so the log is flushed before the file is read.
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) return found;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = from; i < lines.size(); ++i) {
        // The search includes the ": " that ends the time stamp, and the cut at `at + 2` drops
        // both. The returned lines thus begin with the prefix itself and can be compared whole.
        const qsizetype at = lines.at(i).indexOf(QStringLiteral(": ") + prefix);
        if (at >= 0) found << lines.at(i).mid(at + 2);
    }
    return found;
}

// Gives the line index at which the next log entry will land, to be passed as `from` to
// welcomeLogLines. A test takes it before acting, so lines written by earlier tests are not
// counted.
qsizetype welcomeLogLength() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // Splitting text that ends in a newline leaves one empty last part: "a\nb\n" gives three
    // parts, so 2 is returned, which is the index of the next line.
    return QString::fromUtf8(file.readAll()).split(u'\n').size() - 1;
}

// A real session controller, open, on fresh settings.
class WelcomeOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewModel = objects.viewModel({});
        settings = viewModel->settings();
        model.setViewModel(viewModel);
    }

    // Declared before the model, so the model is destroyed first and never outlives the controller
    // it is attached to. The two raw pointers are only borrowed from here.
    BoothSettingsFixture::Objects objects;
    BoothViewModel* viewModel = nullptr;
    BoothSettings* settings = nullptr;
    WelcomeOverlayModel model;
};

}  // namespace

TEST(WelcomeOverlayRules, OrderedModesFollowBoothTypeAndPrompts) {
    using M = CaptureMode;
    const struct {
        const char* boothType;
        // A set has no order, so the order in `expected` can come only from orderedModes.
        QSet<CaptureMode> modes;
        // Only the number of prompts matters. With none, the AI cards mode is dropped even when
        // enabled; prompts alone do not add it, as the last case shows.
        int prompts;
        QStringList expected;
    } cases[] = {
        {"360", {M::photo, M::gif}, 0, {"slowmo"}},
        {"360", {}, 0, {"slowmo"}},
        {"iPad", {M::aiCards, M::video, M::slowMo360, M::gif, M::photo, M::boomerang}, 0,
         {"photo", "gif", "boomerang", "testimonial"}},
        {"DSLR", {M::aiCards, M::video, M::slowMo360, M::gif, M::photo, M::boomerang}, 2,
         {"photo", "gif", "slowmo", "boomerang", "testimonial", "aiCards"}},
        {"Mirror", {M::slowMo360, M::boomerang}, 0, {"slowmo", "boomerang"}},
        {"360 ", {M::slowMo360, M::gif}, 0, {"gif"}},   // vocabulary compared exactly
        {"Virtual", {M::aiCards}, 1, {"aiCards"}},
        {"iPad", {}, 3, {}},
    };
    // A "360" booth offers slow motion whatever modes are set, even with none. The iPad loses slow
    // motion, while DSLR and Mirror keep it. The trailing blank in "360 " makes it an unknown
    // type, which gets neither the 360 rule nor slow motion.
    for (const auto& c : cases) {
        BoothSettings s;
        s.setBoothType(QString::fromLatin1(c.boothType));
        s.setCaptureModes(c.modes);
        QList<RemoteAiPrompt> prompts;
        for (int i = 0; i < c.prompts; ++i) prompts << welcomePrompt(QString::number(i));
        s.setRemoteAiPrompts(prompts);
        EXPECT_EQ(welcomeKeys(WelcomeOverlayModel::orderedModes(s)), c.expected) << c.boothType;
    }

    // The AI photo button needs photo and a prompt.
    BoothSettings s;
    // A prompt without photo mode offers nothing; photo with the prompt does; removing the prompt
    // takes the button away again.
    s.setCaptureModes({M::gif});
    s.setRemoteAiPrompts({welcomePrompt(QStringLiteral("a"))});
    EXPECT_FALSE(WelcomeOverlayModel::aiPhotoOffered(s));
    s.setCaptureModes({M::photo});
    EXPECT_TRUE(WelcomeOverlayModel::aiPhotoOffered(s));
    s.setRemoteAiPrompts({});
    EXPECT_FALSE(WelcomeOverlayModel::aiPhotoOffered(s));
}

TEST(WelcomeOverlayRules, ScreenChoiceFirstRuleWins) {
    using S = WelcomeOverlayModel::Screen;
    // The function gets all its inputs as arguments, so a fixed date serves for both the window
    // start and the event date, and the result does not depend on the clock.
    const QDateTime date(QDate(2026, 6, 13), QTime(18, 0), Qt::UTC);
    const std::optional<QDateTime> none;
    // Precedence runs from an expired window, through an event not yet started, to an open booth.
    // A closed booth shows its hours only if auto start is on, the operator did not close it and a
    // date is known; if one of these fails it is on standby.
    const struct {
        bool expired, notStarted;
        std::optional<QDateTime> windowStart;
        bool open, autoStart, manual;
        std::optional<QDateTime> eventDate;
        S expected;
    } cases[] = {
        {true, false, none, true, false, false, none, S::accessWindowExpired},
        {false, true, date, true, false, false, none, S::eventNotStarted},
        {false, true, none, true, false, false, none, S::open},   // no start date: falls through
        {false, false, none, false, true, false, date, S::operatingHours},
        {false, false, none, false, true, true, date, S::standby},   // closed by the operator
        {false, false, none, false, true, false, none, S::standby},  // no date
        {false, false, none, false, false, false, date, S::standby},
        {false, false, none, true, true, false, date, S::open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WelcomeOverlayModel::chooseScreen(c.expired, c.notStarted, c.windowStart, c.open, c.autoStart,
                                                    c.manual, c.eventDate),
                  c.expected);
}

TEST(WelcomeOverlayRules, SizesFollowTheClampedScale) {
    const struct {
        qint64 percent;
        // The first row holds the sizes at scale 100, and the others are that row times a factor
        // held between 0.6 and 1.6. At 30 the column is 160 × 0.6 = 96, and at 200 it is 160 × 1.6
        // = 256. Values further out change nothing more.
        double column, square, disc, lineGlyph, textGlyph, label, row, face;
    } cases[] = {
        {100, 160, 148, 130, 52, 33.8, 16, 210, 68},
        {30, 96, 88.8, 78, 31.2, 20.28, 9.6, 126, 40.8},
        {20, 96, 88.8, 78, 31.2, 20.28, 9.6, 126, 40.8},
        {40, 96, 88.8, 78, 31.2, 20.28, 9.6, 126, 40.8},
        {200, 256, 236.8, 208, 83.2, 54.08, 25.6, 336, 108.8},
        {250, 256, 236.8, 208, 83.2, 54.08, 25.6, 336, 108.8},
        {500, 256, 236.8, 208, 83.2, 54.08, 25.6, 336, 108.8},
    };
    for (const auto& c : cases) {
        const StartButtonSizes s = StartButtonSizes::forScale(c.percent);
        EXPECT_DOUBLE_EQ(s.column, c.column) << c.percent;
        EXPECT_DOUBLE_EQ(s.iconSquare, c.square) << c.percent;
        EXPECT_DOUBLE_EQ(s.disc, c.disc) << c.percent;
        EXPECT_DOUBLE_EQ(s.lineGlyph, c.lineGlyph) << c.percent;
        // Compared with a small tolerance because the product, such as 33.8 × 1.6, need not be the
        // same double as the decimal written in the table.
        EXPECT_NEAR(s.textGlyph, c.textGlyph, 1e-9) << c.percent;
        EXPECT_DOUBLE_EQ(s.label, c.label) << c.percent;
        EXPECT_DOUBLE_EQ(s.rowHeight, c.row) << c.percent;
        EXPECT_NEAR(s.galleryFace, c.face, 1e-9) << c.percent;
    }
    EXPECT_NEAR(0.42 * StartButtonSizes::forScale(100).galleryFace, 28.56, 1e-9);
}

TEST(WelcomeOverlayRules, FreeLayoutPlacesButtonsAndBand) {
    BoothSettings s;
    const QSizeF screen(1920, 1080);
    // Three buttons are spread evenly around the middle of the screen. The step of about 0.096 is
    // some 184 points on a width of 1920, and the tolerance of 0.001 is about two points.
    const double expectedX[] = {0.404, 0.5, 0.596};
    for (int i = 0; i < 3; ++i) {
        const QPointF p = WelcomeOverlayModel::customPlaced(s, QStringLiteral("gif"), i, 3, screen);
        EXPECT_NEAR(p.x(), expectedX[i], 0.001) << i;
        EXPECT_DOUBLE_EQ(p.y(), 0.85);
    }
    // The gallery button has a default place of its own near the top right and does not take a
    // slot in the row.
    EXPECT_EQ(WelcomeOverlayModel::customPlaced(s, QStringLiteral("gallery"), 0, 3, screen), QPointF(0.92, 0.1));
    // The spacing is a share of the width, so a width of zero has to be handled apart: the button
    // goes to the middle instead of the result of a division by zero.
    EXPECT_DOUBLE_EQ(WelcomeOverlayModel::customPlaced(s, QStringLiteral("photo"), 0, 3, QSizeF(0, 800)).x(), 0.5);
    // Far from the centre: held inside the screen.
    EXPECT_DOUBLE_EQ(WelcomeOverlayModel::customPlaced(s, QStringLiteral("photo"), 0, 20, QSizeF(800, 800)).x(), 0.05);
    // A stored position replaces the computed one: index 0 of 3 would otherwise give 0.404 and
    // 0.85.
    s.setStartScreenButtonPositions({{QStringLiteral("photo"), RemoteButtonPosition{0.2, 0.3}}});
    EXPECT_EQ(WelcomeOverlayModel::customPlaced(s, QStringLiteral("photo"), 0, 3, screen), QPointF(0.2, 0.3));

    // Glass band at scale 100 on an 800-point-high screen.
    BoothSettings two;
    two.setCaptureModes({CaptureMode::photo, CaptureMode::gif});
    two.setStartScreenButtonPositions({{QStringLiteral("gif"), RemoteButtonPosition{0.5, 0.9}}});
    // Photo has no stored position and sits at the default 0.85, which is 680 points; gif is at
    // 0.9, or 720. The band starts 111 points above the higher of the two, 680 − 111 = 569, and
    // runs to the bottom edge.
    const auto low = WelcomeOverlayModel::customGlassBand(two, QSizeF(1200, 800), 2, false);
    EXPECT_DOUBLE_EQ(low.first, 569);
    EXPECT_DOUBLE_EQ(low.second, 800);
    BoothSettings one;
    one.setStartScreenButtonPositions({{QStringLiteral("photo"), RemoteButtonPosition{0.5, 0.1}}});
    // The mirror image of the case above: the button's centre is at 0.1 × 800 = 80, so the band
    // runs from the top edge to 80 + 111 = 191.
    const auto high = WelcomeOverlayModel::customGlassBand(one, QSizeF(1200, 800), 1, false);
    EXPECT_DOUBLE_EQ(high.first, 0);
    EXPECT_DOUBLE_EQ(high.second, 191);
}

// Each step leaves the earlier flags set, so every new screen also shows that its rule outranks
// the ones before it. The order of the steps matters.
TEST_F(WelcomeOverlayTest, ScreenFollowsTheControllersFlags) {
    EXPECT_EQ(model.screen(), QStringLiteral("open"));
    settings->setEventAutoStartEnabled(true);
    settings->setEventDate(QDateTime::currentDateTimeUtc().addDays(2));
    viewModel->setIsBoothOpen(false);
    EXPECT_EQ(model.screen(), QStringLiteral("operatingHours"));
    // Auto start and the event date are still set here, so only the operator's choice can turn the
    // opening hours into standby.
    viewModel->setBoothOpenManually(false);
    EXPECT_EQ(model.screen(), QStringLiteral("standby"));
    viewModel->setIsAccessWindowExpired(true);
    EXPECT_EQ(model.screen(), QStringLiteral("accessWindowExpired"));
}

// A title edit notifies the title alone; any other setting, and a new
// controller, notify the whole screen and the title with it.
TEST_F(WelcomeOverlayTest, ATitleEditNotifiesTheTitleAloneAndOtherSettingsEverything) {
    // The two signals are counted apart because the title has its own: an edit to it must not make
    // the view rebuild its buttons.
    QSignalSpy title(&model, &WelcomeOverlayModel::titleChanged);
    QSignalSpy everything(&model, &WelcomeOverlayModel::changed);
    settings->setEventTitle(QStringLiteral("Summer Gala"));
    EXPECT_EQ(model.title(), QStringLiteral("Summer Gala"));
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(everything.count(), 0);

    settings->setEventSubtitle(QStringLiteral("Tap to start"));
    settings->setStartTitleFontSize(QStringLiteral("15"));
    settings->setCaptureModes({CaptureMode::gif});
    EXPECT_EQ(everything.count(), 3);
    // One from the title edit and three from the other settings, each of which announces the title
    // too.
    EXPECT_EQ(title.count(), 4);
    EXPECT_EQ(model.subtitle(), QStringLiteral("Tap to start"));
    // The row has followed the new mode list without a call to refresh it.
    EXPECT_EQ(model.buttons()->entries().size(), 1);

    // Its title is set before the model is attached, so that edit raises no signal. The fifth
    // title signal below comes from the attachment itself.
    BoothViewModel* other = objects.viewModel({});
    other->settings()->setEventTitle(QStringLiteral("Winter Ball"));
    model.setViewModel(other);
    EXPECT_EQ(model.title(), QStringLiteral("Winter Ball"));
    EXPECT_EQ(title.count(), 5);
    title.clear();
    everything.clear();
    // The first controller is still alive, so its settings still notify. The model must have let
    // go of them, or a replaced controller would keep redrawing the screen.
    settings->setEventTitle(QStringLiteral("Not shown any more"));
    settings->setEventSubtitle(QStringLiteral("Nor this"));
    EXPECT_EQ(title.count() + everything.count(), 0);
    other->settings()->setEventTitle(QStringLiteral("Spring Fair"));
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(everything.count(), 0);
}

TEST_F(WelcomeOverlayTest, RowButtonsLabelsAndCustomisation) {
    settings->setCaptureModes({CaptureMode::photo, CaptureMode::gif, CaptureMode::video});
    settings->setRemoteAiPrompts({welcomePrompt(QStringLiteral("p"))});
    // Photo gets a usable text and image. Gif gets an empty text and an address that is not a web
    // address, to show that each part falls back by itself.
    settings->setCaptureButtonCustomizations(
        {{QStringLiteral("photo"), RemoteCaptureButtonCustomization{QStringLiteral("strike a pose"),
                                                                    QStringLiteral("https://cdn.example/p.png")}},
         {QStringLiteral("gif"), RemoteCaptureButtonCustomization{QStringLiteral(""), QStringLiteral("file:///etc/passwd")}}});
    // Reads the entries anew on each call, so it can be used both before and after customisation
    // is switched on.
    auto labels = [&] {
        QStringList out;
        for (const CaptureRowEntry& e : model.buttons()->entries()) out << e.label;
        return out;
    };
    // Customisation off: built-in look, stored customisations ignored.
    EXPECT_EQ(labels(), (QStringList{"PHOTO", "GIF", "VIDEO", "AI PHOTO"}));
    EXPECT_EQ(model.discColor(), QColor(Qt::white));
    EXPECT_EQ(model.glyphColor(), QColor(QStringLiteral("#0A0A0A")));
    EXPECT_TRUE(model.buttons()->entries().first().imageSource.isEmpty());
    // Four buttons: the three modes and the AI photo button, which is there because photo is on
    // and a prompt exists.
    EXPECT_TRUE(model.rowHasMultipleButtons());

    settings->setCustomizeButtonsEnabled(true);
    settings->setPrimaryColorHex(QStringLiteral("#112233"));
    // Custom text is shown in capitals like the built-in labels. An empty text counts as none, so
    // gif keeps its own label.
    EXPECT_EQ(labels(), (QStringList{"STRIKE A POSE", "GIF", "VIDEO", "AI PHOTO"}));
    // The disc was white until customisation was switched on; from then on it takes the primary
    // colour.
    EXPECT_EQ(model.discColor(), QColor(QStringLiteral("#112233")));
    EXPECT_EQ(model.buttons()->entries().at(0).imageSource, QUrl(QStringLiteral("https://cdn.example/p.png")));
    EXPECT_TRUE(model.buttons()->entries().at(1).imageSource.isEmpty());   // not http(s): the disc

    // Row position vocabulary and title size.
    for (const auto& [given, expected] : {std::pair{"right", "right"}, {"left", "left"}, {"top", "top"},
                                          {"center", "bottom"}, {"", "bottom"}, {"Right", "bottom"}}) {
        // The words are compared exactly, so "Right" with a capital is as unknown as "center" or
        // an empty text, and all of them fall back to the bottom.
        settings->setStartScreenButtonsPosition(QString::fromLatin1(given));
        EXPECT_EQ(model.rowPosition(), QString::fromLatin1(expected)) << given;
    }
    settings->setStartScreenButtonsPosition(QStringLiteral("right"));
    EXPECT_TRUE(model.rowIsVertical());
    EXPECT_TRUE(model.galleryClusterLeading());
    // Text that is not a plain number, even one with a leading blank, gives the standard 62
    // pixels.
    for (const char* size : {"abc", "", " 12", "auto"}) {
        settings->setStartTitleFontSize(QString::fromLatin1(size));
        EXPECT_EQ(model.titleFont().pixelSize(), 62) << size;
    }
    // Numbers count as 6.2 pixels a unit, so 15 gives 93. Huge values stop at 248, four times the
    // standard size, so a stray setting cannot ask for an enormous font.
    settings->setStartTitleFontSize(QStringLiteral("1e9"));
    EXPECT_EQ(model.titleFont().pixelSize(), 248);
    settings->setStartTitleFontSize(QStringLiteral("15"));
    EXPECT_EQ(model.titleFont().pixelSize(), 93);

    // Backgrounds: only http(s) images; vocabulary compared exactly.
    settings->setStartScreenBackgroundMode(QStringLiteral("image"));
    settings->setStartScreenImageUrl(QStringLiteral("file:///tmp/x.jpg"));
    EXPECT_EQ(model.backgroundKind(), QStringLiteral("none"));
    settings->setStartScreenImageUrl(QStringLiteral("https://cdn.example/bg.jpg"));
    EXPECT_EQ(model.backgroundKind(), QStringLiteral("image"));
    // The valid image address is still stored, so "none" can come only from the unknown mode word.
    settings->setStartScreenBackgroundMode(QStringLiteral("Color"));
    EXPECT_EQ(model.backgroundKind(), QStringLiteral("none"));
}

TEST_F(WelcomeOverlayTest, TapsStartTheRightThing) {
    // Photo with two templates: the template chooser, no start.
    settings->setCaptureModes({CaptureMode::photo, CaptureMode::gif, CaptureMode::aiCards});
    // Two templates make a choice necessary; with a single one the photo session starts at once,
    // as tested further down.
    settings->setRemoteTemplates({welcomeTemplate(QStringLiteral("a")), welcomeTemplate(QStringLiteral("b"))});
    settings->setRemoteAiPrompts({welcomePrompt(QStringLiteral("1")), welcomePrompt(QStringLiteral("2")),
                                  welcomePrompt(QStringLiteral("3"))});
    model.tap(QStringLiteral("photo"));
    EXPECT_EQ(viewModel->stage(), BoothStage::chooseTemplate);
    // The ring moves to the tapped button even though no session has started yet.
    EXPECT_EQ(model.ringKey(), QStringLiteral("photo"));

    // AI cards with three prompts: the style chooser, for cards.
    viewModel->setStage(BoothStage::welcome);
    model.tap(QStringLiteral("aiCards"));
    EXPECT_EQ(viewModel->stage(), BoothStage::chooseAiTemplate);
    // Both AI buttons lead to the same chooser stage, so this flag is what tells later steps
    // whether cards or a photo were asked for.
    EXPECT_TRUE(viewModel->pendingAiCardsCapture());

    // AI photo with one prompt: an AI capture at once, not cards.
    viewModel->setStage(BoothStage::welcome);
    // With a single prompt there is nothing to choose, so it is selected for the guest and the
    // chooser is skipped.
    settings->setRemoteAiPrompts({welcomePrompt(QStringLiteral("only"))});
    model.tap(QStringLiteral("ai"));
    EXPECT_EQ(model.ringKey(), QStringLiteral("ai"));
    EXPECT_TRUE(viewModel->isAiCapture());
    EXPECT_FALSE(viewModel->isAiCardsCapture());
    // Asserted first because the next line reads through the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(viewModel->selectedAiPrompt().has_value());
    EXPECT_EQ(viewModel->selectedAiPrompt()->id, QStringLiteral("only"));
    // Only leaving the welcome stage is checked, so the test does not depend on which stage a
    // capture begins with.
    EXPECT_NE(viewModel->stage(), BoothStage::welcome);

    // GIF: a GIF session.
    viewModel->setStage(BoothStage::welcome);
    model.tap(QStringLiteral("gif"));
    EXPECT_EQ(viewModel->activeCaptureMode(), CaptureMode::gif);
    EXPECT_NE(viewModel->stage(), BoothStage::welcome);

    // Photo with one template: a photo session at once.
    viewModel->setStage(BoothStage::welcome);
    settings->setRemoteTemplates({welcomeTemplate(QStringLiteral("a"))});
    model.tap(QStringLiteral("photo"));
    EXPECT_EQ(viewModel->activeCaptureMode(), CaptureMode::photo);
    // This also shows that the template count is read at the tap: the same button opened the
    // chooser when there were two.
    EXPECT_NE(viewModel->stage(), BoothStage::chooseTemplate);

    // AI photo with two prompts: the style chooser, not for cards.
    viewModel->setStage(BoothStage::welcome);
    settings->setRemoteAiPrompts({welcomePrompt(QStringLiteral("1")), welcomePrompt(QStringLiteral("2"))});
    // Tapped only to set the cards flag. The AI photo tap that follows has to clear it again,
    // otherwise its chooser would go on to make cards.
    model.tap(QStringLiteral("aiCards"));
    viewModel->setStage(BoothStage::welcome);
    model.tap(QStringLiteral("ai"));
    EXPECT_EQ(viewModel->stage(), BoothStage::chooseAiTemplate);
    EXPECT_FALSE(viewModel->pendingAiCardsCapture());
}

TEST_F(WelcomeOverlayTest, DisclaimerHoldsTheStartUntilAccepted) {
    settings->setCaptureModes({CaptureMode::photo, CaptureMode::gif});
    settings->setDisclaimerEnabled(true);
    // Taken before the first tap, so the log counts below cover this test's entries alone.
    const qsizetype from = welcomeLogLength();

    model.tap(QStringLiteral("gif"));
    EXPECT_TRUE(model.disclaimerShown());
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);   // nothing starts yet
    EXPECT_EQ(model.ringKey(), QStringLiteral("gif"));    // the ring moved anyway
    // Declining drops the held start as well as closing the panel, so the guest has to tap again.
    model.decline();
    EXPECT_FALSE(model.disclaimerShown());
    EXPECT_EQ(viewModel->stage(), BoothStage::welcome);

    model.tap(QStringLiteral("gif"));
    // The settings are read when the start runs: the mode list changed meanwhile.
    settings->setDisclaimerEnabled(false);
    // Runs the start held since the second tap. Switching the disclaimer off in between neither
    // cancels it nor starts it early.
    model.accept();
    EXPECT_FALSE(model.disclaimerShown());
    EXPECT_EQ(viewModel->activeCaptureMode(), CaptureMode::gif);
    EXPECT_NE(viewModel->stage(), BoothStage::welcome);
    const QStringList starts = welcomeLogLines(QStringLiteral("DEBUG: start(mode: "), from);
    // Two taps but one start: the declined one must not have reached the session.
    EXPECT_EQ(starts.size(), 1);
    model.accept();   // a second press has nothing left to run
    EXPECT_EQ(welcomeLogLines(QStringLiteral("DEBUG: start(mode: "), from).size(), 1);

    // The tap is logged when it happens, before the disclaimer is answered, so the declined tap is
    // there too.
    EXPECT_EQ(welcomeLogLines(QStringLiteral("DEBUG: WelcomeOverlay tapped"), from),
              QStringList(2, QStringLiteral("DEBUG: WelcomeOverlay tapped mode=gif, enabled modes=[\"photo\", \"gif\"]")));
}

TEST_F(WelcomeOverlayTest, AppearanceLogsAndPreselects) {
    settings->setBoothType(QStringLiteral("iPad"));
    // Slow motion is included on purpose: an iPad does not offer it, so the two lists in the log
    // line must differ.
    settings->setCaptureModes({CaptureMode::video, CaptureMode::slowMo360, CaptureMode::photo});
    const qsizetype from = welcomeLogLength();
    // With several buttons none is marked until the screen appears.
    EXPECT_EQ(model.ringKey(), QString());
    model.appear();
    EXPECT_EQ(welcomeLogLines(QStringLiteral("DEBUG: WelcomeOverlay appeared"), from),
              QStringList{QStringLiteral("DEBUG: WelcomeOverlay appeared, settings.captureModes=[\"photo\", "
                                         "\"slowmo\", \"testimonial\"], orderedModes=[\"photo\", \"testimonial\"]")});
    // Appearing selects the first button in display order, photo, although video was named first
    // in the setting.
    ASSERT_TRUE(model.selectedRowItem().has_value());
    EXPECT_EQ(model.selectedRowItem()->key(), QStringLiteral("photo"));
    EXPECT_EQ(model.ringIndex(), 0);

    // One mode, nothing selected: that one button carries the ring, without sliding.
    WelcomeOverlayModel single;
    // A second model on the same controller. It has no selection of its own yet, so the ring seen
    // below cannot be left over from the first model.
    single.setViewModel(viewModel);
    settings->setCaptureModes({CaptureMode::gif});
    // The ring is there without a call to appear(): with one button it follows from the row alone.
    EXPECT_EQ(single.ringKey(), QStringLiteral("gif"));
    EXPECT_FALSE(single.rowHasMultipleButtons());
    // No modes: nothing preselected.
    settings->setCaptureModes({});
    // An empty row must leave the selection empty rather than point at a first entry that does not
    // exist.
    single.appear();
    EXPECT_FALSE(single.selectedRowItem().has_value());
}

TEST(GalleryFace, LatestCaptureInOnePass) {
    const QDateTime t0(QDate(2026, 6, 13), QTime(12, 0), Qt::UTC);
    // Builds an entry whose age is given in minutes after a fixed time, so a larger number means a
    // newer capture.
    auto item = [&](const char* event, const char* type, int minutes, bool original = false) {
        BoothMedia media;
        media.id = QUuid::createUuid();
        media.eventServerID = QString::fromLatin1(event);
        media.mediaType = QString::fromLatin1(type);
        media.fileExtension = QStringLiteral("jpg");
        media.capturedAt = t0.addSecs(minutes * 60);
        media.isOriginal = original;
        return media;
    };
    const QList<BoothMedia> queue = {item("e1", "photo", 1),         item("e1", "photo", 5),
                                     item("e1", "photo", 5),         item("e1", "video", 9),
                                     item("e1", "photo", 9, true),   item("e2", "gif", 7)};
    // Entries 1 and 2 share minute 5 and the earlier in the list wins. The video and the original
    // at minute 9 are newer but do not count. The result points into the list, which must
    // therefore outlive it.
    EXPECT_EQ(GalleryFace::latestLocalCapture(queue, QStringLiteral("e1")), &queue.at(1));   // first of a tie
    // Without an event the gif at minute 7 wins, so gifs count as well as photos and the other
    // event is included.
    EXPECT_EQ(GalleryFace::latestLocalCapture(queue, std::nullopt), &queue.at(5));           // any event
    EXPECT_EQ(GalleryFace::latestLocalCapture(queue, QStringLiteral("e3")), nullptr);
    const QList<BoothMedia> onlyVideosAndOriginals = {item("e1", "video", 1), item("e1", "photo", 2, true)};
    EXPECT_EQ(GalleryFace::latestLocalCapture(onlyVideosAndOriginals, QStringLiteral("e1")), nullptr);

    // The local file is named only for a short alphanumeric extension.
    BoothMedia named = item("e1", "photo", 1);
    // The extension becomes part of a file path, so separators, dots, an empty text and a
    // twelve-letter word are all turned down.
    for (const char* extension : {"../x", "", "jp/g", "averylongext", "j.pg"}) {
        named.fileExtension = QString::fromLatin1(extension);
        EXPECT_FALSE(GalleryFace::localFilePath(named).has_value()) << extension;
    }
    named.fileExtension = QStringLiteral("jpg");
    // No file was written for this entry, so a returned path says only that the name is
    // acceptable. Whether the file exists is found out when it is decoded.
    EXPECT_TRUE(GalleryFace::localFilePath(named).has_value());
}

TEST(GalleryFace, DecodesAtFaceSizeAndRefusesHugePictures) {
    const QString folder = BoothMedia::pendingUploadsDirectory();
    // Twice as wide as high, so a square face can come out only by cutting or squashing.
    QImage wide(1200, 600, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString jpeg = folder + QStringLiteral("/face-test.jpg");
    ASSERT_TRUE(wide.save(jpeg, "JPEG"));
    const QImage face = GalleryFace::decodeFace(jpeg, 68);
    EXPECT_EQ(face.size(), QSize(68, 68));
    // A margin below full red, because JPEG does not keep colours exactly.
    EXPECT_GT(qRed(face.pixel(34, 34)), 200);

    // A PNG that claims 20000 × 20000 (and holds no pixels): nothing decoded, no
    // huge allocation, so the face stays black.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The chunk's type and data are kept together because the check sum covers both, but not the
    // length that goes in front.
    QByteArray ihdr("IHDR");
    // PNG stores its numbers with the highest byte first, whatever the order of the machine
    // running the test.
    auto be32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    // The length 5 is given because the bytes contain zeros, which would otherwise end the text
    // early. Width, height and these five make the 13 data bytes announced in the chunk's length.
    ihdr += be32(20000) + be32(20000) + QByteArray("\x08\x00\x00\x00\x00", 5);
    quint32 crc = 0xFFFFFFFFu;   // the PNG chunk check sum (CRC-32)
    for (const char byte : ihdr) {
        crc ^= quint8(byte);
        // One step per bit. When the lowest bit is set, 0 − 1 wraps to all ones and lets the
        // polynomial through; otherwise the mask is zero and only the shift remains.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The check sum is stored inverted. It has to be right: with a wrong one the file could be
    // turned down as damaged, and the test would say nothing about its size.
    png += be32(13) + ihdr + be32(~crc);
    const QString huge = folder + QStringLiteral("/face-huge.png");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    EXPECT_TRUE(GalleryFace::decodeFace(huge, 68).isNull());
    // A file that is not there gives the same null image as a refused one, so callers have one
    // case to handle.
    EXPECT_TRUE(GalleryFace::decodeFace(folder + QStringLiteral("/missing.jpg"), 68).isNull());
    TestEnvironment::takeWarnings();
}

// A JPEG of four coloured quarters, stored turned as `orientation` (the EXIF
// value) says: the face shows the quarters the way Qt's reader turns them.
TEST(GalleryFace, FollowsTheStoredOrientation) {
    const QString folder = BoothMedia::pendingUploadsDirectory();
    QImage quarters(1200, 600, QImage::Format_RGB32);
    // In reading order: red, green, blue and yellow. No two are alike and the layout has no
    // symmetry, so a wrong turn or mirroring shows up.
    const QRgb colours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 220), qRgb(230, 220, 30)};
    // The quarter's index is 2 for the lower half plus 1 for the right half: the point 700, 400
    // gives 3, yellow.
    for (int y = 0; y < quarters.height(); ++y)
        for (int x = 0; x < quarters.width(); ++x)
            quarters.setPixel(x, y, colours[(y < 300 ? 0 : 2) + (x < 600 ? 0 : 1)]);
    QByteArray plain;
    QBuffer buffer(&plain);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    // Encoded once, so the files below differ only in their orientation tag and not in their
    // pixels.
    ASSERT_TRUE(quarters.save(&buffer, "JPEG", 95));
    // A plain image, mirroring, a half turn, and with 5, 6 and 8 the values that swap width and
    // height.
    for (const int orientation : {1, 2, 3, 5, 6, 8}) {
        SCOPED_TRACE(orientation);
        // An APP1 segment holding one EXIF tag, the orientation, after SOI.
        QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\0\0" "MM\x00\x2A\x00\x00\x00\x08" "\x00\x01"
                                     "\x01\x12\x00\x03\x00\x00\x00\x01", 28);
        // The tag's value is a two-byte number with the high byte first, so a zero precedes the
        // orientation.
        exif += char(0);
        exif += char(orientation);
        // Two bytes fill the four-byte value field and four say that no directory follows. With
        // the 28 bytes above and the value this makes 36: the two marker bytes and the 34 (0x22)
        // that the segment states as its length.
        exif += QByteArray(6, 0);   // the value's padding, no next directory
        const QString path = folder + QStringLiteral("/face-turned-%1.jpg").arg(orientation);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first two bytes are the JPEG start marker, which must stay in front; the new segment
        // goes right after it.
        file.write(plain.left(2) + exif + plain.mid(2));
        file.close();

        QImageReader reader(path);
        // Off by default in QImageReader, and it has to be set before read(), or the reference
        // picture would come out unturned.
        reader.setAutoTransform(true);
        QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull());
        const int edge = std::min(expected.width(), expected.height());
        // The reference is the centre square, scaled down. From 1200x600 it cuts 600x600 starting
        // at x = 300, so all four colours still meet in the middle.
        expected = expected.copy((expected.width() - edge) / 2, (expected.height() - edge) / 2, edge, edge)
                       .scaled(68, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage face = GalleryFace::decodeFace(path, 68);
        ASSERT_EQ(face.size(), QSize(68, 68));
        // About the middle of each 34-pixel quarter, away from the seams, where scaling blends
        // neighbouring colours.
        for (const QPoint at : {QPoint(17, 17), QPoint(50, 17), QPoint(17, 50), QPoint(50, 50)}) {
            const QRgb got = face.pixel(at);
            const QRgb want = expected.pixel(at);
            // The allowance of 24 covers differences in scaling and JPEG decoding. It is far below
            // the gap between two quarters, which differ by well over 100 in at least one channel.
            EXPECT_NEAR(qRed(got), qRed(want), 24) << at.x() << "," << at.y();
            EXPECT_NEAR(qGreen(got), qGreen(want), 24) << at.x() << "," << at.y();
            EXPECT_NEAR(qBlue(got), qBlue(want), 24) << at.x() << "," << at.y();
        }
    }
}
