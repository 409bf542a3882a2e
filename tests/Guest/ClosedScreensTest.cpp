// The closed screens and the terms card: hours texts, which media plays, the
// standby message and pill rules, the card's texts, and the gallery button's
// tap, each read from live settings.

#include "Gallery/GalleryLaunchButtonModel.h"
#include "Guest/ClosedScreenMedia.h"
#include "Guest/DisclaimerOverlayCardModel.h"
#include "Guest/FullScreenRemoteImageModel.h"
#include "Guest/OperatingHoursContentModel.h"
#include "Guest/StandbyScreenContentModel.h"
#include "Model/BoothSettings.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Checks the rules that turn settings into what a closed booth shows. The models are given a
// settings pointer once and the tests then change the settings behind it, so each expectation also
// proves that the value is worked out from the current settings. Free functions in
// ClosedScreenMedia do the hours range and the sorting of addresses, and are tested on their own
// before the models that show the same results. The locale is fixed because the expected texts
// contain AM, PM and English month names, which would otherwise vary with the machine.
const QLocale closedScreenLocale(QLocale::English, QLocale::UnitedStates);

// The day is fixed so that the date text can be compared as well; a start at 22:00 makes a
// four-hour opening end on the next day.
QDateTime closedScreenLocalTime(int hour, int minute = 0) {
    return QDateTime(QDate(2026, 6, 13), QTime(hour, minute));   // local time
}

}  // namespace

TEST(ClosedScreens, HoursRangeAcrossMidnightAndOddDurations) {
    const QDateTime tenPM = closedScreenLocalTime(22);
    // The number is a duration in minutes added to the start: 22:00 plus 240 gives 2:00. Zero and
    // negative durations are not corrected, so -60 gives an end before the start.
    const std::pair<qint64, const char*> cases[] = {
        {240, "10:00 PM \u2013 2:00 AM"},
        {0, "10:00 PM \u2013 10:00 PM"},
        {-60, "10:00 PM \u2013 9:00 PM"},
        {90, "10:00 PM \u2013 11:30 PM"},
    };
    for (const auto& [minutes, expected] : cases)
        EXPECT_EQ(ClosedScreenMedia::hoursRange(tenPM, minutes, closedScreenLocale), QString::fromUtf8(expected))
            << minutes;
    // 2^62 minutes would overflow the seconds: held at a hundred years, still a time of day.
    const QString huge = ClosedScreenMedia::hoursRange(tenPM, qint64(1) << 62, closedScreenLocale);
    // 2^62 × 60 is about 2.8 × 10^20, while a 64-bit integer ends near 9.2 × 10^18. The end time
    // itself is not pinned; the closing M of AM or PM shows that a valid time was formatted.
    EXPECT_TRUE(huge.startsWith(QStringLiteral("10:00 PM \u2013 "))) << huge.toStdString();
    EXPECT_TRUE(huge.endsWith(QStringLiteral("M"))) << huge.toStdString();
    // The same limit has to hold in the other direction.
    const QString negative = ClosedScreenMedia::hoursRange(tenPM, -(qint64(1) << 62), closedScreenLocale);
    EXPECT_TRUE(negative.endsWith(QStringLiteral("M"))) << negative.toStdString();

    BoothSettings settings;
    OperatingHoursContentModel model;
    model.setLocale(closedScreenLocale);
    model.setSettings(&settings);
    // Set after the model got its settings, so the texts below must come from a fresh reading.
    settings.setEventDate(tenPM);
    settings.setEventAutoStartDurationMinutes(240);
    EXPECT_EQ(model.hoursText(), QStringLiteral("10:00 PM \u2013 2:00 AM"));
    EXPECT_EQ(model.dateText(), QStringLiteral("Jun 13, 2026"));   // only the start's date

    // No event date: the time of reading, and today's date.
    settings.setEventDate(std::nullopt);
    // A clock handed in makes the reading time predictable. The duration is still 240 minutes from
    // above, so 9:15 runs to 13:15.
    model.setClock([] { return closedScreenLocalTime(9, 15); });
    EXPECT_EQ(model.hoursText(), QStringLiteral("9:15 AM \u2013 1:15 PM"));
}

TEST(ClosedScreens, BackgroundMediaByAddress) {
    // The ending of the path decides, in upper or lower case. A query does not count, a folder
    // called a.mp4 does not count, and a last part that is just mp4 without a dot is no video.
    const std::pair<const char*, bool> videos[] = {
        {"https://cdn.example/a/standby.mp4", true},  {"https://cdn.example/a/STANDBY.MOV", true},
        {"https://cdn.example/a/clip.Mp4?x=1.jpg", true}, {"https://cdn.example/a/clip.m4v", true},
        {"https://cdn.example/a/photo.jpg?v=.mp4", false}, {"https://cdn.example/a.mp4/photo", false},
        {"https://cdn.example/a/mp4", false},
    };
    for (const auto& [address, video] : videos)
        EXPECT_EQ(ClosedScreenMedia::isVideo(QUrl(QString::fromLatin1(address))), video) << address;
    // A usable address needs a web scheme and a host: the last entry has the right scheme and
    // nothing after it.
    for (const char* address : {"", "file:///etc/hosts", "not a url", "ftp://cdn.example/x.jpg", "https://"})
        EXPECT_FALSE(ClosedScreenMedia::mediaURL(QString::fromLatin1(address)).has_value()) << address;

    BoothSettings settings;
    OperatingHoursContentModel hours;
    hours.setSettings(&settings);
    // With no address set at all the backdrop stands in, unlike an address that is set but cannot
    // be loaded.
    EXPECT_TRUE(hours.showsBackdrop());
    settings.setEventAutoStartBackgroundUrl(QStringLiteral("file:///home/x.jpg"));
    EXPECT_FALSE(hours.showsBackdrop());   // set but not loadable: plain black
    EXPECT_TRUE(hours.mediaSource().isEmpty());
    settings.setEventAutoStartBackgroundUrl(QStringLiteral("https://cdn.example/opening.MOV"));
    EXPECT_TRUE(hours.mediaIsVideo());

    FullScreenRemoteImageModel image;
    // The picture model refuses a local file by leaving its source empty, and still accepts a good
    // address afterwards.
    image.setUrl(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(image.source().isEmpty());
    image.setUrl(QUrl(QStringLiteral("https://cdn.example/bg.jpg")));
    EXPECT_EQ(image.source(), QUrl(QStringLiteral("https://cdn.example/bg.jpg")));
}

TEST(ClosedScreens, StandbyMessageShadeAndPill) {
    // The first three columns are settings, the rest what the screen must show. A missing and an
    // empty message both bring the standard title, and the subtitle goes with that title alone.
    // The shade needs a shown message over usable media. An address that cannot be loaded counts
    // as no media, so in the last row the hidden flag has no effect and the guest still sees a
    // text.
    const struct {
        std::optional<QString> message;
        std::optional<QString> media;
        bool hidden;
        bool messageShown, shade;
        QString title;
        bool subtitle;
    } cases[] = {
        {std::nullopt, std::nullopt, false, true, false, "Booth unavailable", true},
        {QString(""), std::nullopt, false, true, false, "Booth unavailable", true},
        {QString("   "), std::nullopt, false, true, false, "   ", false},   // spaces shown as typed
        {QString("Back at 8"), QString("https://cdn.example/s.jpg"), false, true, true, "Back at 8", false},
        {QString("Back at 8"), QString("https://cdn.example/s.mp4"), true, false, false, "Back at 8", false},
        {QString("Back at 8"), std::nullopt, true, true, false, "Back at 8", false},   // hiding needs media
        {QString("Back at 8"), QString("garbage"), true, true, false, "Back at 8", false},
    };
    for (const auto& c : cases) {
        // New objects for each row, so that no row depends on the one before.
        BoothSettings settings;
        StandbyScreenContentModel model;
        model.setSettings(&settings);
        settings.setStandbyScreenMessage(c.message);
        settings.setStandbyScreenMediaUrl(c.media);
        settings.setStandbyScreenMessageHidden(c.hidden);
        EXPECT_EQ(model.messageShown(), c.messageShown) << c.title.toStdString();
        EXPECT_EQ(model.shadeShown(), c.shade) << c.title.toStdString();
        EXPECT_EQ(model.title(), c.title);
        // A missing subtitle is null and not an empty text.
        EXPECT_EQ(model.subtitle().isNull(), !c.subtitle) << c.title.toStdString();
        if (c.subtitle) {
            EXPECT_EQ(model.subtitle().toString(), QStringLiteral("We will be back soon."));
        }
    }

    BoothSettings settings;
    StandbyScreenContentModel model;
    model.setLocale(closedScreenLocale);
    model.setSettings(&settings);
    // The pill needs both the switch and a start date; the steps below add the date and then take
    // the switch away.
    settings.setEventAutoStartEnabled(true);
    EXPECT_FALSE(model.pillShown());   // auto start without a date
    settings.setEventDate(closedScreenLocalTime(22));
    settings.setEventAutoStartDurationMinutes(240);
    EXPECT_TRUE(model.pillShown());
    EXPECT_EQ(model.pillText(), QStringLiteral("Operating hours: 10:00 PM \u2013 2:00 AM"));
    settings.setEventAutoStartEnabled(false);
    EXPECT_FALSE(model.pillShown());
}

TEST(ClosedScreens, DisclaimerTexts) {
    const QString photoText = BoothSettings::defaultDisclaimerBody(QStringLiteral("iPad"));
    const QString text360 = BoothSettings::defaultDisclaimerBody(QStringLiteral("360"));
    // If the two standard texts were equal, the comparisons below could not tell which one was
    // chosen.
    ASSERT_NE(photoText, text360);
    BoothSettings settings;
    DisclaimerOverlayCardModel model;
    model.setSettings(&settings);
    // The entry "360 " with a trailing space gets the photo text: the type is compared exactly,
    // without trimming.
    for (const char* type : {"iPad", "DSLR", "Mirror", "Virtual", "360 ", "other"}) {
        settings.setBoothType(QString::fromLatin1(type));
        EXPECT_EQ(model.body(), photoText) << type;
    }
    settings.setBoothType(QStringLiteral("360"));
    EXPECT_EQ(model.body(), text360);
    // An empty body counts as not set and falls back to the text for the booth type.
    settings.setDisclaimerBody(QString());
    EXPECT_EQ(model.body(), text360);
    settings.setDisclaimerBody(QStringLiteral("Our own terms."));
    EXPECT_EQ(model.body(), QStringLiteral("Our own terms."));
    settings.setDisclaimerTitle(QString());
    EXPECT_EQ(model.title(), QStringLiteral("Terms of Use"));
    // Spaces are not empty, so they replace the standard title.
    settings.setDisclaimerTitle(QStringLiteral("  "));
    EXPECT_EQ(model.title(), QStringLiteral("  "));
}

TEST(ClosedScreens, ALongTermsTextScrollsInsideTheCard) {
    QmlViewLoader loader;
    QString error;
    // Each run of nine x becomes the nine characters of "terms of ", so the length stays 10,000:
    // 1111 runs and one x left over. The spaces give the text places to wrap.
    const QVariantMap settings{{QStringLiteral("disclaimerBody"), QString(10000, u'x').replace(
                                                                       QRegularExpression(QStringLiteral("x{9}")),
                                                                       QStringLiteral("terms of "))}};
    ASSERT_TRUE(loader.load(QStringLiteral("DisclaimerOverlayCard"), {{QStringLiteral("settings"), settings}}, 700, 800,
                            &error))
        << error.toStdString();
    auto* scroll = loader.object()->findChild<QQuickItem*>(QStringLiteral("disclaimerScroll"));
    auto* card = loader.object()->findChild<QQuickItem*>(QStringLiteral("disclaimerCard"));
    ASSERT_TRUE(scroll && card);
    EXPECT_DOUBLE_EQ(scroll->height(), 260);
    // The visible part stays 260 high while its content is higher, so the text scrolls instead of
    // stretching the card.
    EXPECT_GT(scroll->property("contentHeight").toDouble(), 260);
    EXPECT_DOUBLE_EQ(card->width(), 700 - 64);   // narrow window: 32 points free each side
    // Loading and laying out the card must not have produced a warning either.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(ClosedScreens, GalleryButtonTapByMode) {
    BoothSettings settings;
    GalleryLaunchButtonModel model;
    model.setSettings(&settings);
    QList<QUrl> opened;
    int deviceRequests = 0;
    // Collects the addresses in place of opening them, so the test starts no browser.
    model.setOpener([&](const QUrl& url) { opened << url; });
    QObject::connect(&model, &GalleryLaunchButtonModel::deviceGalleryRequested, [&] { ++deviceRequests; });

    for (const char* mode : {"none", "other", "cloud"}) {   // cloud without a gallery page does nothing
        settings.setGalleryButtonMode(QString::fromLatin1(mode));
        model.tap();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(deviceRequests, 0);
    // The mode is still cloud, the last one the loop set, so the slug alone makes the button work.
    settings.setGallerySlug(QStringLiteral("garden-party"));
    model.tap();
    ASSERT_EQ(opened.size(), 1);
    // Compares just the end of the path, which leaves the host free to change.
    EXPECT_TRUE(opened.first().path().endsWith(QStringLiteral("/gallery/garden-party")));
    // Device mode asks through a signal and leaves the showing of the gallery to whoever listens.
    settings.setGalleryButtonMode(QStringLiteral("device"));
    model.tap();
    EXPECT_EQ(deviceRequests, 1);
}
