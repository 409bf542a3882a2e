// The live settings the previewed guest screens read, built from the
// editor's unsaved interface and capture-modes bodies.

#include "DevicePreviewPanelModel.h"

#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"

namespace {

// An empty text means no address for these two fields.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    // A missing text and an empty one become the same value, so going from one to the other in the
    // editor causes no write in put().
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// Writes a field only when it changes: every write of the live settings
// notifies, and the shown screen need not redo what an edit left alone.
template <typename Value, typename Getter, typename Setter>
void put(BoothSettings& s, Getter get, Setter set, const Value& value) {
    // The getter and setter are passed as member pointers, so each call has to name a matching
    // pair: a getter of another field would compare the wrong value and skip or repeat writes.
    if (!((s.*get)() == value)) (s.*set)(value);
}

}  // namespace

// The caller owns the result. It is filled once here and does not follow later edits by itself;
// for that, pass the same object to fillPreviewSettings() again, as
// DevicePreviewScreenModel::refill() does.
std::unique_ptr<BoothSettings> DevicePreviewPanelModel::previewBoothSettings() {
    auto settings = std::make_unique<BoothSettings>();
    fillPreviewSettings(*settings);
    return settings;
}

// Goes through the whole form on each call and relies on put() to leave equal fields alone, so it
// suits both a fresh object and one already on show. A form field reaches the previewed screen
// only through a line here, so a new field needs its own.
void DevicePreviewPanelModel::fillPreviewSettings(BoothSettings& s) {
    const InterfaceSettingsUpdate& form = m_inputs.interfaceForm;
    // The compositor's date is remembered once, before setEventDate() is first called below.
    // Without the flag a second fill would take the preview's own date for the earlier one.
    if (!m_wroteEventDate) {
        m_wroteEventDate = true;
        m_eventDateBefore = TemplateCompositor::eventDate();
    }
    // The booth type comes from the event, not from the interface form that feeds most of the
    // other fields.
    put(s, &BoothSettings::boothType, &BoothSettings::setBoothType, m_inputs.event.boothType);
    // Written again whenever the compositor's process-wide date differs (a
    // fresh settings object, or another writer since), else only on a change.
    const std::optional<QDateTime> eventDate = BoothEvent::parseISODate(form.eventDate);
    // put() would not do here, as it looks only at s. Suppose s already holds the form's date but
    // another settings object has since changed the compositor's: the first test finds no
    // difference, the second does, and the date is written again.
    if (s.eventDate() != eventDate || TemplateCompositor::eventDate() != eventDate) s.setEventDate(eventDate);
    put(s, &BoothSettings::disclaimerTitle, &BoothSettings::setDisclaimerTitle, form.disclaimerTitle);
    put(s, &BoothSettings::disclaimerBody, &BoothSettings::setDisclaimerBody, form.disclaimerBody);
    put(s, &BoothSettings::standbyScreenMessage, &BoothSettings::setStandbyScreenMessage, form.standbyScreenMessage);
    put(s, &BoothSettings::standbyScreenMessageHidden, &BoothSettings::setStandbyScreenMessageHidden,
        form.standbyScreenMessageHidden);
    put(s, &BoothSettings::standbyScreenMediaUrl, &BoothSettings::setStandbyScreenMediaUrl,
        nonEmpty(form.standbyScreenMediaUrl));
    // interfaceContent() reads this switch from the form to choose between the screen and
    // "inactive"; here it is copied for the screen itself.
    put(s, &BoothSettings::eventAutoStartEnabled, &BoothSettings::setEventAutoStartEnabled, form.eventAutoStartEnabled);
    put(s, &BoothSettings::eventAutoStartDurationMinutes, &BoothSettings::setEventAutoStartDurationMinutes,
        form.eventAutoStartDurationMinutes);
    put(s, &BoothSettings::eventAutoStartBackgroundUrl, &BoothSettings::setEventAutoStartBackgroundUrl,
        nonEmpty(form.eventAutoStartBackgroundUrl));
    put(s, &BoothSettings::handsFreeModeEnabled, &BoothSettings::setHandsFreeModeEnabled, form.handsFreeModeEnabled);
    // The names differ on the two sides: the form's start title and subtitle become the event's
    // title and subtitle in the settings.
    put(s, &BoothSettings::eventTitle, &BoothSettings::setEventTitle, form.startTitle);
    put(s, &BoothSettings::eventSubtitle, &BoothSettings::setEventSubtitle, form.startSubtitle);
    // Names that fromRaw() does not know are left out, and the set drops order and repeats. One
    // known name listed twice beside an unknown one gives a set of one mode, and reordering the
    // list in the editor causes no write.
    QSet<CaptureMode> modes;
    for (const QString& raw : m_inputs.modesForm.captureModes)
        if (const std::optional<CaptureMode> mode = fromRaw<CaptureMode>(raw)) modes.insert(*mode);
    put(s, &BoothSettings::captureModes, &BoothSettings::setCaptureModes, modes);
    put(s, &BoothSettings::backgroundStartColorHex, &BoothSettings::setBackgroundStartColorHex,
        form.backgroundStartColorHex);
    put(s, &BoothSettings::primaryColorHex, &BoothSettings::setPrimaryColorHex, form.primaryColorHex);
    put(s, &BoothSettings::titleColorHex, &BoothSettings::setTitleColorHex, form.titleColorHex);
    put(s, &BoothSettings::subtitleColorHex, &BoothSettings::setSubtitleColorHex, form.subtitleColorHex);
    put(s, &BoothSettings::galleryButtonMode, &BoothSettings::setGalleryButtonMode, form.galleryButtonMode);
    put(s, &BoothSettings::startScreenButtonsPosition, &BoothSettings::setStartScreenButtonsPosition,
        form.startScreenButtonsPosition);
    put(s, &BoothSettings::startScreenButtonsGlass, &BoothSettings::setStartScreenButtonsGlass,
        form.startScreenButtonsGlass);
    put(s, &BoothSettings::startScreenButtonIconScale, &BoothSettings::setStartScreenButtonIconScale,
        form.startScreenButtonIconScale);
    put(s, &BoothSettings::startScreenButtonsCustomLayout, &BoothSettings::setStartScreenButtonsCustomLayout,
        form.startScreenButtonsCustomLayout);
    put(s, &BoothSettings::startScreenButtonPositions, &BoothSettings::setStartScreenButtonPositions,
        form.startScreenButtonPositions);
    put(s, &BoothSettings::startScreenBackgroundMode, &BoothSettings::setStartScreenBackgroundMode,
        form.startScreenBackgroundMode);
    // Unlike the standby and auto start addresses above, this one is passed on as it stands,
    // without nonEmpty(), so an empty text remains an empty text.
    put(s, &BoothSettings::startScreenImageUrl, &BoothSettings::setStartScreenImageUrl, form.startScreenImageUrl);
    put(s, &BoothSettings::startScreenImageFit, &BoothSettings::setStartScreenImageFit, form.startScreenImageFit);
    put(s, &BoothSettings::startTitleFontFamily, &BoothSettings::setStartTitleFontFamily, form.startTitleFontFamily);
    put(s, &BoothSettings::startTitleFontSize, &BoothSettings::setStartTitleFontSize, form.startTitleFontSize);
    put(s, &BoothSettings::startMessageHidden, &BoothSettings::setStartMessageHidden, form.startMessageHidden);
    put(s, &BoothSettings::buttonIconColorHex, &BoothSettings::setButtonIconColorHex, form.buttonIconColorHex);
    put(s, &BoothSettings::captureButtonLabelColorHex, &BoothSettings::setCaptureButtonLabelColorHex,
        form.captureButtonLabelColorHex);
    put(s, &BoothSettings::captureButtonFontFamily, &BoothSettings::setCaptureButtonFontFamily,
        form.captureButtonFontFamily);
    put(s, &BoothSettings::captureButtonCustomizations, &BoothSettings::setCaptureButtonCustomizations,
        form.captureButtonCustomizations);
    put(s, &BoothSettings::customizeButtonsEnabled, &BoothSettings::setCustomizeButtonsEnabled,
        form.customizeButtonsEnabled);
}
