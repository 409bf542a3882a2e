// Telling external cameras from built-in ones by their USB device in sysfs.

#include "Platform/CameraRemovability.h"

#include "Platform/CameraDeviceMonitor.h"
#include "SysfsCameraTree.h"

#include <gtest/gtest.h>

TEST(CameraRemovability, TheUsbParentsRemovableAttributeDecides) {
    SysfsCameraTree tree;
    tree.addUsbNode(QStringLiteral("video0"), QStringLiteral("removable"));
    tree.addUsbNode(QStringLiteral("video2"), QStringLiteral("fixed"));
    tree.addUsbNode(QStringLiteral("video4"), QStringLiteral("unknown"));
    tree.addUsbNode(QStringLiteral("video6"), QString());                 // no attribute
    tree.addUsbNode(QStringLiteral("video8"), QStringLiteral("<dir>"));   // unreadable
    tree.addPlatformNode(QStringLiteral("video10"));                      // no USB parent
    struct Case {
        const char* node;
        bool external;
    } cases[] = {{"video0", true},  {"video2", false}, {"video4", true},  {"video6", false},
                 {"video8", false}, {"video10", false}, {"video12", false}};
    for (const Case& c : cases) {
        const CameraDevice camera = SysfsCameraTree::camera(QString::fromLatin1(c.node), QStringLiteral("red"));
        EXPECT_EQ(CameraRemovability::isExternal(camera, tree.root()), c.external) << c.node;
    }
    // The demo camera is built in, whatever its node would say; so is a
    // device with no node at all.
    CameraDevice demo = SysfsCameraTree::camera(QStringLiteral("video0"), QStringLiteral("red"));
    demo.isDemo = true;
    EXPECT_FALSE(CameraRemovability::isExternal(demo, tree.root()));
    EXPECT_FALSE(CameraRemovability::isExternal(CameraDeviceMonitor::demoVideoDevice(), tree.root()));
    CameraDevice nodeless = SysfsCameraTree::camera(QStringLiteral("video0"), QStringLiteral("red"));
    nodeless.devicePath.clear();
    EXPECT_FALSE(CameraRemovability::isExternal(nodeless, tree.root()));
}
