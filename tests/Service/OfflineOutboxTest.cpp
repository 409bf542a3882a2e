/*
 * Tests the outbox without any network: how changes are merged and stored, how pending edits are
 * laid over a service answer, and how damaged files are treated. Two files under the cache root
 * hold the state, one for changes by event id and one for the list of reports. Tests write these
 * files directly or through queue(), and use reloadFromDisk() to make the outbox forget what it
 * holds in memory. Reading is what triggers the setting aside of a bad file, so the pending queues
 * are read before the copies are counted.
 */
#include "OfflineStoreFixture.h"

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Service/OfflineOutbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Gives an empty object for bytes that are not JSON or whose top level is not an object, so a
// broken answer fails the comparison instead of crashing.
QJsonObject parse(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

// A file that cannot be opened and an empty one both come back as empty bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder first, since a test may have removed the whole cache root. The assertion
// needs a void function and returns from this helper alone; the bytes reach the disk when the
// QFile closes at the end.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Returns bare file names from the cache root, not paths, so a caller has to put the root in front
// to open one.
QStringList setAsideCopies() {
    return QDir(OfflineCache::root()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}

}  // namespace

using OfflineOutboxTest = OfflineStoreTest;

TEST_F(OfflineOutboxTest, QueuedFieldsMergeAndSurviveARestart) {
    // No file exists until something is queued.
    EXPECT_FALSE(QFile::exists(OfflineOutbox::changesFilePath()));
    OfflineOutbox::queue("e1", {{"a", 1}, {"b", "old"}});
    // Merges field by field: "a" stays 1, "b" goes from "old" to "new", "c" is added. Replacing
    // the event's whole object would lose "a".
    OfflineOutbox::queue("e1", {{"b", "new"}, {"c", QJsonArray{1, 2}}});
    OfflineOutbox::queue("e2", {{"name", "Other"}});

    // The file is compact JSON of event id -> fields.
    const QByteArray file = readFile(OfflineOutbox::changesFilePath());
    // Works as a test for compact output because none of the queued names or values contains a
    // space or line break.
    EXPECT_FALSE(file.contains(' '));
    EXPECT_FALSE(file.contains('\n'));

    // Plays the part of a restart: what pendingChanges() returns next has to come from the file.
    OfflineOutbox::reloadFromDisk();
    const auto changes = OfflineOutbox::pendingChanges();
    EXPECT_EQ(changes.value("e1"), (QJsonObject{{"a", 1}, {"b", "new"}, {"c", QJsonArray{1, 2}}}));
    EXPECT_EQ(changes.value("e2"), (QJsonObject{{"name", "Other"}}));
}

// An id is found only when exactly one segment follows "device/events"; a trailing slash is
// tolerated. The segment is decoded after the path is split, so an encoded "a/b" comes back whole.
TEST_F(OfflineOutboxTest, EventIDOnlyInTheSingleEventPath) {
    EXPECT_EQ(OfflineOutbox::eventID("device/events/e1"), QStringLiteral("e1"));
    EXPECT_EQ(OfflineOutbox::eventID("device/events/e1/"), QStringLiteral("e1"));
    EXPECT_EQ(OfflineOutbox::eventID("device/events/" + PathSegment::encode("a/b")), QStringLiteral("a/b"));
    EXPECT_FALSE(OfflineOutbox::eventID("device/events"));
    EXPECT_FALSE(OfflineOutbox::eventID("device/events/e1/analytics"));
    EXPECT_FALSE(OfflineOutbox::eventID("station/event"));
}

TEST_F(OfflineOutboxTest, OverlayReplacesOnlyMembersTheDocumentHas) {
    OfflineOutbox::queue("e1", {{"name", "Offline name"}, {"notInDocument", true}, {"countdownSeconds", 5}});
    const QByteArray answer = R"({"event":{"id":"e1","name":"Server","countdownSeconds":3},"unchanged":false})";
    const QJsonObject result = parse(OfflineOutbox::overlay(answer, "e1"));
    // The name and the countdown (3 to 5) take the pending values, the id has no pending value and
    // stays, and "notInDocument" is not added.
    EXPECT_EQ(result.value("event").toObject(),
              (QJsonObject{{"id", "e1"}, {"name", "Offline name"}, {"countdownSeconds", 5}}));
    EXPECT_EQ(result.value("unchanged"), false);

    // Left as they are: no pending changes, no "event", an "event" that is
    // not an object, a bare document, something that is not JSON.
    const QByteArray untouched[] = {
        R"({"unchanged":true})", R"({"event":null})", R"({"event":[1]})", R"({"id":"e1","name":"Bare"})",
        "not json",
    };
    // Compared as raw bytes while e1 still has pending changes, so an answer that cannot be
    // overlaid must be returned as it came, not parsed and written out again.
    for (const QByteArray& bytes : untouched) EXPECT_EQ(OfflineOutbox::overlay(bytes, "e1"), bytes) << bytes.data();
    EXPECT_EQ(OfflineOutbox::overlay(answer, "e2"), answer);
}

TEST_F(OfflineOutboxTest, OverlayMapsBodyKeysTheDocumentSpellsDifferently) {
    const QJsonObject templateA{{"id", "tA"}, {"name", "A"}};
    const QJsonObject templateB{{"id", "tB"}, {"name", "B"}};
    const QJsonObject screen{{"id", "s1"}, {"name", "Screen"}};
    const QJsonObject document{{"id", "e1"},
                               {"templates", QJsonArray{templateA, templateB}},
                               {"filters", QJsonArray{}},
                               {"attractScreen", screen}};
    const QByteArray answer = QJsonDocument(QJsonObject{{"event", document}}).toJson();

    // A new order of known templates shows; the attract screen id cannot be
    // turned into a record and leaves the document's own.
    OfflineOutbox::queue("e1", {{"templateIds", QJsonArray{"tB", "tA"}},
                               {"attractScreenId", "s2"},
                               {"filterIds", QJsonArray{"unknown"}}});
    const QJsonObject event = parse(OfflineOutbox::overlay(answer, "e1")).value("event").toObject();
    // The ids tB, tA are looked up among the records the document already holds, which gives B, A.
    // The id "unknown" matches no record, so filters stays empty.
    EXPECT_EQ(event.value("templates").toArray(), (QJsonArray{templateB, templateA}));
    EXPECT_EQ(event.value("attractScreen").toObject(), screen);
    EXPECT_EQ(event.value("filters").toArray(), QJsonArray{});
    // The body keys must not show up beside the members they map to.
    EXPECT_FALSE(event.contains("templateIds"));
    EXPECT_FALSE(event.contains("attractScreenId"));

    // A trailing "Id" is dropped and "Ids" becomes "s"; a key such as startTitle, with neither
    // ending, maps to itself.
    EXPECT_EQ(OfflineOutbox::documentKey("attractScreenId").member, QStringLiteral("attractScreen"));
    EXPECT_EQ(OfflineOutbox::documentKey("stickerSetId").member, QStringLiteral("stickerSet"));
    EXPECT_EQ(OfflineOutbox::documentKey("aiPromptIds").member, QStringLiteral("aiPrompts"));
    EXPECT_EQ(OfflineOutbox::documentKey("startTitle").member, QStringLiteral("startTitle"));
}

TEST_F(OfflineOutboxTest, PendingActivityCountsOneEventsPrintsAndShares) {
    // Builds a stored report whose body is compact JSON in base64.
    const auto entry = [](const QString& path, const QJsonObject& body) {
        return QJsonObject{{"path", path},
                           {"body", QString::fromLatin1(QJsonDocument(body).toJson(QJsonDocument::Compact).toBase64())}};
    };
    const QJsonArray posts{
        entry("device/events/e1/register-print", {{"count", 2}}),
        entry("device/events/e1/register-print", {}),
        entry("device/events/e1/activity", {{"kind", "digital_share"}, {"method", "email"}}),
        entry("device/events/e1/activity", {{"kind", "view"}, {"method", "email"}}),
        entry("device/events/e10/register-print", {{"count", 7}}),
        entry("device/events/e2/register-print", {{"count", 4}}),
        QJsonObject{{"path", "device/events/e1/register-print"}, {"body", "%%%"}},
    };
    // Written to the file directly, so the counts must come from what is on disk.
    writeFile(OfflineOutbox::activityFilePath(), QJsonDocument(posts).toJson());
    const OfflineOutbox::PendingActivity activity = OfflineOutbox::pendingActivity("e1");
    // The first entry adds 2 and the one without a count adds 1. The body "%%%" is not base64 and
    // adds nothing, and e10 is left out although its path starts with the same characters as e1's.
    EXPECT_EQ(activity.prints, 3);
    // Only the "digital_share" entry counts; the "view" entry names the same method but is no
    // share.
    EXPECT_EQ(activity.shares, (QHash<QString, int>{{"email", 1}}));
}

TEST_F(OfflineOutboxTest, UnreadableFilesAreSetAsideNotLost) {
    // Truncated JSON: nothing can be read, but the bytes are kept aside.
    const QByteArray truncated = R"({"e1":{"name":"Kept)";
    writeFile(OfflineOutbox::changesFilePath(), truncated);
    // This read finds the damage and makes the copy that the next line counts.
    EXPECT_TRUE(OfflineOutbox::pendingChanges().isEmpty());
    ASSERT_EQ(setAsideCopies().size(), 1);
    EXPECT_EQ(readFile(OfflineCache::root() + "/" + setAsideCopies().first()), truncated);

    // A file with one bad entry keeps the good ones.
    QDir(OfflineCache::root()).removeRecursively();
    // Makes the outbox forget the empty result of the earlier read, so that the files written next
    // are read afresh.
    OfflineOutbox::reloadFromDisk();
    writeFile(OfflineOutbox::changesFilePath(), R"({"e1":{"name":"Good"},"e2":"bad"})");
    writeFile(OfflineOutbox::activityFilePath(),
              R"([{"path":"device/events/e1/register-print","body":"e30="},7,{"path":1}])");
    EXPECT_EQ(OfflineOutbox::pendingChanges().keys(), QStringList{"e1"});
    ASSERT_EQ(OfflineOutbox::pendingPosts().size(), 1);
    EXPECT_EQ(OfflineOutbox::pendingPosts().first().value("path"), "device/events/e1/register-print");
    // One copy for each file: both held a bad entry next to a good one.
    EXPECT_EQ(setAsideCopies().size(), 2);

    // The next store writes the good entries back; the copies stay.
    OfflineOutbox::queue("e3", {{"name", "New"}});
    OfflineOutbox::reloadFromDisk();
    // These are e1, saved from the damaged file, and e3. The rewritten file is fully readable, so
    // no third copy is made.
    EXPECT_EQ(OfflineOutbox::pendingChanges().size(), 2);
    EXPECT_EQ(setAsideCopies().size(), 2);
}

TEST_F(OfflineOutboxTest, EmptyQueuesLeaveNoFiles) {
    OfflineOutbox::queue("e1", {{"name", "x"}});
    // Clearing removes the files themselves instead of leaving empty JSON behind.
    OfflineOutbox::clearAll();
    EXPECT_FALSE(QFile::exists(OfflineOutbox::changesFilePath()));
    EXPECT_FALSE(QFile::exists(OfflineOutbox::activityFilePath()));
}
