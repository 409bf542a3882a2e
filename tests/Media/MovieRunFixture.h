#pragma once

// Shared by the tests of the movie encoders: a private temporary folder (the
// encoders' TMPDIR) whose files the test can list, a separate folder for the
// source clips, the DEBUG lines logged since the test began, and a recorder
// of completions that also checks their thread and count.

#include "Core/DebugLog.h"

#include "TestMovies.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

class MovieRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temporary.isValid() && m_sources.isValid());
        m_previousTemporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temporary.path().toUtf8());
        ASSERT_EQ(QDir::tempPath(), QDir(m_temporary.path()).absolutePath());
        DebugLog::flush();
        m_logStart = QFile(DebugLog::filePath()).size();
    }

    void TearDown() override {
        if (m_previousTemporary.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", m_previousTemporary);
    }

    // Where the encoders write.
    QString temporaryFolder() const { return m_temporary.path(); }
    QStringList temporaryFiles() const { return QDir(m_temporary.path()).entryList(QDir::Files | QDir::Hidden); }

    // A source file path outside the temporary folder.
    QString source(const QString& name) const { return m_sources.filePath(name); }
    QString clip(const QString& name, const TestMovies::Clip& clip) const {
        const QString path = source(name);
        EXPECT_TRUE(TestMovies::make(path, clip));
        return path;
    }
    QString textFile(const QString& name, const QByteArray& contents) const {
        QFile file(source(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    // The messages logged since SetUp, without their time stamps.
    QStringList loggedLines() const {
        DebugLog::flush();
        QFile file(DebugLog::filePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        if (file.size() >= m_logStart) file.seek(m_logStart);
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}: "));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.append(QString(line).remove(stamp));
        return lines;
    }

    // Whether `expected` appear among the logged lines in this order (other
    // lines may come between them).
    ::testing::AssertionResult loggedInOrder(const QStringList& expected) const {
        const QStringList lines = loggedLines();
        qsizetype at = 0;
        for (const QString& line : expected) {
            const qsizetype found = lines.indexOf(line, at);
            if (found < 0)
                return ::testing::AssertionFailure() << "missing \"" << line.toStdString() << "\" in:\n"
                                                     << lines.join(QLatin1Char('\n')).toStdString();
            at = found + 1;
        }
        return ::testing::AssertionSuccess();
    }

    // Records completions: their count, whether every one came on the GUI
    // thread, and the last result.
    struct Completions {
        int count = 0;
        bool allOnGuiThread = true;
        std::optional<QUrl> url;
    };

    std::function<void(std::optional<QUrl>)> recorder(std::shared_ptr<Completions> completions) const {
        return [completions](std::optional<QUrl> url) {
            ++completions->count;
            completions->allOnGuiThread =
                completions->allOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            completions->url = std::move(url);
        };
    }

    // Waits for the first completion, then a little longer for a second one
    // that must not come.
    static void awaitCompletion(const std::shared_ptr<Completions>& completions, int limitMs = 180000) {
        ASSERT_TRUE(waitUntil([&] { return completions->count > 0; }, limitMs)) << "no completion";
        runEventLoopFor(150);
        EXPECT_EQ(completions->count, 1);
        EXPECT_TRUE(completions->allOnGuiThread);
    }

private:
    QTemporaryDir m_temporary;
    QTemporaryDir m_sources;
    QByteArray m_previousTemporary;
    qint64 m_logStart = 0;
};
