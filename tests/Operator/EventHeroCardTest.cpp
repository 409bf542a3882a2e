// The event header card's texts, control and sizes, and the support call it
// hands to the desktop.

#include "Model/BoothEvent.h"
#include "Operator/EventHeroCardModel.h"

#include <QDesktopServices>
#include <QUrl>
#include <gtest/gtest.h>

#include <limits>

namespace {

// While an object of this class lives, tel: links opened through QDesktopServices go to its open
// slot instead of to the system, and the test reads them back from the list. Qt finds the slot by
// name through the meta-object, which is why the class needs Q_OBJECT and the moc include at the
// end of the file.
class HeroCardTelRecorder : public QObject {
    Q_OBJECT
public:
    // The slot is named by a string, so renaming open still compiles but the links stop arriving.
    HeroCardTelRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("tel"), this, "open"); }
    // The handler is registered for the whole process, so it has to go before the object does; a
    // later tel: link would otherwise be sent to a destroyed receiver.
    ~HeroCardTelRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("tel")); }
    QList<QUrl> urls;
public Q_SLOTS:
    // Links are kept in order of arrival, so a test can match them to its cases by index.
    void open(const QUrl& url) { urls.append(url); }
};

// Being past outranks the booth type: the first row is an iPad booth, yet it gets sendGallery and
// not the elsewhere control. The type is matched with its case, so "iPad" is sent elsewhere while
// "ipad" runs here.
TEST(EventHeroCard, KickerHeadlineAndControlFollowTheBoothTypeAndThePast) {
    // Long enough to show that the headline is not shortened.
    const QString twoHundred(200, QLatin1Char('x'));
    const struct {
        QString boothType;
        bool past;
        const char* kicker;
        QString headline;
        const char* control;
        const char* label;   // the swipe bar's or the capsule's
    } cases[] = {
        {"iPad", true, "EVENT FINISHED", "Send the gallery to your client", "sendGallery", ""},
        {"360", false, "RUN THIS ON AN IPHONE OR IPAD", "360 booth", "elsewhere", "Start on an iPhone or iPad"},
        {"iPad", false, "RUN THIS ON AN IPAD", "iPad booth", "elsewhere", "Start on an iPad"},
        {"DSLR", false, "READY TO RUN ON THIS COMPUTER", "DSLR booth", "swipe", "Swipe to start event"},
        {"Mirror", false, "READY TO RUN ON THIS COMPUTER", "Mirror booth", "swipe", "Swipe to start event"},
        {"Virtual", false, "READY TO RUN ON THIS COMPUTER", "Virtual booth", "swipe", "Swipe to go to event"},
        // Unknown types, in any case, run here.
        {"", false, "READY TO RUN ON THIS COMPUTER", " booth", "swipe", "Swipe to start event"},
        {"ipad", false, "READY TO RUN ON THIS COMPUTER", "ipad booth", "swipe", "Swipe to start event"},
        {twoHundred, false, "READY TO RUN ON THIS COMPUTER", twoHundred + " booth", "swipe", "Swipe to start event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boothType.toStdString() + (c.past ? " past" : ""));
        EventHeroCardModel card;
        card.setBoothType(c.boothType);
        card.setIsPast(c.past);
        // The phone is the same in each case, so whether support shows can depend only on the past
        // flag.
        card.setSupportPhone(QStringLiteral("+1 555 0100"));
        EXPECT_EQ(card.kicker(), QLatin1String(c.kicker));
        // An empty type leaves the leading space in " booth"; the headline is not trimmed.
        EXPECT_EQ(card.headline(), c.headline);
        EXPECT_EQ(card.controlName(), QLatin1String(c.control));
        // A card has two labels and one applies. For sendGallery this reads the elsewhere label,
        // which has to be empty.
        const QString label = card.controlName() == QLatin1String("swipe") ? card.swipeLabel() : card.elsewhereLabel();
        EXPECT_EQ(label, QLatin1String(c.label));
        EXPECT_EQ(card.showsSupport(), !c.past) << "a finished event never offers the support line";
    }
}

// The swipe handle has a size, 52, only on the large card that is not wide; the other forms give
// 0.
TEST(EventHeroCard, EachFormHasItsSizes) {
    // Infinity stands for no limit on the width. It compares equal to itself, so the plain
    // equality check below works for it.
    const double none = std::numeric_limits<double>::infinity();
    const struct {
        bool large, wide;
        double vertical, horizontal, radius, headline, tracking, handle, maxWidth, gap;
    } forms[] = {
        {false, true, 20, 20, 26, 22, -0.5, 0, none, 18},
        {false, false, 20, 20, 26, 22, -0.5, 0, none, 18},   // `wide` means nothing when small
        {true, true, 26, 28, 28, 30, -0.8, 0, 420, 22},
        {true, false, 28, 30, 28, 32, -0.8, 52, none, 24},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(testing::Message() << "large " << f.large << " wide " << f.wide);
        EventHeroCardModel card;
        card.setLarge(f.large);
        card.setWide(f.wide);
        // These comparisons are exact, so a size must be the very same double as in the table, not
        // one that is merely close.
        EXPECT_EQ(card.paddingVertical(), f.vertical);
        EXPECT_EQ(card.paddingHorizontal(), f.horizontal);
        EXPECT_EQ(card.cornerRadius(), f.radius);
        EXPECT_EQ(card.headlineSize(), f.headline);
        EXPECT_EQ(card.headlineTracking(), f.tracking);
        EXPECT_EQ(card.swipeHandleSize(), f.handle);
        EXPECT_EQ(card.controlMaximumWidth(), f.maxWidth);
        EXPECT_EQ(card.swipeGap(), f.gap);
    }
}

// Spaces, brackets, dashes and letters are dropped and the remaining digits are joined, so an
// extension runs straight on: "0958 ext. 12" ends in 095812.
TEST(EventHeroCard, TheSupportCallDialsTheDigitsAndThePlusSign) {
    const struct {
        QString phone;
        const char* dialled;
    } cases[] = {
        {" +1 (555) 010-9999 ", "tel:+15550109999"},
        {"abc", "tel:"},
        {"0044-20 7946 0958 ext. 12", "tel:0044207946095812"},
        {QString(1000, QLatin1Char('5')), nullptr},   // checked by length below
    };
    // Has to exist before the first call, since a link goes to whichever handler is registered
    // when it is opened.
    HeroCardTelRecorder recorder;
    for (const auto& c : cases) {
        EventHeroCardModel card;
        card.setSupportPhone(c.phone);
        card.callSupport();
    }
    // Four cases give four links: "abc" has no digits but still opens a bare "tel:". The check
    // stops the test here because the lines below index into the list.
    ASSERT_EQ(recorder.urls.size(), 4);
    // Stops at three because the fourth case has a null dialled text.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recorder.urls.at(i).toString(), QLatin1String(cases[i].dialled));
    // Four characters for "tel:" and then all thousand digits.
    EXPECT_EQ(recorder.urls.at(3).toString().size(), 4 + 1000);

    // Without a phone the card offers nothing to call.
    EventHeroCardModel none;
    none.callSupport();
    EXPECT_EQ(recorder.urls.size(), 4);
}

// The stored phone goes through the event first and then the card: the event trims it and gives it
// out only on the calendar day of the event. At 9:00 an event at 18:00 the same day already
// counts.
TEST(EventHeroCard, TheSupportLineShowsOnlyOnTheEventDayWithAPhone) {
    // The time is passed in, so the result does not depend on the clock of the machine.
    const QDateTime now(QDate(2026, 6, 13), QTime(9, 0));
    const struct {
        std::optional<QString> phone;
        std::optional<QDateTime> date;
        std::optional<QString> shown;
    } cases[] = {
        {QStringLiteral("  +1 (555) 010-9999\n"), QDateTime(QDate(2026, 6, 13), QTime(18, 0)),
         QStringLiteral("+1 (555) 010-9999")},
        {QStringLiteral(""), QDateTime(QDate(2026, 6, 13), QTime(18, 0)), std::nullopt},
        {QStringLiteral("  \n"), QDateTime(QDate(2026, 6, 13), QTime(18, 0)), std::nullopt},
        {QStringLiteral("+1 555"), QDateTime(QDate(2026, 6, 12), QTime(18, 0)), std::nullopt},   // the day after
        {QStringLiteral("+1 555"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        BoothEvent event;
        event.supportPhone = c.phone;
        event.eventDate = c.date;
        // An absent value equals only an absent value, so a blank phone must come back as none and
        // not as an empty text.
        EXPECT_EQ(event.supportPhoneToday(now), c.shown) << c.phone.value_or(QString()).toStdString();
        EventHeroCardModel card;
        // No phone is handed to the card as an empty text, which it must treat as nothing to
        // offer.
        card.setSupportPhone(event.supportPhoneToday(now).value_or(QString()));
        EXPECT_EQ(card.showsSupport(), c.shown.has_value());
    }
}

}  // namespace

#include "EventHeroCardTest.moc"
