// The delivery entry: recipient texts, sending, texts of both modes, the
// dialling-code table and the device's remembered country (on the real
// user-defaults file of the private HOME).

#include "AwaitTask.h"

#include "Core/UserDefaults.h"
#include "Guest/DeliveryEntryViewModel.h"
#include "Guest/DialCountryListModel.h"
#include "Guest/TouchKeyboardSetting.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QCoro/QCoroTask>

namespace {

using namespace std::chrono_literals;
using Kind = DeliveryKeyboardKind;

// Covers the way from typed text to a sent recipient. A static function turns the text, the mode
// and the country into the recipient; submit() passes that to a send coroutine supplied by the
// test, whose answer is either nothing, which closes the entry, or a sentence to show. The chosen
// country lives in the process-wide user defaults under this key, so a new model starts with what
// an earlier one stored. Tests that depend on the country therefore need the key cleared first.
const QString countryKey = QString::fromLatin1(DialCountry::savedKey);

// An unknown code fails the test but does not stop it, and the caller gets an empty country.
DialCountry dialCountry(const char* iso) {
    for (const DialCountry& country : DialCountry::all()) {
        if (country.iso == QLatin1String(iso)) return country;
    }
    ADD_FAILURE() << "no country " << iso;
    return {};
}

// The defaults outlive a single test, so the key is removed before and after each one. Without
// that, the US choice of one test would change the numbers expected in another.
class DeliveryEntryTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().remove(countryKey); }
    void TearDown() override { UserDefaults::standard().remove(countryKey); }
};

}  // namespace

TEST(DeliveryEntryRecipient, PhoneNumbersBecomeInternationalAndEmailStaysAsTyped) {
    const QString tenThousandOnes(10000, u'1');
    // For phones the text is trimmed, and a leading + or 00 keeps the rest as typed. Otherwise the
    // digits are collected, one leading 0 is dropped and the dialling code goes in front: 07700
    // 900123 becomes 07700900123, then 7700900123, then +447700900123. A number that already
    // carries the code just gets the plus. With code 1 the length matters: eleven digits starting
    // with 1 are complete, while the ten digits 1415555267 get another 1. "0 07" does not start
    // with 00, so it loses one 0 and gives +4407.
    const struct {
        const char* name;
        Kind kind;
        const char* iso;
        QString typed;
        QString expected;
    } cases[] = {
        {"e-mail as typed", Kind::email, "GB", "  guest@example.com \t", "  guest@example.com \t"},
        {"UK national with 0 and a space", Kind::phone, "GB", "07700 900123", "+447700900123"},
        {"UK with 44 typed", Kind::phone, "GB", "447700900123", "+447700900123"},
        {"a plus keeps everything", Kind::phone, "GB", "+44 (7700) 900-123", "+44 (7700) 900-123"},
        {"00 keeps everything", Kind::phone, "GB", "0044 7700 900123", "0044 7700 900123"},
        {"spaces and tabs trimmed first", Kind::phone, "GB", " \t+1 415\t", "+1 415"},
        {"only the first 0 goes", Kind::phone, "GB", "007", "007"},
        {"one 0 removed once", Kind::phone, "GB", "0 07", "+4407"},
        {"US with brackets and a hyphen", Kind::phone, "US", "(415) 555-2671", "+14155552671"},
        {"US eleven digits starting 1", Kind::phone, "US", "14155552671", "+14155552671"},
        {"US ten digits starting 1", Kind::phone, "US", "1415555267", "+11415555267"},
        {"Canada shares the code", Kind::phone, "CA", "(415) 555-2671", "+14155552671"},
        {"Puerto Rico shares the code", Kind::phone, "PR", "14155552671", "+14155552671"},
        {"no digits at all", Kind::phone, "GB", "call me", "+44"},
        {"a lone 0", Kind::phone, "IE", "0", "+353"},
        {"Arabic-Indic digits are numbers, kept as typed",
         Kind::phone, "GB", QStringLiteral("٠٧٧٠٠ ٩٠٠١٢٣"), QStringLiteral("+44٠٧٧٠٠٩٠٠١٢٣")},
        {"full-width digits too", Kind::phone, "GB", QStringLiteral("０７７"), QStringLiteral("+44０７７")},
        {"digits beyond the BMP count once each", Kind::phone, "US",
         QStringLiteral("1𝟏𝟐𝟑𝟒𝟓𝟔𝟕𝟖𝟗𝟎"), QStringLiteral("+1𝟏𝟐𝟑𝟒𝟓𝟔𝟕𝟖𝟗𝟎")},
        {"10,000 digits", Kind::phone, "US", tenThousandOnes, QStringLiteral("+") + tenThousandOnes},
    };
    // The last rows pin that digits of other scripts are kept as typed, and that their zero is not
    // dropped as a plain 0 would be.
    for (const auto& c : cases) {
        EXPECT_EQ(DeliveryEntryViewModel::recipientToSend(c.typed, c.kind, dialCountry(c.iso)), c.expected) << c.name;
    }
}

TEST_F(DeliveryEntryTest, TextsOfBothModes) {
    DeliveryEntryViewModel model;
    model.setMediaWord(QStringLiteral("photo"));
    EXPECT_EQ(model.iconName(), "mail");
    EXPECT_EQ(model.title(), "Email me my photo");
    // The plural sentence about all photos belongs to the exact word "photo".
    EXPECT_EQ(model.padSubheadline(), "We'll send a link to all your photos.");
    EXPECT_FALSE(model.isPhone());

    model.setKeyboardKindName(QStringLiteral("phone"));
    model.setMediaWord(QStringLiteral("GIF"));
    EXPECT_TRUE(model.isPhone());
    EXPECT_EQ(model.iconName(), "message");
    EXPECT_EQ(model.title(), "Text me my GIF");
    EXPECT_EQ(model.padSubheadline(), "We'll send a link to your GIF.");
    EXPECT_EQ(model.consentText(), "By tapping Send you agree to receive one text with a link to your GIF. "
                                   "Message and data rates may apply. Reply STOP to opt out.");
    // "photos" and "Photo" are close to that word but take the general sentence, so the comparison
    // is exact and heeds case.
    for (const QString& word : {QStringLiteral("photos"), QStringLiteral("Photo"), QStringLiteral("video")}) {
        model.setMediaWord(word);
        EXPECT_EQ(model.padSubheadline(), QStringLiteral("We'll send a link to your %1.").arg(word));
    }
    model.setKeyboardKindName(QStringLiteral("fax"));   // not a mode: ignored
    EXPECT_TRUE(model.isPhone());
}

TEST_F(DeliveryEntryTest, SendIsOfferedOnlyForTextBeyondSpacesAndTabs) {
    DeliveryEntryViewModel model;
    int sends = 0;
    // Counts the calls and reports success at once, so a blank text that slipped through would
    // show in the count.
    model.setOnSend([&](QString) -> QCoro::Task<std::optional<QString>> {
        ++sends;
        co_return std::nullopt;
    });
    for (const char* blank : {"", " ", "\t \t", "   "}) {
        model.setValue(QString::fromLatin1(blank));
        EXPECT_FALSE(model.canSend()) << '"' << blank << '"';
        // Checked apart from canSend(), because the return key can call submit() without the
        // button.
        model.submit();   // return does nothing
    }
    EXPECT_EQ(sends, 0);
    model.setValue(QStringLiteral("\n"));   // a line break is not white space here
    EXPECT_TRUE(model.canSend());
}

TEST_F(DeliveryEntryTest, AFailedSendShowsTheSentenceAndASuccessCloses) {
    DeliveryEntryViewModel model;
    model.setKeyboardKind(Kind::phone);
    QSignalSpy closed(&model, &DeliveryEntryViewModel::close);
    QStringList recipients;
    std::optional<QString> answer = QStringLiteral("That number can't get texts.");
    // The recipient is taken by value so that the coroutine still owns it after the pause. The
    // pause keeps the send open long enough for the test to look at the state in between.
    model.setOnSend([&](QString recipient) -> QCoro::Task<std::optional<QString>> {
        recipients.append(recipient);
        co_await QCoro::sleepFor(30ms);
        co_return std::optional<QString>(answer);   // a copy: the test reads it afterwards
    });

    model.setValue(QStringLiteral("07700 900123"));
    model.submit();
    // The flag is already set when submit() returns, which is what stops a double tap from sending
    // twice.
    EXPECT_TRUE(model.isSending());
    EXPECT_FALSE(model.canSend());
    model.submit();   // ignored while sending
    ASSERT_TRUE(waitUntil([&] { return !model.isSending(); }));
    // One entry proves that the second submit() was ignored. The +44 comes from the default
    // country, as nothing is stored.
    EXPECT_EQ(recipients, QStringList{QStringLiteral("+447700900123")});
    EXPECT_EQ(model.errorMessage(), *answer);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(model.value(), "07700 900123");   // kept for another try

    // From here the send succeeds. The coroutine reads this variable after its pause, so it must
    // be reset before submitting.
    answer.reset();
    model.submit();
    EXPECT_EQ(model.errorMessage(), QStringLiteral("That number can't get texts."));   // visible while sending
    ASSERT_TRUE(waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_TRUE(model.errorMessage().isEmpty());
    // The second send used the text that was kept, without anything being typed again.
    EXPECT_EQ(recipients.size(), 2);
}

TEST_F(DeliveryEntryTest, TheKeyboardHintFollowsTheScreen) {
    DeliveryEntryViewModel model;
    model.setKeyboardKind(Kind::phone);
    model.appear();
    EXPECT_TRUE(model.isFocused());
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::phone);
    // The hint is shared by the whole process, so a screen that goes must put it back to none or
    // the next one would inherit it.
    model.disappear();
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::none);
    // Changed while the screen is away; the next appear() must pick up the new mode.
    model.setKeyboardKind(Kind::email);
    model.appear();
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::email);
    model.disappear();
    EXPECT_EQ(TouchKeyboardSetting::hint(), TouchKeyboardSetting::none);
}

TEST(DialCountry, TheTableHas72CountriesPinnedFirstThenAlphabetical) {
    const QList<DialCountry>& all = DialCountry::all();
    ASSERT_EQ(all.size(), 72);
    EXPECT_EQ(all[0], (DialCountry{"GB", "United Kingdom", "44"}));
    EXPECT_EQ(all[1], (DialCountry{"US", "United States", "1"}));
    EXPECT_EQ(all[2], (DialCountry{"IE", "Ireland", "353"}));
    EXPECT_EQ(all[3], (DialCountry{"CA", "Canada", "1"}));
    EXPECT_EQ(all[4], (DialCountry{"AL", "Albania", "355"}));
    EXPECT_EQ(all[53], (DialCountry{"PR", "Puerto Rico", "1"}));
    EXPECT_EQ(all[71], (DialCountry{"VN", "Vietnam", "84"}));
    // Dialling codes may repeat, as 1 does for the US, Canada and Puerto Rico, but the two-letter
    // codes must be unique: the set would end up smaller than 72 if one came twice.
    QSet<QString> codes;
    for (qsizetype i = 0; i < all.size(); ++i) {
        codes.insert(all[i].iso);
        EXPECT_EQ(all[i].iso.size(), 2);
        EXPECT_EQ(all[i].iso, all[i].iso.toUpper());
        EXPECT_FALSE(all[i].dial.isEmpty());
        // Rows 0 to 3 are pinned and row 4 starts the alphabet, so the first pair that can be
        // compared is rows 4 and 5.
        if (i > 4) {
            EXPECT_LT(all[i - 1].name, all[i].name) << all[i].name.toStdString();
        }
    }
    EXPECT_EQ(codes.size(), 72);

    EXPECT_EQ(dialCountry("GB").flag(), QStringLiteral("🇬🇧"));
    // A flag is two regional indicator letters, each a capital moved up by 0x1F1A5: A, 0x41,
    // becomes 0x1F1E6. Small letters have to be raised first. In the next line the first character
    // is U+10FFF0, which would land beyond the end of Unicode when moved, so it is left out and
    // the A alone remains.
    EXPECT_EQ((DialCountry{"us", "", ""}.flag()), QStringLiteral("🇺🇸"));
    EXPECT_EQ((DialCountry{QString::fromUcs4(U"\U0010FFF0A"), "", ""}.flag()), QStringLiteral("🇦"));
}

TEST(DialCountry, TheMenuListsEveryCountryWithItsFlagAndCode) {
    DialCountryListModel countries;
    // Qt's own checker watches the model's rows, indexes and signals, and reports what it finds as
    // warnings.
    QAbstractItemModelTester tester(&countries, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(countries.rowCount(), 72);
    const QModelIndex uk = countries.index(0);
    EXPECT_EQ(countries.data(uk, DialCountryListModel::titleRole).toString(), QStringLiteral("🇬🇧  United Kingdom  +44"));
    EXPECT_EQ(countries.data(countries.index(71), DialCountryListModel::isoRole).toString(), "VN");
    // QML delegates find a role by this name, so changing it breaks them.
    EXPECT_EQ(countries.roleNames().value(DialCountryListModel::flagRole), "flag");
}

TEST_F(DeliveryEntryTest, TheChosenCountryIsRememberedOnTheDevice) {
    EXPECT_EQ(DialCountry::saved().iso, "GB");   // nothing stored

    {
        DeliveryEntryViewModel first;
        first.setKeyboardKind(Kind::phone);
        EXPECT_EQ(first.countryDialLabel(), "+44");
        // The choice is made by row in the table, so the country is first looked up there; the US
        // is row 1.
        first.chooseCountry(int(DialCountry::all().indexOf(dialCountry("US"))));   // stored at once, nothing sent
        EXPECT_EQ(first.countryDialLabel(), "+1");
    }
    // Forces the value to the file, because the second object below reads the file and not the
    // shared one in memory.
    UserDefaults::standard().sync();
    const UserDefaults onDisk(UserDefaults::standard().filePath());
    EXPECT_EQ(onDisk.string(countryKey), "US");

    // Made after the first model is gone, so the country can only have come from the store.
    DeliveryEntryViewModel next;
    EXPECT_EQ(next.country().iso, "US");
    EXPECT_EQ(next.countryIndex(), 1);

    // What is not exactly a code from the table falls back to GB: small letters, an unknown code,
    // a leading space, an empty text. Qt converts a list holding one text to that text, so the
    // list with US would pass if the stored type were not checked. The number 44 is a dialling
    // code and not a country code.
    const QVariant junk[] = {QStringLiteral("gb"), QStringLiteral("XX"), QStringLiteral(" US"), QString(),
                             QStringList{QStringLiteral("US")}, 44};
    for (const QVariant& value : junk) {
        UserDefaults::standard().setValue(countryKey, value);
        EXPECT_EQ(DialCountry::saved(), dialCountry("GB")) << value.toString().toStdString();
    }
}
