// The PTP camera simulator as libgphoto2 sees it: both profiles list their
// card, send files, take pictures and (the EOS one) show viewfinder frames;
// the fault script's names and short answers reach the host.

#include "GPhotoSimCamera.h"
#include "PtpCameraSimProcess.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(PtpCameraSimTest, BothProfilesListSendAndTakePictures) {
    struct Case {
        const char* profile;
        const char* model;
        bool viewfinder;
    };
    const Case cases[] = {
        {"eos", "Canon EOS 90D", true},
        {"standard", "PTP Camera", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.profile);
        PtpCameraSimProcess::Options options;
        options.profile = QString::fromLatin1(test.profile);
        PtpCameraSimProcess sim(options);
        ASSERT_TRUE(sim.isRunning());
        EXPECT_TRUE(sim.address().startsWith(QStringLiteral("ptpip:127.0.0.1:")));
        GPhotoSimCamera gphoto(sim.gphotoPortPath());
        ASSERT_EQ(gphoto.initResult(), GP_OK);
        EXPECT_TRUE(gphoto.summary().contains(QStringLiteral("Model: ") + QString::fromLatin1(test.model)))
            << gphoto.summary().toStdString();

        // A picture taken lands on the card, is listed and comes down whole.
        CameraFilePath taken;
        ASSERT_EQ(gp_camera_capture(gphoto.camera(), GP_CAPTURE_IMAGE, &taken, gphoto.context()), GP_OK);
        CameraList* files = nullptr;
        gp_list_new(&files);
        ASSERT_EQ(gp_camera_folder_list_files(gphoto.camera(), taken.folder, files, gphoto.context()), GP_OK);
        bool listed = false;
        for (int i = 0; i < gp_list_count(files); ++i) {
            const char* name = nullptr;
            gp_list_get_name(files, i, &name);
            listed = listed || QByteArray(name) == taken.name;
        }
        gp_list_free(files);
        EXPECT_TRUE(listed) << taken.folder << "/" << taken.name;
        QByteArray still;
        ASSERT_EQ(gphoto.fileBytes(taken.folder, taken.name, still), GP_OK);
        EXPECT_EQ(QImage::fromData(still, "JPEG").size(), QSize(1200, 800));

        // Viewfinder frames: 960×640 JPEGs that change from one to the next.
        QByteArray first, second;
        if (test.viewfinder) {
            ASSERT_EQ(gphoto.preview(first), GP_OK);
            ASSERT_EQ(gphoto.preview(second), GP_OK);
            EXPECT_EQ(QImage::fromData(first, "JPEG").size(), QSize(960, 640));
            EXPECT_NE(first, second);
            EXPECT_EQ(gphoto.configText("aperture"), QStringLiteral("5.6"));
        } else {
            EXPECT_NE(gphoto.preview(first), GP_OK);
        }
    }
}

TEST(PtpCameraSimTest, TheFaultScriptNamesCapturesAndCutsADownloadShort) {
    PtpCameraSimProcess::Options options;
    options.profile = QStringLiteral("standard");
    options.script = R"({"captureNames": ["SIM_0042.JPG"], "stillSize": [640, 480],
                         "faults": [{"op": "0x1009", "call": 2, "short": 4096}]})";
    PtpCameraSimProcess sim(options);
    ASSERT_TRUE(sim.isRunning());
    GPhotoSimCamera gphoto(sim.gphotoPortPath());
    ASSERT_EQ(gphoto.initResult(), GP_OK);
    CameraFilePath taken;
    ASSERT_EQ(gp_camera_capture(gphoto.camera(), GP_CAPTURE_IMAGE, &taken, gphoto.context()), GP_OK);
    EXPECT_STREQ(taken.name, "SIM_0042.JPG");
    QByteArray bytes;
    ASSERT_EQ(gphoto.fileBytes(taken.folder, taken.name, bytes), GP_OK);
    EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(640, 480));
    // The second download stops after 4 KiB and the camera goes away.
    QByteArray cut;
    EXPECT_NE(gphoto.fileBytes(taken.folder, taken.name, cut), GP_OK);
}
