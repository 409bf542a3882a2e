/*
 * Builds a temporary folder with files, a subfolder and symbolic links, takes a FolderListing of
 * it, and asks that listing for names that should and should not be there. A second test lists a
 * folder that does not exist and expects an empty result.
 */
#include "Core/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FolderListing, HoldsTheNamesThatStatFinds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto make = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    make(QStringLiteral("A1B2.jpg"));
    make(QStringLiteral("café.mp4"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("inner")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("A1B2.jpg")), folder.filePath(QStringLiteral("linked.jpg"))));
    // gone.jpg is never created, so this link exists as a directory entry but leads nowhere.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone.jpg")), folder.filePath(QStringLiteral("dangling.jpg"))));

    const FolderListing listing(folder.path());
    const struct {
        const char* name;
        bool present;
    } cases[] = {
        {"A1B2.jpg", true},
        {"café.mp4", true},
        {"inner", true},
        {"linked.jpg", true},
        {"dangling.jpg", false},   // its target is missing, so stat() fails
        {"gone.jpg", false},
        {"a1b2.jpg", false},       // names are compared exactly
        {".", false},
        {"..", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listing.contains(QFile::encodeName(QString::fromUtf8(c.name))), c.present) << c.name;
}

TEST(FolderListing, AMissingFolderHoldsNothing) {
    QTemporaryDir folder;
    // Building the listing must not fail on the missing path; it just finds nothing.
    const FolderListing listing(folder.filePath(QStringLiteral("absent")));
    EXPECT_FALSE(listing.contains("A1B2.jpg"));
}
