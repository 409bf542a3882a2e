// A whole video message session in its own process, from the countdown to
// the share screen, then the process's normal end: no object may be stopped
// or destroyed from a thread other than its own on the way out. Qt only
// reports that as a warning, so the test reads the process's messages.

#include "BoothServiceProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(SessionRunShutdownTest, VideoMessageSessionEndsWithNoThreadingWarning) {
    BoothServiceProcess service({.demo = true});
    ASSERT_TRUE(service.isRunning());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SESSION_RUN_PASSWORD"), service.demoPassword());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(VQ_SESSION_RUN_PATH),
              {QStringLiteral("--origin"), service.origin(), QStringLiteral("--event"), QStringLiteral("demo-video"),
               QStringLiteral("--start"), QStringLiteral("video"), QStringLiteral("--watch"), QStringLiteral("150")});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(200'000)) << "session-run did not end";
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString messages = QString::fromUtf8(run.readAllStandardError());

    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << messages.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("\"stage\":\"share\""))) << out.toStdString();
    for (const char* warning : {"another thread", "different thread", "Cannot create children",
                                "Cannot send events to objects owned by"}) {
        EXPECT_FALSE(messages.contains(QLatin1String(warning), Qt::CaseInsensitive))
            << "threading warning \"" << warning << "\" in:\n" << messages.toStdString();
    }
}

}  // namespace
