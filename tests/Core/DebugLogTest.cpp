/*
 * Checks the debug log through the file it leaves on disk: its place, its permissions, the form of
 * its lines, the size at which it is emptied, and lines from several threads at once. The tests
 * that read the contents start from a known size set by resizeLog and read back through
 * logContents. Both helpers flush first, because the file is opened separately from the logger.
 */
#include "Core/DebugLog.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

QByteArray logContents() {
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The logged line makes sure that a file exists to be resized. ReadWrite opens it without
// truncating; growing it pads with zero bytes. A failed ASSERT_TRUE returns from this helper only,
// so the calling test still runs on.
void resizeLog(qint64 size) {
    DebugLog::log(QStringLiteral("opens the file"));
    DebugLog::flush();
    QFile file(DebugLog::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(size));
}

}  // namespace

TEST(DebugLog, LivesInThePrivateStateFolderOwnerOnly) {
    DebugLog::log(QStringLiteral("first"));
    DebugLog::flush();
    const QFileInfo info(DebugLog::filePath());
    EXPECT_TRUE(info.filePath().startsWith(TestEnvironment::home() + QStringLiteral("/.local/state/Vorquillane/")));
    EXPECT_EQ(info.fileName(), QStringLiteral("vorquillane_debug.log"));
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(DebugLog, WritesTimeColonMessageAndLineFeedInCallOrder) {
    resizeLog(0);
    DebugLog::log(QStringLiteral("DEBUG: one"));
    DebugLog::log(QStringLiteral("two\n"));
    DebugLog::log(QStringLiteral("drei ü"));
    const QString text = QString::fromUtf8(logContents());
    // The log adds its own line feed even when the message ends with one, hence the two after
    // "two".
    static const QRegularExpression line(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\+0000: DEBUG: one\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\+0000: two\n\n"
        "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\+0000: drei ü\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST(DebugLog, EmptiesAFileGrownPastTwoMebibytes) {
    resizeLog(DebugLog::maximumSize);
    DebugLog::log(QStringLiteral("kept"));
    EXPECT_GT(logContents().size(), DebugLog::maximumSize);   // exactly 2 MiB is not cut

    resizeLog(DebugLog::maximumSize + 1);
    DebugLog::log(QStringLiteral("alone"));
    const QByteArray contents = logContents();
    // One line is 25 characters of time plus the 8 of ": alone\n", 33 bytes in all, so a size
    // below 100 shows that the old contents are gone.
    EXPECT_LT(contents.size(), 100);
    EXPECT_TRUE(contents.endsWith(": alone\n"));
}

TEST(DebugLog, ManyThreadsLoseNoLine) {
    resizeLog(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) DebugLog::log(QStringLiteral("t%1 line %2").arg(t).arg(i));
        });
    for (auto& thread : threads) thread.join();
    // 4 threads times 100 lines; the order between threads is left open.
    EXPECT_EQ(logContents().count('\n'), 400);
}
