// The live settings the previewed guest screens read, built from the
// editor's unsaved interface and capture-modes bodies.

#include "DevicePreviewPanelModel.h"

#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"

namespace {

// An empty text means no address for these two fields.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

std::unique_ptr<BoothSettings> DevicePreviewPanelModel::previewBoothSettings() {
    auto settings = std::make_unique<BoothSettings>();
    fillPreviewSettings(*settings);
    return settings;
}

void DevicePreviewPanelModel::fillPreviewSettings(BoothSettings& s) {
    const InterfaceSettingsUpdate& form = m_inputs.interfaceForm;
    if (!m_wroteEventDate) {
        m_wroteEventDate = true;
        m_eventDateBefore = TemplateCompositor::eventDate();
    }
    s.setBoothType(m_inputs.event.boothType);
    s.setEventDate(BoothEvent::parseISODate(form.eventDate));
    s.setDisclaimerTitle(form.disclaimerTitle);
    s.setDisclaimerBody(form.disclaimerBody);
    s.setStandbyScreenMessage(form.standbyScreenMessage);
    s.setStandbyScreenMessageHidden(form.standbyScreenMessageHidden);
    s.setStandbyScreenMediaUrl(nonEmpty(form.standbyScreenMediaUrl));
    s.setEventAutoStartEnabled(form.eventAutoStartEnabled);
    s.setEventAutoStartDurationMinutes(form.eventAutoStartDurationMinutes);
    s.setEventAutoStartBackgroundUrl(nonEmpty(form.eventAutoStartBackgroundUrl));
    s.setHandsFreeModeEnabled(form.handsFreeModeEnabled);
    s.setEventTitle(form.startTitle);
    s.setEventSubtitle(form.startSubtitle);
    QSet<CaptureMode> modes;
    for (const QString& raw : m_inputs.modesForm.captureModes)
        if (const std::optional<CaptureMode> mode = fromRaw<CaptureMode>(raw)) modes.insert(*mode);
    s.setCaptureModes(modes);
    s.setBackgroundStartColorHex(form.backgroundStartColorHex);
    s.setPrimaryColorHex(form.primaryColorHex);
    s.setTitleColorHex(form.titleColorHex);
    s.setSubtitleColorHex(form.subtitleColorHex);
    s.setGalleryButtonMode(form.galleryButtonMode);
    s.setStartScreenButtonsPosition(form.startScreenButtonsPosition);
    s.setStartScreenButtonsGlass(form.startScreenButtonsGlass);
    s.setStartScreenButtonIconScale(form.startScreenButtonIconScale);
    s.setStartScreenButtonsCustomLayout(form.startScreenButtonsCustomLayout);
    s.setStartScreenButtonPositions(form.startScreenButtonPositions);
    s.setStartScreenBackgroundMode(form.startScreenBackgroundMode);
    s.setStartScreenImageUrl(form.startScreenImageUrl);
    s.setStartScreenImageFit(form.startScreenImageFit);
    s.setStartTitleFontFamily(form.startTitleFontFamily);
    s.setStartTitleFontSize(form.startTitleFontSize);
    s.setStartMessageHidden(form.startMessageHidden);
    s.setButtonIconColorHex(form.buttonIconColorHex);
    s.setCaptureButtonLabelColorHex(form.captureButtonLabelColorHex);
    s.setCaptureButtonFontFamily(form.captureButtonFontFamily);
    s.setCaptureButtonCustomizations(form.captureButtonCustomizations);
    s.setCustomizeButtonsEnabled(form.customizeButtonsEnabled);
}
