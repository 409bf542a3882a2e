// The shell's navigation state: sections, account pages, the template editor
// notification, notification links, initials and the bell's badge.

#include "Core/NotificationCenter.h"
#include "Operator/AppSection.h"
#include "Operator/AppShellModel.h"

#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct ShellState {
    AppSection section;
    QString templatesPath;
    QString macWebPath;
};

void expectShellState(const AppShellModel& shell, const ShellState& want) {
    EXPECT_EQ(shell.section(), want.section);
    EXPECT_EQ(shell.templatesPath(), want.templatesPath);
    EXPECT_EQ(shell.macWebPath(), want.macWebPath);
    EXPECT_FALSE(shell.accountDestination().has_value()) << "the destination is consumed at once";
}

}  // namespace

TEST(AppSection, IsMadeFromExactlyTheFiveRawValues) {
    const struct {
        const char* raw;
        std::optional<AppSection> section;
    } cases[] = {
        {"Events", AppSection::events},     {"Templates", AppSection::templates}, {"Content", AppSection::content},
        {"Account", AppSection::account},   {"Business", AppSection::business},   {"events", std::nullopt},
        {" Events", std::nullopt},          {"Events ", std::nullopt},            {"EVENTS", std::nullopt},
        {"", std::nullopt},                 {"Event", std::nullopt},              {"Home", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fromRaw<AppSection>(QString::fromUtf8(c.raw)), c.section) << c.raw;
    ASSERT_EQ(allCases<AppSection>().size(), 5);
    for (AppSection section : allCases<AppSection>()) EXPECT_EQ(fromRaw<AppSection>(rawValue(section)), section);
}

TEST(AppShellModel, AFreshShellShowsEventsWithNothingOpenAndTheStartPaths) {
    AppShellModel shell;
    expectShellState(shell, {AppSection::events, QStringLiteral("/templates"), QStringLiteral("/settings/account")});
    EXPECT_FALSE(shell.showAccountMenu());
    EXPECT_FALSE(shell.showResourceCenter());
    EXPECT_FALSE(shell.showNotificationsPanel());
    EXPECT_EQ(shell.unreadNotifications(), 0);
    EXPECT_EQ(shell.badgeText(), QString());
    EXPECT_EQ(shell.sectionPath(), QString());
}

TEST(AppShellModel, HeaderButtonsAndAccountPagesWriteTheirFixedSequences) {
    AppShellModel shell;
    const QString account = QStringLiteral("/settings/account");
    const QString templates = QStringLiteral("/templates");

    // Devices from the menu: the menu closes, the Account section opens on
    // the devices page and the destination reads none.
    shell.setShowAccountMenu(true);
    shell.chooseAccountPage(QStringLiteral("devices"));
    EXPECT_FALSE(shell.showAccountMenu());
    expectShellState(shell, {AppSection::account, templates, QStringLiteral("/settings/devices")});
    EXPECT_EQ(shell.sectionPath(), QStringLiteral("/settings/devices"));

    // The header's Account button goes back to the account page.
    shell.selectSectionNamed(QStringLiteral("Account"));
    expectShellState(shell, {AppSection::account, templates, account});

    shell.chooseAccountPage(QStringLiteral("security"));
    expectShellState(shell, {AppSection::account, templates, QStringLiteral("/settings/security")});
    shell.chooseAccountPage(QStringLiteral("profile"));
    expectShellState(shell, {AppSection::account, templates, account});
    shell.chooseAccountPage(QStringLiteral("billing"));   // no such page: nothing changes
    expectShellState(shell, {AppSection::account, templates, account});

    // Business and Content keep both paths; an unknown name changes nothing.
    shell.selectSectionNamed(QStringLiteral("Business"));
    expectShellState(shell, {AppSection::business, templates, account});
    EXPECT_EQ(shell.sectionPath(), QStringLiteral("/home"));
    shell.selectSectionNamed(QStringLiteral("Content"));
    EXPECT_EQ(shell.sectionPath(), QStringLiteral("/ai-prompts"));
    shell.selectSectionNamed(QStringLiteral("content"));
    EXPECT_EQ(shell.section(), AppSection::content);
}

TEST(AppShellModel, OnlyTheEventsSectionShowsTheEventsListTheOthersTheirWebPage) {
    AppShellModel shell;
    QSignalSpy changes(&shell, &AppShellModel::sectionChanged);
    EXPECT_TRUE(shell.showsEventsList());
    const struct {
        const char* section;
        bool eventsList;
        const char* path;
    } cases[] = {
        {"Templates", false, "/templates"}, {"Content", false, "/ai-prompts"}, {"Account", false, "/settings/account"},
        {"Business", false, "/home"},       {"Events", true, ""},
    };
    for (const auto& c : cases) {
        shell.selectSectionNamed(QString::fromUtf8(c.section));
        EXPECT_EQ(shell.showsEventsList(), c.eventsList) << c.section;
        EXPECT_EQ(shell.sectionPath(), QString::fromUtf8(c.path)) << c.section;
    }
    EXPECT_EQ(changes.count(), 5) << "the view swaps its root on each change of section";
}

TEST(AppShellModel, TheTemplateEditorNotificationOpensItsPageOnlyWhileShownAndOnlyForText) {
    AppShellModel shell;
    int sectionChanges = 0;
    QObject::connect(&shell, &AppShellModel::sectionChanged, [&] { ++sectionChanges; });
    NotificationCenter& center = NotificationCenter::defaultCenter();

    // Not shown yet: ignored.
    center.post(QStringLiteral("openTemplateEditor"), QStringLiteral("/attract-screens"));
    EXPECT_EQ(shell.section(), AppSection::events);

    shell.shown();
    const struct {
        const char* what;
        QVariant object;
    } ignored[] = {
        {"no object", QVariant()},
        {"a number", QVariant(42)},
        {"a list", QVariant(QStringList{QStringLiteral("/templates/x")})},
        {"a URL", QVariant(QUrl(QStringLiteral("/templates/x")))},
    };
    for (const auto& c : ignored) {
        center.post(QStringLiteral("openTemplateEditor"), c.object);
        EXPECT_EQ(shell.section(), AppSection::events) << c.what;
        EXPECT_EQ(shell.templatesPath(), QStringLiteral("/templates")) << c.what;
    }
    center.post(QStringLiteral("somethingElse"), QStringLiteral("/x"));
    EXPECT_EQ(sectionChanges, 0);

    center.post(QStringLiteral("openTemplateEditor"), QStringLiteral("/attract-screens"));
    expectShellState(shell, {AppSection::templates, QStringLiteral("/attract-screens"), QStringLiteral("/settings/account")});
    EXPECT_EQ(sectionChanges, 1);
    // A second page in the same section changes the path, not the section.
    center.post(QStringLiteral("openTemplateEditor"), QStringLiteral("/templates/T-1"));
    EXPECT_EQ(shell.sectionPath(), QStringLiteral("/templates/T-1"));
    EXPECT_EQ(sectionChanges, 1);
    // The header's Templates button returns to the start page.
    shell.selectSectionNamed(QStringLiteral("Templates"));
    EXPECT_EQ(shell.templatesPath(), QStringLiteral("/templates"));
    EXPECT_EQ(sectionChanges, 1);

    shell.hidden();
    center.post(QStringLiteral("openTemplateEditor"), QStringLiteral("/after"));
    EXPECT_EQ(shell.templatesPath(), QStringLiteral("/templates"));
}

TEST(AppShellModel, SelectingTheShownSectionChangesNothing) {
    AppShellModel shell;
    int sectionChanges = 0;
    QObject::connect(&shell, &AppShellModel::sectionChanged, [&] { ++sectionChanges; });
    shell.selectSectionNamed(QStringLiteral("Events"));
    EXPECT_EQ(sectionChanges, 0) << "the events list and its open dashboard stay";
    shell.selectSectionNamed(QStringLiteral("Business"));
    shell.selectSectionNamed(QStringLiteral("Events"));
    EXPECT_EQ(sectionChanges, 2);
}

TEST(AppShellModel, ANotificationLinkNamesADashboardPathOnlyThroughItsFirstUsableD) {
    const struct {
        const char* link;
        std::optional<QString> path;
    } cases[] = {
        {"vorquillane-open://x?d=/settings/devices", QStringLiteral("/settings/devices")},
        {"vorquillane-open://x?d=/events/E-1&other=1", QStringLiteral("/events/E-1")},
        {"vorquillane-open://x?a=1&d=/first&d=/second", QStringLiteral("/first")},
        {"vorquillane-open://x?d=&d=/second", QStringLiteral("/second")},
        {"vorquillane-open://x?d&d=/second", QStringLiteral("/second")},
        {"vorquillane-open://x?d=%2Fsettings", QStringLiteral("/settings")},
        {"vorquillane-open://x?d=/", QStringLiteral("/")},
        {"vorquillane-open://x", std::nullopt},
        {"vorquillane-open://x?", std::nullopt},
        {"vorquillane-open://x?d=", std::nullopt},
        {"vorquillane-open://x?D=/settings", std::nullopt},
        {"vorquillane-open://x?d=settings", std::nullopt},
        {"vorquillane-open://x?d=https://x", std::nullopt},
        {"vorquillane-open://x?d=//evil.example/x", std::nullopt},
        {"vorquillane-open://x?d=/%5Cx", std::nullopt},
        {"vorquillane-open://x?d=%2F%2Fevil.example", std::nullopt},
        {"not a url at all", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppShellModel::dashboardPath(QUrl(QString::fromUtf8(c.link))), c.path) << c.link;
}

TEST(AppShellModel, FollowingALinkClosesThePanelAndNavigatesOnlyForADashboardPath) {
    AppShellModel shell;
    shell.selectSectionNamed(QStringLiteral("Business"));
    shell.setShowNotificationsPanel(true);
    shell.openNotificationLink(QUrl(QStringLiteral("vorquillane-open://x?d=//evil.example/x")));
    EXPECT_FALSE(shell.showNotificationsPanel());
    expectShellState(shell, {AppSection::business, QStringLiteral("/templates"), QStringLiteral("/settings/account")});

    shell.setShowNotificationsPanel(true);
    shell.openNotificationLink(QUrl(QStringLiteral("vorquillane-open://x?d=/settings/security")));
    EXPECT_FALSE(shell.showNotificationsPanel());
    expectShellState(shell, {AppSection::account, QStringLiteral("/templates"), QStringLiteral("/settings/security")});
}

TEST(AppShellModel, InitialsTakeWholeGraphemesOfTheFirstTwoWords) {
    const struct {
        std::optional<QString> name;
        QString initials;
    } cases[] = {
        {std::nullopt, QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QStringLiteral("ada"), QStringLiteral("A")},
        {QStringLiteral("ada lovelace byron"), QStringLiteral("AL")},
        {QStringLiteral("  ada   lovelace "), QStringLiteral("AL")},
        {QStringLiteral("e\u0301lan vital"), QStringLiteral("E\u0301V")},
        {QStringLiteral("👩‍💻 dev"), QStringLiteral("👩‍💻D")},
        {QStringLiteral("😀"), QStringLiteral("😀")},
        {QStringLiteral("straße"), QStringLiteral("S")},
    };
    for (const auto& c : cases) EXPECT_EQ(AppShellModel::initials(c.name), c.initials) << c.name.value_or("nil").toStdString();

    // A long name gives two graphemes, never half a surrogate pair.
    const QString huge = QString(10240, QChar(u'x')) + QStringLiteral(" 😀") + QString(5000, QChar(u'y'));
    EXPECT_EQ(AppShellModel::initials(huge), QStringLiteral("X😀"));
}

TEST(AppShellModel, TheBadgeShowsNothingBelowOneAndCapsAtNine) {
    const struct {
        qint64 count;
        const char* badge;
    } cases[] = {{-5, ""}, {0, ""}, {1, "1"}, {9, "9"}, {10, "9+"}, {250, "9+"}, {std::numeric_limits<qint64>::max(), "9+"}};
    for (const auto& c : cases) EXPECT_EQ(AppShellModel::badgeText(c.count), QString::fromUtf8(c.badge)) << c.count;
}

// The window's Account menu opens the native area and it stays open (the
// shell shows it while the destination is set) until back or another section.
TEST(AppShellModel, TheAccountAreaStaysOnItsSectionUntilBackOrAnotherSection) {
    AppShellModel shell;
    QSignalSpy changes(&shell, &AppShellModel::accountDestinationChanged);
    shell.setShowAccountMenu(true);
    shell.openAccountArea(int(AccountDestination::devices));
    EXPECT_FALSE(shell.showAccountMenu());
    EXPECT_EQ(shell.accountDestination(), AccountDestination::devices);
    EXPECT_EQ(shell.section(), AppSection::events) << "the section under the area stays";
    shell.openAccountArea(int(AccountDestination::devices));
    shell.openAccountArea(3);
    EXPECT_EQ(changes.count(), 1);
    shell.openAccountArea(int(AccountDestination::security));
    EXPECT_EQ(shell.accountDestination(), AccountDestination::security);
    shell.closeAccountArea();
    EXPECT_FALSE(shell.accountDestination());
    shell.openAccountArea(int(AccountDestination::profile));
    shell.selectSectionNamed(QStringLiteral("Templates"));
    EXPECT_FALSE(shell.accountDestination());
}
