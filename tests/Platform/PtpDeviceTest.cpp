// The camera device over PTP/IP: the browser finds the simulator, the
// session opens, the catalog is read, a standard camera's ObjectAdded event
// becomes an added item, a file comes down under a name of our own, and the
// link going away fails a pending download and removes the device. Plus
// the ObjectInfo reader on bad input.

#include "Model/PTPOperationCode.h"
#include "Platform/PtpDevice.h"
#include "Platform/PtpDeviceBrowser.h"
#include "Platform/PtpIpTransport.h"
#include "Platform/PtpTransport.h"
#include "PtpCameraSimProcess.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ptpdevicetest {

// Builds an ObjectInfo block by hand: 52 fixed bytes, then the name as a one-byte count, two bytes
// per character and a closing zero. Only the storage ID, format, size and parent are filled in;
// the other fixed bytes stay zero. The count must fit in a byte, so a name can have at most 254
// characters.
QByteArray objectInfoBytes(quint16 format, quint32 size, quint32 parent, const QString& name) {
    QByteArray b(52, '\0');
    // Writes the low byte first: 0x10001 becomes 01 00 01 00.
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 0x10001);
    b[4] = char(format & 0xFF);
    b[5] = char(format >> 8);
    put32(8, size);
    put32(38, parent);
    // The count includes the closing zero, so the 12 characters of IMG_0002.JPG give 13.
    b.append(char(name.size() + 1));
    for (QChar ch : name) {
        b.append(char(ch.unicode() & 0xFF));
        b.append(char(ch.unicode() >> 8));
    }
    b.append(2, '\0');
    return b;
}

}  // namespace ptpdevicetest

using namespace ptpdevicetest;

TEST(PtpObjectInfo, FixedFieldsAndTheNameAreReadAndBadInputIsRefused) {
    const QByteArray good = objectInfoBytes(0x3801, 123456, 7, QStringLiteral("IMG_0002.JPG"));
    const std::optional<PtpCameraItem> item = parsePtpObjectInfo(good, 42);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->handle, 42u);
    EXPECT_EQ(item->storageID, 0x10001u);
    EXPECT_EQ(item->format, 0x3801);
    EXPECT_EQ(item->size, 123456u);
    EXPECT_EQ(item->parent, 7u);
    EXPECT_EQ(item->name, QStringLiteral("IMG_0002.JPG"));
    EXPECT_FALSE(item->isFolder());

    EXPECT_FALSE(parsePtpObjectInfo(good.left(11), 1));
    // One byte short of the fixed part, the longest input that still has to be refused.
    EXPECT_FALSE(parsePtpObjectInfo(good.left(51), 1));
    // A name whose count runs past the end is cut where the data end.
    const std::optional<PtpCameraItem> cut = parsePtpObjectInfo(good.left(52 + 1 + 6), 1);
    // The count still says 13, but only 6 bytes follow it, which is three characters.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->name, QStringLiteral("IMG"));
    // A size of 0xFFFFFFF0 is only a number.
    EXPECT_EQ(parsePtpObjectInfo(objectInfoBytes(0x3801, 0xFFFFFFF0, 0, QString()), 1)->size, 0xFFFFFFF0u);
}

TEST(PtpObjectInfo, SavedFileNamesAreOursWithAKnownExtensionOnly) {
    struct Case {
        QString camera;
        QString extension;
    };
    for (const Case& c : {Case{QStringLiteral("IMG_0001.JPG"), QStringLiteral(".jpg")},
                          Case{QStringLiteral("MVI_0001.MP4"), QStringLiteral(".mp4")},
                          Case{QStringLiteral("../../etc/passwd"), QString()},
                          Case{QStringLiteral("x.sh"), QString()}, Case{QString(), QString()}}) {
        // Only the extension is carried over from the camera's name, in lower case and if it is a
        // known one; the rest is made up here, so a path sent by a camera can't choose where the
        // file lands.
        const QString name = PtpDevice::savedFileName(c.camera);
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        // This is the check that catches an unknown extension, as every name ends with an empty
        // string: keeping ".sh" would make 39 characters instead of 36.
        EXPECT_EQ(name.size(), 36 + c.extension.size()) << name.toStdString();
        EXPECT_TRUE(name.endsWith(c.extension)) << name.toStdString();
    }
}

// Takes one device through its whole life, each step relying on the one before: found, session
// opened, catalog read, item added, file downloaded, link lost. The spies are attached before the
// call that triggers their signals, so that no early signal is missed.
TEST(PtpDeviceSim, AStandardCameraOpensListsAddsDownloadsAndGoes) {
    PtpCameraSimProcess::Options options;
    options.profile = QStringLiteral("standard");
    PtpCameraSimProcess sim(options);
    ASSERT_TRUE(sim.isRunning());

    PtpDeviceBrowser browser;
    // Keeps a real camera plugged into the test machine from adding a second device and upsetting
    // the counts.
    browser.setLooksAtUsb(false);
    QSignalSpy added(&browser, &PtpDeviceBrowser::didAddDevice);
    QSignalSpy removed(&browser, &PtpDeviceBrowser::didRemoveDevice);
    browser.start();
    browser.addNetworkCamera(QStringLiteral("127.0.0.1"),
                             quint16(sim.hostAndPort().section(QLatin1Char(':'), -1).toUInt()));
    ASSERT_TRUE(waitUntil([&] { return added.count() == 1; }));
    // value(0) gives a null pointer on an empty list, which the next line turns into a test
    // failure.
    PtpDevice* device = browser.devices().value(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), QStringLiteral("PTP Camera"));

    QSignalSpy opened(device, &PtpDevice::didOpenSession);
    QSignalSpy ready(device, &PtpDevice::didBecomeReadyWithCompleteContentCatalog);
    QSignalSpy items(device, &PtpDevice::didAddItems);
    device->requestOpenSession();
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    ASSERT_EQ(opened.count(), 1);
    // The signal carries an optional error text; none means that the session opened.
    EXPECT_FALSE(opened.first().first().value<std::optional<QString>>().has_value());
    EXPECT_TRUE(device->hasOpenSession());
    ASSERT_EQ(device->mediaFiles().size(), 1);
    // The top level holds just the folder, while mediaFiles() above also finds the picture.
    EXPECT_EQ(device->contents().size(), 1);
    EXPECT_TRUE(device->contents().first().isFolder());

    // A capture is announced with ObjectAdded and looked up.
    bool captured = false;
    // Sent on the transport directly and not through the device, so the device can learn of the
    // new picture only from the camera's event.
    device->transport()->requestSendPTPCommand(ptpCommandBuffer(0x100E, 0x7000, {0, 0}), {},
                                               std::chrono::milliseconds(5000),
                                               [&captured](PtpTransport::Reply) { captured = true; });
    // The reply and the event are separate messages, so both are awaited without relying on their
    // order.
    ASSERT_TRUE(waitUntil([&] { return captured && items.count() == 1; }));
    const QList<PtpCameraItem> newItems = items.first().first().value<QList<PtpCameraItem>>();
    ASSERT_EQ(newItems.size(), 1);
    EXPECT_EQ(newItems.first().name, QStringLiteral("IMG_0002.JPG"));
    EXPECT_EQ(device->mediaFiles().last().name, QStringLiteral("IMG_0002.JPG"));

    std::optional<QString> saved, error;
    bool done = false;
    // The completion writes to locals by reference, so the test has to wait for it before it
    // leaves.
    device->requestDownloadFile(newItems.first(), [&](std::optional<QString> path, std::optional<QString> why) {
        saved = path;
        error = why;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(saved) << error.value_or(QString()).toStdString();
    EXPECT_TRUE(saved->startsWith(device->downloadFolder()));
    EXPECT_TRUE(saved->endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(QFileInfo(*saved).size(), qint64(newItems.first().size));
    // Neither the group nor other users may read the folder: both bits must be clear.
    EXPECT_EQ(QFileInfo(device->downloadFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // The camera goes while a download waits: it fails, and the device goes.
    done = false;
    // Clears the first download's path, which would otherwise make the check for a failed download
    // meaningless.
    saved.reset();
    device->requestDownloadFile(newItems.first(), [&](std::optional<QString> path, std::optional<QString> why) {
        saved = path;
        error = why;
        done = true;
    });
    // Follows the request with no wait in between, so that the download is still pending when the
    // camera dies.
    sim.kill();
    // The device is not used after this point, because the browser has dropped it from its list.
    ASSERT_TRUE(waitUntil([&] { return done && removed.count() == 1; }));
    EXPECT_FALSE(saved.has_value());
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(browser.devices().isEmpty());
}
