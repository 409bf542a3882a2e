/*
 * Opens a camera in the constructor and closes it in the destructor, so a test holds the session
 * for as long as it holds the object. Nothing is thrown when opening fails: the outcome is kept in
 * m_init, and a caller checks initResult() for GP_OK before relying on the other calls. The
 * reading methods each make a libgphoto2 object, copy its content into a Qt type and release it
 * before returning.
 */
#pragma once

#include "Platform/VendorSdkGPhoto.h"

#include <QByteArray>
#include <QString>

#include <gphoto2/gphoto2.h>

// One libgphoto2 camera opened on a PTP camera simulator's PTP/IP port
// (PtpCameraSimProcess::gphotoPortPath()), for tests and benchmarks that talk
// to the simulator without the vendor SDK stand-in.
class GPhotoSimCamera {
public:
    // A model or port that is not found is skipped, and gp_camera_init still runs, so the failure
    // shows up in initResult().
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
        const GPhotoDescriptorZeroGuard keepDescriptorZero;
        m_init = gp_camera_init(m_camera, m_context);
    }
    ~GPhotoSimCamera() {
        const GPhotoDescriptorZeroGuard keepDescriptorZero;
        // A camera whose init failed has no session to end, but its handle and the context are
        // released either way.
        if (m_init == GP_OK) gp_camera_exit(m_camera, m_context);
        gp_camera_unref(m_camera);
        gp_context_unref(m_context);
    }
    // The destructor releases raw handles, so a copy would release them twice.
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

    // On failure `bytes` keeps what it held before the call.
    int preview(QByteArray& bytes) const {
        CameraFile* file = nullptr;
        gp_file_new(&file);
        const int result = gp_camera_capture_preview(m_camera, file, m_context);
        if (result == GP_OK) bytes = dataOf(file);
        gp_file_unref(file);
        return result;
    }

    // For text, radio and menu widgets only: those give a `const char*`, while a toggle or range
    // would write an int or float through the pointer.
    QString configText(const char* name) const {
        CameraWidget* widget = nullptr;
        if (gp_camera_get_single_config(m_camera, name, &widget, m_context) != GP_OK) return {};
        const char* value = nullptr;
        QString text;
        // The string belongs to the widget, so it is copied before gp_widget_free.
        if (gp_widget_get_value(widget, &value) == GP_OK && value) text = QString::fromUtf8(value);
        gp_widget_free(widget);
        return text;
    }

private:
    static QByteArray dataOf(CameraFile* file) {
        const char* data = nullptr;
        unsigned long size = 0;
        if (gp_file_get_data_and_size(file, &data, &size) != GP_OK) return {};
        // This constructor copies the data, which the callers need because they unref the file
        // right after.
        return QByteArray(data, qsizetype(size));
    }

    GPContext* m_context = nullptr;
    Camera* m_camera = nullptr;
    int m_init = GP_ERROR;
};

