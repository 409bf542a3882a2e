// One event as a pad card and as a row: the texts and the cover address the
// entry model decides, and the loaded views' presses, menu and dimming.

#include "Operator/EventEntryModel.h"

#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

using Form = EventEntryModel::Form;

TEST(EventEntryModel, DatesReadInTheSystemLocaleOrNoDateSet) {
    for (Form form : {Form::PadCardForm, Form::RowForm}) {
        EXPECT_EQ(EventEntryModel::dateText(form, QDateTime()), QStringLiteral("No date set"));
        const QDateTime date(QDate(2026, 6, 14), QTime(18, 30));
        const QString text = EventEntryModel::dateText(form, date);
        EXPECT_EQ(text, QLocale::system().toString(QDate(2026, 6, 14), QStringLiteral("ddd d MMM yyyy")));
        EXPECT_TRUE(text.contains(QStringLiteral("14")) && text.endsWith(QStringLiteral("2026"))) << text.toStdString();
    }
    // A date stored in UTC reads as the local day.
    const QDateTime utc(QDate(2026, 6, 14), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(EventEntryModel::dateText(Form::RowForm, utc),
              QLocale::system().toString(utc.toLocalTime().date(), QStringLiteral("ddd d MMM yyyy")));
}

TEST(EventEntryModel, ABookingWithoutItsBoothTypeAsksForOne) {
    const struct {
        Form form;
        bool needs;
        const char* type;
        const char* shown;
    } cases[] = {
        {Form::RowForm, true, "iPad", "Choose"},
        {Form::PadCardForm, true, "iPad", "Choose booth type"},
        {Form::RowForm, false, "360", "360"},
        {Form::PadCardForm, false, "Mirror", "Mirror"},
        {Form::PadCardForm, false, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventEntryModel::boothText(c.form, c.needs, QString::fromUtf8(c.type)), QString::fromUtf8(c.shown))
            << c.type << " " << c.needs;
}

TEST(EventEntryModel, TheRowsBoothTypeSizeFollowsItsCharactersAsReadersCountThem) {
    const struct {
        QString text;
        double size;
    } cases[] = {
        {QStringLiteral("Virtual"), 11},
        {QStringLiteral("Choose"), 12},
        {QStringLiteral("Mirror"), 12},
        {QStringLiteral("Photo"), 12},
        {QStringLiteral("iPad"), 15},
        {QStringLiteral("DSLR"), 15},
        {QStringLiteral("360"), 17},
        {QString(), 17},
        {QString(200, QLatin1Char('x')), 11},
        // Four people at laptops: 4 characters, 20 UTF-16 units.
        {QStringLiteral("👩‍💻👩‍💻👩‍💻👩‍💻"), 15},
        // "e" and a combining accent are one character.
        {QStringLiteral("e\u0301e\u0301e\u0301"), 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventEntryModel::rowBoothTextSize(c.text), c.size) << c.text.toStdString();
}

TEST(EventEntryModel, OnlyWebAddressesGiveACover) {
    const struct {
        const char* text;
        bool cover;
    } cases[] = {
        {"https://cdn.example.com/covers/a.jpg", true},
        {"http://127.0.0.1:8080/cover.jpg", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not a url", false},
        {"", false},
        {"data:image/png;base64,AAAA", false},
    };
    for (const auto& c : cases) {
        EventEntryModel entry;
        entry.setCoverImageUrl(QString::fromUtf8(c.text));
        EXPECT_EQ(entry.hasCover(), c.cover) << c.text;
        EXPECT_EQ(entry.coverUrl().isEmpty(), !c.cover) << c.text;
    }
}

namespace {

struct LoadedEntryView {
    std::unique_ptr<ViewFixture> fixture;
    QmlViewLoader loader;
    QObject* view() const { return loader.object(); }
    QQuickItem* item(const char* name) const { return itemNamed(loader.window()->contentItem(), QString::fromLatin1(name)); }
};

std::unique_ptr<LoadedEntryView> loadEntry(const char* fixture, int width, int height, const QVariantMap& extra = {}) {
    auto loaded = std::make_unique<LoadedEntryView>();
    loaded->fixture = ViewFixtures::make(QString::fromLatin1(fixture));
    EXPECT_TRUE(loaded->fixture) << fixture;
    if (!loaded->fixture) return nullptr;
    QVariantMap properties = loaded->fixture->properties;
    for (auto it = extra.begin(); it != extra.end(); ++it) properties.insert(it.key(), it.value());
    QString error;
    EXPECT_TRUE(loaded->loader.load(loaded->fixture->view, properties, width, height, &error)) << error.toStdString();
    return loaded;
}

QPoint entryCentre(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool entryShown(const QQuickItem* item) { return item && item->isVisible() && item->opacity() > 0; }

}  // namespace

TEST(EventEntryViews, ACoverThatIsNotAWebAddressLeavesThePlainAreaWithNoVeil) {
    TestEnvironment::takeWarnings();
    auto card = loadEntry("event-card-pad-choose", 300, 430);
    ASSERT_TRUE(card);
    EXPECT_FALSE(entryShown(card->item("eventCardPhoto")));
    EXPECT_FALSE(entryShown(card->item("eventCardVeil")));
    EXPECT_EQ(card->item("eventCardBoothType")->property("text").toString(), QStringLiteral("Choose booth type"));
    EXPECT_EQ(card->item("eventCaptureCount")->property("text").toString(), QStringLiteral("0"));

    auto covered = loadEntry("event-card-pad-cover", 300, 430);
    ASSERT_TRUE(covered);
    EXPECT_TRUE(entryShown(covered->item("eventCardPhoto")));
    EXPECT_TRUE(entryShown(covered->item("eventCardVeil")));
    EXPECT_DOUBLE_EQ(covered->item("eventCardVeil")->opacity(), 0.55);
    // The cover keeps the width-to-height ratio 0.88.
    EXPECT_NEAR(covered->item("eventCardCover")->height(), 300 / 0.88, 1);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(EventEntryViews, TheRowsBoothTypeIsDrawnAtItsSizeAndShrinksOnlyToSeventyPercent) {
    const struct {
        const char* fixture;
        int size;
    } cases[] = {{"event-row-virtual", 11}, {"event-row-mirror", 12}, {"event-row-ipad", 15}, {"event-row-360", 17}};
    for (const auto& c : cases) {
        auto row = loadEntry(c.fixture, 420, 88);
        ASSERT_TRUE(row);
        QQuickItem* text = row->item("eventRowBoothType");
        EXPECT_EQ(text->property("font").value<QFont>().pixelSize(), c.size) << c.fixture;
        EXPECT_EQ(text->property("minimumPixelSize").toInt(), int(c.size * 0.7)) << c.fixture;
    }
    // 200 characters: 11, cut to one line inside the tile.
    auto long200 = loadEntry("event-row-ipad", 420, 88, {{QStringLiteral("boothType"), QString(200, QLatin1Char('W'))}});
    ASSERT_TRUE(long200);
    QQuickItem* text = long200->item("eventRowBoothType");
    EXPECT_EQ(text->property("font").value<QFont>().pixelSize(), 11);
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_LE(text->property("contentWidth").toReal(), 60);
}

TEST(EventEntryViews, ANameTooLongForOneLineIsCutInBothForms) {
    const QString name(400, QLatin1Char('n'));
    const struct {
        const char* fixture;
        const char* nameText;
        int height;
    } cases[] = {{"event-card-pad-none", "eventCardName", 430}, {"event-row-dslr", "eventRowName", 88}};
    for (const auto& c : cases) {
        auto entry = loadEntry(c.fixture, 300, c.height, {{QStringLiteral("eventName"), name}});
        ASSERT_TRUE(entry);
        QQuickItem* text = entry->item(c.nameText);
        EXPECT_EQ(text->property("lineCount").toInt(), 1) << c.fixture;
        EXPECT_TRUE(text->property("truncated").toBool()) << c.fixture;
    }
}

TEST(EventEntryViews, ADimmedEntryStillOpensAndItsMenuStillCallsItsActions) {
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(60);
    const struct {
        const char* fixture;
        const char* openArea;
        int height;
    } cases[] = {{"event-card-pad-dimmed", "eventCardOpen", 430}, {"event-row-dslr", "eventRowOpen", 88}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto entry = loadEntry(c.fixture, 300, c.height, {{QStringLiteral("dim"), true}});
        ASSERT_TRUE(entry);
        QQuickWindow* window = entry->loader.window();
        EXPECT_DOUBLE_EQ(qobject_cast<QQuickItem*>(entry->view())->opacity(), 0.6);
        QSignalSpy opened(entry->view(), SIGNAL(open()));
        QSignalSpy duplicated(entry->view(), SIGNAL(duplicate()));
        QSignalSpy removed(entry->view(), SIGNAL(remove()));
        const QPoint middle = entryCentre(entry->item(c.openArea));

        QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        EXPECT_EQ(opened.size(), 1);

        // A right click opens the menu; "Duplicate event" calls its action only.
        QTest::mouseClick(window, Qt::RightButton, {}, middle);
        ASSERT_TRUE(waitUntil([&] { return entryShown(entry->item("duplicateEventItem")); }));
        EXPECT_FALSE(entryShown(entry->item("editEventInfoItem")));
        QTest::mouseClick(window, Qt::LeftButton, {}, entryCentre(entry->item("duplicateEventItem")));
        EXPECT_EQ(duplicated.size(), 1);
        EXPECT_EQ(removed.size(), 0);
        ASSERT_TRUE(waitUntil([&] { return !entryShown(entry->item("duplicateEventItem")); }));

        // A long press opens it too, without opening the event; "Delete event" asks nothing.
        QTest::mousePress(window, Qt::LeftButton, {}, middle);
        ASSERT_TRUE(waitUntil([&] { return entryShown(entry->item("deleteEventItem")); }));
        QTest::mouseRelease(window, Qt::LeftButton, {}, middle);
        QTest::mouseClick(window, Qt::LeftButton, {}, entryCentre(entry->item("deleteEventItem")));
        EXPECT_EQ(removed.size(), 1);
        EXPECT_EQ(duplicated.size(), 1);
        EXPECT_EQ(opened.size(), 1);
    }
}
