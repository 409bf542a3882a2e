// libgphoto2 closes descriptor 0 each time it ends a PTP/IP session. The
// vendor SDK stand-in keeps what the process holds there, and keeps files
// and sockets of the process off descriptor 0 in the first place.

#include "Platform/VendorSdkGPhoto.h"
#include "PtpCameraSimProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t descriptorTestInode(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 ? info.st_ino : 0;
}

// Opens a session on the simulated camera and ends it.
void openAndCloseSimulatedSession(VendorSdkGPhoto& sdk) {
    EdsCameraListRef list = nullptr;
    ASSERT_EQ(sdk.EdsGetCameraList(&list), EdsResult::ok);
    EdsBaseRef camera = nullptr;
    ASSERT_EQ(sdk.EdsGetChildAtIndex(list, 0, &camera), EdsResult::ok);
    EXPECT_EQ(sdk.EdsOpenSession(camera), EdsResult::ok);
    EXPECT_EQ(sdk.EdsCloseSession(camera), EdsResult::ok);
    sdk.EdsRelease(camera);
    sdk.EdsRelease(list);
}

}  // namespace

TEST(VendorSdkGPhotoDescriptors, EndingSessionsLeavesTheProcessesFilesOpen) {
    PtpCameraSimProcess sim(PtpCameraSimProcess::Options{});
    ASSERT_TRUE(sim.isRunning());
    QTemporaryDir folder;
    const int stdinCopy = fcntl(0, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(stdinCopy, 0);

    for (const bool zeroIsFree : {false, true}) {
        SCOPED_TRACE(zeroIsFree ? "descriptor 0 free at the start" : "a file of ours on descriptor 0");
        const QByteArray path = QFile::encodeName(folder.filePath(zeroIsFree ? QStringLiteral("free") : QStringLiteral("zero")));
        int onZero = -1;
        if (zeroIsFree) {
            ::close(0);
        } else {
            const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(file, 0);
            ASSERT_EQ(dup2(file, 0), 0);
            ::close(file);
            onZero = 0;
        }
        const ino_t zeroInode = onZero == 0 ? descriptorTestInode(0) : 0;

        VendorSdkGPhoto sdk({sim.hostAndPort()});
        ASSERT_EQ(sdk.EdsInitializeSDK(), EdsResult::ok);
        // A file opened now (the debug log, a download) never gets descriptor 0.
        const QByteArray laterPath = path + ".later";
        const int later = ::open(laterPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GT(later, 0);

        for (int round = 0; round < 2; ++round) {
            openAndCloseSimulatedSession(sdk);
            if (onZero == 0) EXPECT_EQ(descriptorTestInode(0), zeroInode) << "round " << round;
            EXPECT_NE(fcntl(later, F_GETFD), -1) << "round " << round;
            EXPECT_EQ(::write(later, "line\n", 5), 5) << "round " << round;
        }
        sdk.EdsTerminateSDK();
        ::close(later);
        QFile written(QFile::decodeName(laterPath));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("line\nline\n"));
    }
    dup2(stdinCopy, 0);
    ::close(stdinCopy);
}
