// The check list's vocabulary: the items each booth type gets, the start
// gate and when a new outcome replaces the one on screen.

#include "Model/SystemCheckItem.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Kind = SystemCheckItem::Kind;

QStringList titlesOf(const QList<SystemCheckItem>& items) {
    QStringList titles;
    for (const SystemCheckItem& item : items) titles << item.title;
    return titles;
}

}  // namespace

TEST(SystemCheckItem, EachBoothTypeGetsItsItemsInDisplayOrder) {
    const QStringList six{"Printer", "Computer Battery", "Event Passcode", "Event Assets", "Internet", "Storage"};
    const QStringList seven{"Printer", "Computer Battery", "Event Passcode", "DSLR Camera", "Event Assets", "Internet", "Storage"};
    const QStringList five{"Computer Battery", "Event Passcode", "Event Assets", "Internet", "Storage"};
    const struct {
        const char* boothType;
        QStringList titles;
    } cases[] = {
        {"iPad", six},   {"DSLR", seven}, {"Mirror", seven}, {"360", five},  {"Virtual", six},
        {"dslr", six},   {"mirror", six}, {"360 ", six},     {"", six},      {"Photo", six},
    };
    for (const auto& c : cases) {
        const QList<SystemCheckItem> items = SystemCheckItem::allPending(QString::fromUtf8(c.boothType));
        EXPECT_EQ(titlesOf(items), c.titles) << c.boothType;
        for (const SystemCheckItem& item : items) {
            EXPECT_EQ(item.status, SystemCheckStatus::checking()) << c.boothType;
            EXPECT_EQ(item.title, SystemCheckItem::titleFor(item.kind));
            EXPECT_NE(item.kind, Kind::guidedAccess);
            EXPECT_NE(item.kind, Kind::kioskLock);
        }
        EXPECT_TRUE(SystemCheckItem::startBlocked(items)) << c.boothType;
    }
    const QList<SystemCheckItem> dslr = SystemCheckItem::allPending(QStringLiteral("DSLR"));
    EXPECT_EQ(dslr.at(3).kind, Kind::dslrCamera);
    EXPECT_EQ(dslr.at(1).kind, Kind::battery);
    EXPECT_TRUE(SystemCheckItem::titleFor(Kind::guidedAccess).isEmpty());
    EXPECT_TRUE(SystemCheckItem::titleFor(Kind::kioskLock).isEmpty());
}

TEST(SystemCheckItem, TwoListsForOneBoothTypeDifferOnlyInTheirIds) {
    const QList<SystemCheckItem> first = SystemCheckItem::allPending(QStringLiteral("Mirror"));
    const QList<SystemCheckItem> second = SystemCheckItem::allPending(QStringLiteral("Mirror"));
    ASSERT_EQ(first.size(), second.size());
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].kind, second[i].kind);
        EXPECT_EQ(first[i].title, second[i].title);
        ids << first[i].id << second[i].id;
    }
    EXPECT_EQ(ids.size(), first.size() * 2);
    EXPECT_FALSE(ids.contains(QUuid()));
}

TEST(SystemCheckItem, OnlyCheckingAndErrorBlockTheStart) {
    QList<SystemCheckItem> items = SystemCheckItem::allPending(QStringLiteral("iPad"));
    for (SystemCheckItem& item : items) item.status = SystemCheckStatus::ok(QStringLiteral("fine"));
    EXPECT_FALSE(SystemCheckItem::startBlocked(items));
    items[2].status = SystemCheckStatus::warning(QStringLiteral("Not Enabled"));
    EXPECT_FALSE(SystemCheckItem::startBlocked(items));
    items[4].status = SystemCheckStatus::error(QStringLiteral("down"));
    EXPECT_TRUE(SystemCheckItem::startBlocked(items));
    items[4].status = SystemCheckStatus::ok(QStringLiteral("up"));
    items[0].status = SystemCheckStatus::checking();
    EXPECT_TRUE(SystemCheckItem::startBlocked(items));
    EXPECT_FALSE(SystemCheckItem::startBlocked({}));
}

TEST(SystemCheckStatus, TextsAndTheReplaceRule) {
    EXPECT_EQ(SystemCheckStatus::checking().text(), QStringLiteral("Checking\u2026"));
    EXPECT_EQ(SystemCheckStatus::checking().text().size(), 9);
    EXPECT_EQ(SystemCheckStatus::warning(QStringLiteral("w")).text(), QStringLiteral("w"));
    const auto ok = [](const char* t) { return SystemCheckStatus::ok(QString::fromUtf8(t)); };
    const auto warning = [](const char* t) { return SystemCheckStatus::warning(QString::fromUtf8(t)); };
    const auto error = [](const char* t) { return SystemCheckStatus::error(QString::fromUtf8(t)); };
    const struct {
        SystemCheckStatus current, next;
        bool replaced;
    } cases[] = {
        {ok("a"), ok("a"), false},
        {ok("a"), warning("a"), false},          // ok ↔ warning with the same text stays
        {warning("a"), ok("a"), false},
        {ok("a"), ok("b"), true},
        {ok("a"), error("a"), true},             // into error
        {error("a"), warning("a"), true},        // out of error
        {error("a"), error("a"), false},
        {SystemCheckStatus::checking(), ok("Checking\u2026"), false},
        {SystemCheckStatus::checking(), error("Checking\u2026"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.current.isReplacedBy(c.next), c.replaced)
            << c.current.stateName().toStdString() << " " << c.current.text().toStdString() << " -> "
            << c.next.stateName().toStdString() << " " << c.next.text().toStdString();
    }
    EXPECT_TRUE(SystemCheckStatus::checking().blocks());
    EXPECT_TRUE(error("x").blocks());
    EXPECT_FALSE(warning("x").blocks());
    EXPECT_FALSE(ok("x").blocks());
}
