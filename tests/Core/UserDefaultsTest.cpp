/*
 * Exercises a key-value settings store kept in an ini file: where the shared object's file lies,
 * what a second object on the same path reads back, how command-line arguments take precedence
 * over stored values, and which changes are signalled. All but the first test work in a
 * QTemporaryDir, so they leave the shared file alone. Persistence is checked by writing through
 * one object and reading through another, after the writer is destroyed or after sync().
 */
#include "Core/UserDefaults.h"

#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserDefaults, StandardFileLivesInTheConfigHome) {
    EXPECT_EQ(UserDefaults::standard().filePath(),
              TestEnvironment::home() + QStringLiteral("/.config/Vorquillane/Vorquillane.ini"));
}

TEST(UserDefaults, ValuesSurviveANewObject) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    {
        // The inner scope destroys the writer before the reader opens the path. Nothing calls
        // sync(), so its end alone must leave the values readable.
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("touchKeyboard"), false);
        defaults.setValue(QStringLiteral("com.vorquillane.events"), QStringLiteral("[1]"));
        // A slash and a backslash must survive as part of one flat name; the later check on "odd"
        // shows that the slash did not split the key.
        defaults.setValue(QStringLiteral("odd/key\\name"), 7);
        defaults.setData(QStringLiteral("blob"), QByteArrayLiteral("{\"a\":[1,2]}"));
    }
    UserDefaults again(path);
    // The fallback is the opposite of the stored value, so a lost key would show up as true.
    EXPECT_FALSE(again.boolean(QStringLiteral("touchKeyboard"), true));
    EXPECT_EQ(again.string(QStringLiteral("com.vorquillane.events")), QStringLiteral("[1]"));
    EXPECT_EQ(again.integer(QStringLiteral("odd/key\\name")), 7);
    EXPECT_FALSE(again.contains(QStringLiteral("odd")));
    EXPECT_EQ(again.data(QStringLiteral("blob")), QByteArrayLiteral("{\"a\":[1,2]}"));
    EXPECT_TRUE(again.boolean(QStringLiteral("absent"), true));
    EXPECT_EQ(again.string(QStringLiteral("absent")), std::nullopt);
}

TEST(UserDefaults, ArgumentsOverrideForTheRunOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    UserDefaults defaults(path);
    defaults.setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://stored.example"));
    // Only a single-dash name followed by a value counts: "--not-a-default" is not taken up under
    // its shorter name, and "-dangling" has nothing after it.
    defaults.setArguments({QStringLiteral("vorquillane"), QStringLiteral("-serviceOrigin"),
                           QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("-hidePointerInEvent"),
                           QStringLiteral("YES"), QStringLiteral("--not-a-default"), QStringLiteral("x"),
                           QStringLiteral("-dangling")});
    EXPECT_EQ(defaults.string(QStringLiteral("serviceOrigin")), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_TRUE(defaults.boolean(QStringLiteral("hidePointerInEvent")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("-not-a-default")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("dangling")));

    // A write goes to the file and stays shadowed by the argument.
    defaults.setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://written.example"));
    EXPECT_EQ(defaults.string(QStringLiteral("serviceOrigin")), QStringLiteral("http://127.0.0.1:8080"));
    // The first object is still alive, so its write is pushed out before another one reads the
    // path. The arguments belong to that first object, so the new one sees the stored origin.
    defaults.sync();
    UserDefaults fresh(path);
    EXPECT_EQ(fresh.string(QStringLiteral("serviceOrigin")), QStringLiteral("https://written.example"));
}

TEST(UserDefaults, WritesAnnounceTheirKey) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.ini")));
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.setValue(QStringLiteral("touchKeyboard"), true);
    defaults.remove(QStringLiteral("touchKeyboard"));
    // Removing a key signals just as writing does. The assertion also keeps at(1) within range.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("touchKeyboard"));
}
