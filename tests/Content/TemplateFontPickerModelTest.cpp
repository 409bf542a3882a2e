// The font picker's groups over a font library with a folder of its own:
// the order of the groups, a family listed once, "Your fonts" only when it
// has names, and the trigger's title for "system" and for a name no group
// lists.

#include "Content/TemplateFontPickerModel.h"
#include "Media/FontLibrary.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
