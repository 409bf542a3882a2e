/*
 * Supplies the start screen's video address from the settings and latches the first tap, so
 * dismissed() is sent once in the object's lifetime.
 */
#include "Guest/VirtualAttendantStartScreenOverlayModel.h"

#include "Core/WebURL.h"
#include "Model/BoothSettings.h"

std::optional<QUrl> VirtualAttendantStartScreenOverlayModel::startScreenVideoURL(const BoothSettings& settings) {
    if (!settings.virtualAttendantEnabled() || !settings.vaStartScreenUrl()) return std::nullopt;
    return webURL(*settings.vaStartScreenUrl());
}

void VirtualAttendantStartScreenOverlayModel::tap() {
    if (m_dismissed) return;
    m_dismissed = true;
    Q_EMIT dismissed();
}
