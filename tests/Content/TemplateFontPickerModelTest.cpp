// The font picker's groups over a font library with a folder of its own:
// the order of the groups, a family listed once, "Your fonts" only when it
// has names, and the trigger's title for "system" and for a name no group
// lists; the open list's preparation against a scripted stylesheet host.

#include "Content/TemplateFontPickerModel.h"
#include "Core/UserDefaults.h"
#include "Media/FontLibrary.h"
#include "Platform/KeychainStore.h"
#include "Service/EventStore.h"
#include "Service/ServiceTrust.h"

#include "BoothServiceProcess.h"
#include "StylesheetPeer.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList pickerGroupTitles(const QList<TemplateFontPickerModel::Group>& groups) {
    QStringList titles;
    for (const auto& group : groups) titles.append(group.title);
    return titles;
}

QStringList pickerGroupsHolding(const QList<TemplateFontPickerModel::Group>& groups, const QString& entry) {
    QStringList titles;
    for (const auto& group : groups)
        if (group.entries.contains(entry)) titles.append(group.title);
    return titles;
}

}  // namespace

TEST(TemplateFontPickerModel, GroupsListEachFamilyOnceInTheFirstGroupThatHasIt) {
    QTemporaryDir folder;
    FontLibrary fonts(folder.path());
    TemplateFontPickerModel picker(&fonts);
    QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::Warning);

    QList<TemplateFontPickerModel::Group> groups = picker.groups();
    ASSERT_GE(groups.size(), 2);
    EXPECT_EQ(groups.at(0), (TemplateFontPickerModel::Group{"System", {"system"}}));
    EXPECT_EQ(groups.at(1).title, "Built-in");
    EXPECT_EQ(groups.at(1).entries, FontLibrary::templateBuiltinNames());
    EXPECT_EQ(groups.at(1).entries.size(), 10);
    EXPECT_FALSE(pickerGroupTitles(groups).contains("Your fonts"));

    // Catalogue groups in the order they first occur, none empty.
    QStringList catalogueOrder;
    for (const FontLibraryOption& option : FontLibrary::googleOptions())
        if (option.googleFamily && !catalogueOrder.contains(option.group)) catalogueOrder.append(option.group);
    QStringList shown = pickerGroupTitles(groups).mid(2);
    for (const QString& title : shown) EXPECT_TRUE(catalogueOrder.contains(title)) << title.toStdString();
    QStringList expectedOrder;
    for (const QString& title : catalogueOrder)
        if (shown.contains(title)) expectedOrder.append(title);
    EXPECT_EQ(shown, expectedOrder);
    for (const auto& group : groups) EXPECT_FALSE(group.entries.isEmpty()) << group.title.toStdString();

    // A catalogue family that is built in is listed under Built-in only.
    EXPECT_EQ(pickerGroupsHolding(groups, "Inter"), QStringList{"Built-in"});

    // Uploaded names: once, and not when another group lists them.
    picker.setCustomFontNames({"Inter", "Lato Display <b>x</b>", "Lato Display <b>x</b>", "שלום 😀"});
    groups = picker.groups();
    ASSERT_EQ(groups.last().title, "Your fonts");
    EXPECT_EQ(groups.last().entries, (QStringList{"Lato Display <b>x</b>", "שלום 😀"}));
    EXPECT_EQ(pickerGroupsHolding(groups, "Inter"), QStringList{"Built-in"});

    // Rows follow the groups, headers in upper case.
    int rows = 0;
    for (const auto& group : groups) rows += int(group.entries.size());
    ASSERT_EQ(picker.rowCount(), rows);
    EXPECT_EQ(picker.data(picker.index(0), TemplateFontPickerModel::GroupRole), "SYSTEM");
    EXPECT_EQ(picker.data(picker.index(0), TemplateFontPickerModel::TitleRole), "System");
    EXPECT_EQ(picker.data(picker.index(rows - 1), TemplateFontPickerModel::GroupRole), "YOUR FONTS");
}

TEST(TemplateFontPickerModel, TheSelectionIsTickedOnceAndAnUnlistedOneShowsByName) {
    QTemporaryDir folder;
    FontLibrary fonts(folder.path());
    TemplateFontPickerModel picker(&fonts);
    const auto ticked = [&picker] {
        QStringList entries;
        for (int row = 0; row < picker.rowCount(); ++row)
            if (picker.data(picker.index(row), TemplateFontPickerModel::SelectedRole).toBool())
                entries.append(picker.data(picker.index(row), TemplateFontPickerModel::EntryRole).toString());
        return entries;
    };
    EXPECT_EQ(picker.selectionTitle(), "System");
    EXPECT_EQ(ticked(), QStringList{"system"});
    picker.setSelection("Bebas Neue");
    EXPECT_EQ(picker.selectionTitle(), "Bebas Neue");
    EXPECT_EQ(ticked(), QStringList{"Bebas Neue"});
    picker.setSelection("A deleted font");
    EXPECT_EQ(picker.selectionTitle(), "A deleted font");
    EXPECT_TRUE(ticked().isEmpty());
}

// --- The open list asks the library for every face, a group at a time.

namespace {

class TemplateFontPickerPreparation : public ::testing::Test {
protected:
    void SetUp() override {
        // No account to ask: the library's list refresh makes no request.
        KeychainStore::remove("deviceToken");
        EventStore::clearStationCode();
        ASSERT_TRUE(peer.isRunning());
        ASSERT_TRUE(folder.isValid());
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("webFontHost", peer.host());
        ServiceTrust::install();
    }
    void TearDown() override { UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost()); }

    // The families asked of the stylesheet host, once each, in order.
    QStringList asked() const {
        QStringList families;
        for (const QString& request : peer.requests) {
            if (!request.startsWith("/css2")) continue;
            families.append(StylesheetPeer::familyForm(QUrl("https://h" + request)).section(':', 0, 0));
        }
        families.removeDuplicates();
        return families;
    }
    // A group's families that need a download ("system" and Georgia do not).
    static QStringList downloaded(const TemplateFontPickerModel::Group& group) {
        QStringList families = group.entries;
        families.removeAll("system");
        families.removeAll("Georgia");
        return families;
    }

    StylesheetPeer peer;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(TemplateFontPickerPreparation, TheOpenListAsksGroupAfterGroupAndAClosedOrGoneOneAsksNoFurtherGroup) {
    enum class End { leftOpen, closedAtFirstRequest, destroyedAtFirstRequest, closedAtOnce };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"left open", End::leftOpen},
                          {"closed while the first group loads", End::closedAtFirstRequest},
                          {"destroyed while the first group loads", End::destroyedAtFirstRequest},
                          {"closed before its first frame", End::closedAtOnce}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.requests.clear();
        FontLibrary fonts(folder.path() + "/" + c.name);
        auto picker = std::make_unique<TemplateFontPickerModel>(&fonts);
        const QList<TemplateFontPickerModel::Group> groups = picker->groups();
        ASSERT_GT(groups.size(), 3);
        const QStringList builtIn = downloaded(groups.at(1));
        QStringList all;
        for (const auto& group : groups) all += downloaded(group);

        bool ended = false;
        peer.css = [&](const QString&) {
            if (!ended && c.end == End::closedAtFirstRequest) picker->setListOpen(false);
            if (!ended && c.end == End::destroyedAtFirstRequest) picker.reset();
            ended = true;
            return StylesheetPeer::Answer{404, "Not found", "text/plain"};
        };
        picker->setListOpen(true);
        if (c.end == End::closedAtOnce) picker->setListOpen(false);

        if (c.end == End::leftOpen) {
            ASSERT_TRUE(waitUntil([&] { return asked().size() == all.size(); }, 20000)) << asked().size();
            const QStringList order = asked();
            EXPECT_EQ(QSet<QString>(all.begin(), all.end()), QSet<QString>(order.begin(), order.end()));
            // No family of a later group before the last of the built-in ones.
            for (const QString& family : builtIn) EXPECT_LT(order.indexOf(family), builtIn.size()) << family.toStdString();
            // The last group's loads end here, not in the next case's requests.
            ASSERT_TRUE(waitUntil([&] { return fonts.loadingKeys().isEmpty(); }, 10000));
        } else {
            // The loads under way end; no family of a later group is asked for.
            ASSERT_TRUE(waitUntil([&] { return fonts.loadingKeys().isEmpty(); }, 10000));
            runEventLoopFor(300);
            const QStringList found = asked();
            if (c.end == End::closedAtOnce) EXPECT_EQ(found, QStringList());
            else EXPECT_FALSE(found.isEmpty());
            for (const QString& family : found) EXPECT_TRUE(builtIn.contains(family)) << family.toStdString();
        }
        peer.css = [](const QString&) { return StylesheetPeer::Answer{404, "Not found", "text/plain"}; };
    }
}
