/*
 * Maps the current settings to one of three actions on each request, without caching the result;
 * tap() asks action() afresh and then either opens a page or emits a signal for the owner to
 * handle.
 */
#include "GalleryLaunchButtonModel.h"

#include "Model/BoothSettings.h"

#include <QDesktopServices>

void GalleryLaunchButtonModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

GalleryLaunchButtonModel::Action GalleryLaunchButtonModel::action() const {
    if (!m_settings) return Action::none;
    const QString& mode = m_settings->galleryButtonMode();
    if (mode == QLatin1String("cloud"))
        return m_settings->galleryURL().isEmpty() ? Action::none : Action::openWebGallery;
    if (mode == QLatin1String("device")) return Action::showDeviceGallery;
    return Action::none;
}

void GalleryLaunchButtonModel::tap() {
    switch (action()) {
    case Action::none: return;
    case Action::openWebGallery:
        // m_settings needs no null check here, because action() returns openWebGallery only after
        // finding it set.
        if (m_opener) m_opener(m_settings->galleryURL());
        else QDesktopServices::openUrl(m_settings->galleryURL());
        return;
    case Action::showDeviceGallery: Q_EMIT deviceGalleryRequested(); return;
    }
}
