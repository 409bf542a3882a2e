#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BoothSettings;
Q_MOC_INCLUDE("Model/BoothSettings.h")

// What a tap on the gallery button does, by the event's gallery button mode:
// "cloud" opens the event's gallery page in the default browser (nothing
// without one), "device" asks for the device gallery over the whole window,
// any other value does nothing. GUI thread only.
class GalleryLaunchButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
public:
    enum class Action { none, openWebGallery, showDeviceGallery };

    using QObject::QObject;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);

    Action action() const;
    Q_INVOKABLE void tap();

    // For tests: where "cloud" pages go (the desktop's browser by default).
    void setOpener(std::function<void(const QUrl&)> opener) { m_opener = std::move(opener); }

Q_SIGNALS:
    void settingsChanged();
    // The device gallery of the event's captures is asked for.
    void deviceGalleryRequested();

private:
    QPointer<BoothSettings> m_settings;
    std::function<void(const QUrl&)> m_opener;
};
