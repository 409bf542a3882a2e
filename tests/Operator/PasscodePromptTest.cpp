// The one settings passcode gate: the exact comparison, the wait after too
// many wrong tries in a row (on an injected clock), and the view offscreen:
// the number pad request, the layout that follows "touchKeyboard" live,
// Return, and the lines it shows.

#include "Core/UserDefaults.h"
#include "Guest/TouchKeyboardSetting.h"
#include "Model/BoothSettings.h"
#include "Operator/PasscodeAttemptLimit.h"
#include "Operator/PasscodePromptViewModel.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Types `text` into the window's focused item, one key at a time.
static void typeTextInto(QWindow* window, const QString& text) {
    // toLatin1() gives 0 for a character outside Latin-1, so this helper suits digits and plain
    // letters only. The keys go to the window, so the wanted field must hold the focus first.
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

namespace {

// A clock the test moves by hand, in milliseconds.
struct PasscodeTestClock {
    qint64 now = 1'000'000;
    // The returned function reads `now` through this object at each call, so moving `now` takes
    // effect without another setClock(). The clock must stay in place for as long as the function
    // is called.
    PasscodeAttemptLimit::Clock function() {
        return [this] { return now; };
    }
};

// One try of `entry` on a fresh prompt of `settings`: whether it unlocked.
bool tryPasscodeEntry(PasscodePromptViewModel& prompt, const QString& entry) {
    // The spy lives for one try only, so earlier unlocks on the same prompt are not counted. It
    // records the signal as it is emitted, so the count is ready when attemptUnlock() returns. A
    // try that emitted unlock twice would also give false.
    QSignalSpy unlocks(&prompt, &PasscodePromptViewModel::unlock);
    prompt.setEnteredPasscode(entry);
    prompt.attemptUnlock();
    return unlocks.count() == 1;
}

}  // namespace

TEST(PasscodePrompt, TheEntryMustMatchThePasscodeExactlyAsTyped) {
    const QString longEntry(10000, QLatin1Char('1'));
    // The entry is compared with no trimming, case folding or normalising. The odd rows guard the
    // ends of the comparison: half an emoji is one UTF-16 unit of a pair, and a NUL must not cut
    // the text short, or "1234" followed by NUL would match "1234".
    const struct {
        const char* what;
        QString passcode;
        QString entry;
        bool unlocks;
    } cases[] = {
        {"the same digits", QStringLiteral("1234"), QStringLiteral("1234"), true},
        {"a leading space", QStringLiteral("1234"), QStringLiteral(" 1234"), false},
        {"a trailing space", QStringLiteral("1234"), QStringLiteral("1234 "), false},
        {"letters against digits", QStringLiteral("1234"), QStringLiteral("abcd"), false},
        {"another letter case", QStringLiteral("Ab12"), QStringLiteral("ab12"), false},
        {"letters matched exactly", QStringLiteral("Ab12"), QStringLiteral("Ab12"), true},
        {"no passcode, empty entry", QString(), QString(), true},
        {"no passcode, a space", QString(), QStringLiteral(" "), false},
        {"a passcode, empty entry", QStringLiteral("1234"), QString(), false},
        {"10 000 characters", QStringLiteral("1234"), longEntry, false},
        {"10 000 characters matched", longEntry, longEntry, true},
        {"an emoji", QStringLiteral("12😀"), QStringLiteral("12😀"), true},
        {"half an emoji", QStringLiteral("12😀"), QStringLiteral("12") + QStringLiteral("😀").left(1), false},
        {"a NUL inside", QStringLiteral("1234"), QStringLiteral("12") + QChar(0) + QStringLiteral("34"), false},
        {"a NUL at the end", QStringLiteral("1234"), QStringLiteral("1234") + QChar(0), false},
        {"right-to-left text", QStringLiteral("שלום"), QStringLiteral("שלום"), true},
        {"right-to-left with a mark", QStringLiteral("שלום"), QStringLiteral("\u200Fשלום"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs settings of its own, because wrong tries are counted per settings
        // object. Eleven of these cases are wrong, so with shared settings the wait would start
        // after the fifth and later right entries would be refused.
        BoothSettings settings;
        settings.setSettingsPasscode(c.passcode);
        PasscodePromptViewModel prompt;
        prompt.setSettings(&settings);
        EXPECT_EQ(tryPasscodeEntry(prompt, c.entry), c.unlocks);
        // The line is the exact opposite of the unlock, so no case may end with both or with
        // neither.
        EXPECT_EQ(prompt.showWrongPasscode(), !c.unlocks);
        // A wrong entry is kept as typed.
        EXPECT_EQ(prompt.enteredPasscode(), c.entry);
    }
}

TEST(PasscodePrompt, WrongThenRightClearsTheLineAndUnlocksOnce) {
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    PasscodePromptViewModel prompt;
    prompt.setSettings(&settings);
    // This spy spans both tries, unlike the one in tryPasscodeEntry(), so it also shows that the
    // wrong try sent nothing.
    QSignalSpy unlocks(&prompt, &PasscodePromptViewModel::unlock);
    prompt.setEnteredPasscode(QStringLiteral("1111"));
    prompt.attemptUnlock();
    EXPECT_TRUE(prompt.showWrongPasscode());
    // The line stays whatever is typed, until a match.
    prompt.setEnteredPasscode(QStringLiteral("24"));
    EXPECT_TRUE(prompt.showWrongPasscode());
    prompt.setEnteredPasscode(QStringLiteral("2468"));
    prompt.attemptUnlock();
    EXPECT_FALSE(prompt.showWrongPasscode());
    EXPECT_EQ(unlocks.count(), 1);

    // A prompt shown again starts empty, without the line.
    PasscodePromptViewModel again;
    again.setSettings(&settings);
    EXPECT_TRUE(again.enteredPasscode().isEmpty());
    EXPECT_FALSE(again.showWrongPasscode());
}

TEST(PasscodePrompt, FiveWrongTriesInARowMakeTheNextOneWaitAndTheWaitGrows) {
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    PasscodeTestClock clock;
    // The limit is looked up by the settings object, so the prompt created next uses the same one
    // and sees this clock. It is set before the first try so that no wait is measured on real
    // time.
    PasscodeAttemptLimit::of(&settings)->setClock(clock.function());
    PasscodePromptViewModel prompt;
    prompt.setSettings(&settings);

    for (int i = 0; i < 5; ++i) {
        // Checked before each try, so the fifth is still let through; only its failure starts the
        // wait.
        EXPECT_FALSE(prompt.isWaiting()) << i;
        EXPECT_FALSE(tryPasscodeEntry(prompt, QStringLiteral("0000")));
    }
    // The sixth try waits 5 s: even the right passcode is not compared.
    EXPECT_TRUE(prompt.isWaiting());
    EXPECT_EQ(prompt.waitSeconds(), 5);
    EXPECT_EQ(prompt.waitLine(), QStringLiteral("Too many wrong tries. Try again in 5 seconds."));
    EXPECT_FALSE(tryPasscodeEntry(prompt, QStringLiteral("2468")));
    // 4001 of the 5000 ms have passed and 999 are left. The seconds are rounded up to 1; rounding
    // down would show 0 while tries are still refused.
    clock.now += 4001;
    EXPECT_EQ(prompt.waitSeconds(), 1);
    EXPECT_FALSE(tryPasscodeEntry(prompt, QStringLiteral("2468")));

    // The wait is over: a wrong try now doubles it.
    clock.now += 1000;
    // By now 5001 ms have passed since the fifth wrong try.
    EXPECT_FALSE(prompt.isWaiting());
    EXPECT_FALSE(tryPasscodeEntry(prompt, QStringLiteral("9999")));
    // Tries refused during a wait do not count as wrong. Five wrong tries, two refused ones and
    // this wrong one make a count of 6, which gives 10 s; counting the refused ones would make 8
    // and give 40 s.
    EXPECT_EQ(prompt.waitSeconds(), 10);

    // Cancelling and showing the prompt again does not end the wait: the
    // count belongs to the launch.
    PasscodePromptViewModel reopened;
    reopened.setSettings(&settings);
    EXPECT_EQ(reopened.waitSeconds(), 10);
    EXPECT_FALSE(tryPasscodeEntry(reopened, QStringLiteral("2468")));

    // After the wait the right passcode unlocks, and the count starts again.
    clock.now += 10000;
    // The clock stands exactly 10000 ms after the last wrong try, so a wait is over at its very
    // end and needs no further millisecond.
    EXPECT_TRUE(tryPasscodeEntry(reopened, QStringLiteral("2468")));
    EXPECT_FALSE(reopened.isWaiting());
    EXPECT_TRUE(reopened.waitLine().isEmpty());
    EXPECT_EQ(PasscodeAttemptLimit::of(&settings)->wrongInARow(), 0);
    // Four wrong tries stay below the limit only because the unlock set the count to 0. Carried on
    // from 6, the first of them would already start a wait.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tryPasscodeEntry(reopened, QStringLiteral("0000")));
    EXPECT_FALSE(reopened.isWaiting());

    // Another launch (other live settings) has a count of its own.
    BoothSettings nextLaunch;
    // Both settings objects are alive here, so their addresses differ and so must their limits.
    EXPECT_NE(PasscodeAttemptLimit::of(&nextLaunch), PasscodeAttemptLimit::of(&settings));
    EXPECT_EQ(PasscodeAttemptLimit::of(&nextLaunch)->wrongInARow(), 0);
}

TEST(PasscodePrompt, TheWaitDoublesFromFiveSecondsToAtMostFiveMinutes) {
    // Waits are in milliseconds. From the fifth wrong try on they are 5000 doubled once for each
    // further try: 8 gives 5000 * 2 * 2 * 2 = 40000. A count of 11 would give 320000 and is held
    // at 300000. The last two rows make sure that a very large count still gives the cap and does
    // not overflow on the way.
    const struct {
        int wrongInARow;
        qint64 wait;
    } cases[] = {{0, 0},       {4, 0},       {5, 5000},    {6, 10000},   {7, 20000},   {8, 40000},
                 {9, 80000},   {10, 160000}, {11, 300000}, {12, 300000}, {64, 300000}, {2147483647, 300000}};
    for (const auto& c : cases) EXPECT_EQ(PasscodeAttemptLimit::waitAfter(c.wrongInARow), c.wait) << c.wrongInARow;

    // A part that is zero is left out and each part has its own singular: 60 has no seconds, 61 is
    // singular twice, and 150 splits into 2 * 60 + 30.
    const struct {
        int seconds;
        const char* text;
    } durations[] = {{1, "1 second"},    {5, "5 seconds"},  {59, "59 seconds"}, {60, "1 minute"},
                     {61, "1 minute 1 second"}, {150, "2 minutes 30 seconds"}, {300, "5 minutes"}};
    for (const auto& d : durations)
        EXPECT_EQ(PasscodePromptViewModel::durationText(d.seconds), QString::fromUtf8(d.text)) << d.seconds;
}

TEST(PasscodePromptView, ItAsksForTheNumberPadWhileShownAndFollowsTheKeyboardSettingLive) {
    // The defaults are shared by the whole process, so the starting value is set here and the key
    // is removed at the end, or later tests would see the last value.
    UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), false);
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    // The number pad request is a shared counter. Comparing with the value found here keeps the
    // test independent of requests already held.
    const int numericBefore = TouchKeyboardSetting::numericOnly();
    {
        // The loader sits in an inner scope so that the view is destroyed before the last counter
        // check.
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("PasscodePromptView"),
                                {{"settings", QVariant::fromValue(&settings)}, {"title", QStringLiteral("Exit Event")}},
                                1200, 800, &error))
            << error.toStdString();
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), numericBefore + 1);
        QQuickItem* badge = loader.item(QStringLiteral("passcodeBadge"));
        QQuickItem* field = loader.item(QStringLiteral("passcodeField"));
        ASSERT_TRUE(badge && field);
        EXPECT_TRUE(badge->isVisible());
        EXPECT_EQ(field->height(), 80);

        // Typed, then the setting turns on: compact at once, the entry kept.
        field->forceActiveFocus();
        typeTextInto(loader.window(), QStringLiteral("13"));
        UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), true);
        // Grabbing a frame brings the layout up to date before visibility and height are read.
        loader.grab();
        EXPECT_FALSE(badge->isVisible());
        EXPECT_EQ(field->height(), 68);
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("13"));

        // Return submits: wrong, the line shows; right, unlock().
        QSignalSpy unlocks(loader.object(), SIGNAL(unlock()));
        QTest::keyClick(loader.window(), Qt::Key_Return);
        loader.grab();
        EXPECT_TRUE(loader.item(QStringLiteral("wrongPasscode"))->isVisible());
        // One wrong try is far from five, so only the wrong line may show.
        EXPECT_FALSE(loader.item(QStringLiteral("passcodeWait"))->isVisible());
        // Two presses clear the two characters of "13", which a wrong try leaves in the field.
        QTest::keyClick(loader.window(), Qt::Key_Backspace);
        QTest::keyClick(loader.window(), Qt::Key_Backspace);
        typeTextInto(loader.window(), QStringLiteral("2468"));
        QTest::keyClick(loader.window(), Qt::Key_Return);
        // The spy was there before the first Return, so a count of 1 also proves that the wrong
        // entry did not unlock.
        EXPECT_EQ(unlocks.count(), 1);
        loader.grab();
        EXPECT_FALSE(loader.item(QStringLiteral("wrongPasscode"))->isVisible());

        // Hidden, the prompt gives the number pad back.
        qobject_cast<QQuickItem*>(loader.object())->setVisible(false);
        // The request is tied to being visible, not just to existing: hiding gives it back and
        // showing takes it exactly once more.
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), numericBefore);
        qobject_cast<QQuickItem*>(loader.object())->setVisible(true);
        EXPECT_EQ(TouchKeyboardSetting::numericOnly(), numericBefore + 1);
    }
    // Gone, the counter is back where it was.
    EXPECT_EQ(TouchKeyboardSetting::numericOnly(), numericBefore);
    UserDefaults::standard().remove(QStringLiteral("touchKeyboard"));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(PasscodePromptView, AfterFiveWrongTriesTheWaitLineShowsAndUnlockDoesNothing) {
    BoothSettings settings;
    settings.setSettingsPasscode(QStringLiteral("2468"));
    PasscodeTestClock clock;
    // The view gets the same settings object, so its model meets this limit and the test can pass
    // the wait without sleeping.
    PasscodeAttemptLimit::of(&settings)->setClock(clock.function());
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("PasscodePromptView"), {{"settings", QVariant::fromValue(&settings)}}, 1200,
                            800, &error))
        << error.toStdString();
    // The entry is set on the view's own model, so this test depends on neither the focus nor key
    // events.
    auto* prompt = loader.object()->property("model").value<PasscodePromptViewModel*>();
    ASSERT_TRUE(prompt);
    QSignalSpy unlocks(loader.object(), SIGNAL(unlock()));
    QQuickItem* unlock = loader.item(QStringLiteral("unlockButton"));
    // The centre is worked out anew for each press, after a fresh frame, so the click still lands
    // if lines appearing in the prompt move the button.
    auto pressUnlock = [&] {
        loader.grab();
        const QPointF centre = unlock->mapToScene(QPointF(unlock->width() / 2, unlock->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    };
    prompt->setEnteredPasscode(QStringLiteral("1"));
    // A wrong entry is kept, so five presses submit the same "1" five times with no typing between
    // them.
    for (int i = 0; i < 5; ++i) pressUnlock();
    loader.grab();
    QQuickItem* wait = loader.item(QStringLiteral("passcodeWait"));
    ASSERT_TRUE(wait);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->property("text").toString(), QStringLiteral("Too many wrong tries. Try again in 5 seconds."));
    prompt->setEnteredPasscode(QStringLiteral("2468"));
    pressUnlock();
    // The right passcode is in place, yet the press is refused because the clock has not moved
    // since the fifth wrong try.
    EXPECT_EQ(unlocks.count(), 0);
    clock.now += 5000;
    // The refused press did not use up the entry, so the same one unlocks once the 5000 ms have
    // passed.
    pressUnlock();
    EXPECT_EQ(unlocks.count(), 1);
    loader.grab();
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
