// The PTP camera simulator as libgphoto2 sees it: both profiles list their
// card, send files, take pictures and (the EOS one) show viewfinder frames;
// the fault script's names and short answers reach the host.

#include "PtpCameraSimProcess.h"

#include <QImage>
#include <gtest/gtest.h>

#include <gphoto2/gphoto2.h>

#include <memory>

namespace {

// One libgphoto2 camera opened on the simulator's PTP/IP port.
class GPhotoSimCamera {
public:
    explicit GPhotoSimCamera(const QString& portPath) : m_context(gp_context_new()) {
        gp_camera_new(&m_camera);
        CameraAbilitiesList* abilities = nullptr;
        gp_abilities_list_new(&abilities);
        gp_abilities_list_load(abilities, m_context);
        const int model = gp_abilities_list_lookup_model(abilities, "PTP/IP Camera");
        CameraAbilities found;
        if (model >= 0 && gp_abilities_list_get_abilities(abilities, model, &found) == GP_OK)
            gp_camera_set_abilities(m_camera, found);
        gp_abilities_list_free(abilities);
        GPPortInfoList* ports = nullptr;
        gp_port_info_list_new(&ports);
        gp_port_info_list_load(ports);
        const int port = gp_port_info_list_lookup_path(ports, portPath.toUtf8().constData());
        GPPortInfo info;
        if (port >= 0 && gp_port_info_list_get_info(ports, port, &info) == GP_OK) gp_camera_set_port_info(m_camera, info);
        gp_port_info_list_free(ports);
        m_init = gp_camera_init(m_camera, m_context);
    }
    ~GPhotoSimCamera() {
        if (m_init == GP_OK) gp_camera_exit(m_camera, m_context);
        gp_camera_unref(m_camera);
        gp_context_unref(m_context);
    }
    GPhotoSimCamera(const GPhotoSimCamera&) = delete;
    GPhotoSimCamera& operator=(const GPhotoSimCamera&) = delete;

    int initResult() const { return m_init; }
    Camera* camera() const { return m_camera; }
    GPContext* context() const { return m_context; }

    QString summary() const {
        CameraText text;
        if (gp_camera_get_summary(m_camera, &text, m_context) != GP_OK) return {};
        return QString::fromUtf8(text.text);
    }

    // The bytes of a file on the card; the libgphoto2 result on failure.
    int fileBytes(const char* folder, const char* name, QByteArray& bytes) const {
        CameraFile* file = nullptr;
        gp_file_new(&file);
        const int result = gp_camera_file_get(m_camera, folder, name, GP_FILE_TYPE_NORMAL, file, m_context);
        if (result == GP_OK) bytes = dataOf(file);
        gp_file_unref(file);
        return result;
    }

    int preview(QByteArray& bytes) const {
        CameraFile* file = nullptr;
        gp_file_new(&file);
        const int result = gp_camera_capture_preview(m_camera, file, m_context);
        if (result == GP_OK) bytes = dataOf(file);
        gp_file_unref(file);
        return result;
    }

    QString configText(const char* name) const {
        CameraWidget* widget = nullptr;
        if (gp_camera_get_single_config(m_camera, name, &widget, m_context) != GP_OK) return {};
        const char* value = nullptr;
        QString text;
        if (gp_widget_get_value(widget, &value) == GP_OK && value) text = QString::fromUtf8(value);
        gp_widget_free(widget);
        return text;
    }

private:
    static QByteArray dataOf(CameraFile* file) {
        const char* data = nullptr;
        unsigned long size = 0;
        if (gp_file_get_data_and_size(file, &data, &size) != GP_OK) return {};
        return QByteArray(data, qsizetype(size));
    }

    GPContext* m_context = nullptr;
    Camera* m_camera = nullptr;
    int m_init = GP_ERROR;
};

}  // namespace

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
