// The interface tab's previews: which guest screen each section shows, the
// start screen's background and the virtual booth page.

#include "DevicePreviewPanelModel.h"

#include "Core/HexColor.h"
#include "Core/WebURL.h"
#include "Settings/EventSettingsViewModel.h"

// Picks the screen by key from the editor's unsaved form. The five sections that can answer
// "inactive" are the same five for which inactiveTitle() and inactiveHint() have a text, so a new
// one has to be added in all three.
QString DevicePreviewPanelModel::interfaceContent() const {
    const InterfaceSettingsUpdate& form = m_inputs.interfaceForm;
    switch (m_inputs.interfaceSub) {
        case InterfaceSubSection::attractScreen:
            // This section has no switch in the form: it counts as active once an attract screen
            // is chosen.
            return m_inputs.selectedAttractScreen ? QStringLiteral("attract") : QStringLiteral("inactive");
        case InterfaceSubSection::startScreen:
            return QStringLiteral("startScreen");
        case InterfaceSubSection::standbyScreen:
            return form.standbyScreenEnabled ? QStringLiteral("standby") : QStringLiteral("inactive");
        case InterfaceSubSection::eventAutoStart:
            return form.eventAutoStartEnabled ? QStringLiteral("operatingHours") : QStringLiteral("inactive");
        case InterfaceSubSection::disclaimer:
            return form.disclaimerEnabled ? QStringLiteral("disclaimer") : QStringLiteral("inactive");
        case InterfaceSubSection::handsFree:
            return form.handsFreeModeEnabled ? QStringLiteral("handsFree") : QStringLiteral("inactive");
        // The editor offers no preview for these three; the default screen stands
        // in should one be shown anyway.
        case InterfaceSubSection::screenOrientation:
        case InterfaceSubSection::digitalHost:
        case InterfaceSubSection::lockPin:
        case InterfaceSubSection::virtualHeader:
        case InterfaceSubSection::virtualBackground:
        case InterfaceSubSection::virtualFullScreen:
        case InterfaceSubSection::virtualStartButton:
            break;
    }
    return QStringLiteral("default");
}

// Joins a section name and a shared ending, as in "Disclaimer is not active". The ending brings
// its own leading space. Sections that are never inactive return early with an empty text, so the
// ending does not appear alone.
QString DevicePreviewPanelModel::inactiveTitle() const {
    QString name;
    switch (m_inputs.interfaceSub) {
        case InterfaceSubSection::attractScreen:
            name = tr("Attract screen");
            break;
        case InterfaceSubSection::standbyScreen:
            name = tr("Standby screen");
            break;
        case InterfaceSubSection::eventAutoStart:
            name = tr("Event Auto Start");
            break;
        case InterfaceSubSection::disclaimer:
            name = tr("Disclaimer");
            break;
        case InterfaceSubSection::handsFree:
            name = tr("Hands-Free Mode");
            break;
        default:
            return {};
    }
    return name + tr(" is not active");
}

QString DevicePreviewPanelModel::inactiveHint() const {
    switch (m_inputs.interfaceSub) {
        case InterfaceSubSection::attractScreen:
            // The attract screen is turned on by choosing one, hence a different hint from the
            // four sections that have a switch.
            return tr("Choose an attract screen to see it here.");
        case InterfaceSubSection::standbyScreen:
        case InterfaceSubSection::eventAutoStart:
        case InterfaceSubSection::disclaimer:
        case InterfaceSubSection::handsFree:
            return tr("Turn it on to see how it looks.");
        default:
            return {};
    }
}

// With nothing chosen this is an invalid QVariant, which QML reads as undefined.
QVariant DevicePreviewPanelModel::attractScreen() const {
    if (!m_inputs.selectedAttractScreen) return {};
    return QVariant::fromValue(*m_inputs.selectedAttractScreen);
}

QString DevicePreviewPanelModel::startBackground() const {
    const InterfaceSettingsUpdate& form = m_inputs.interfaceForm;
    // Image mode counts only when startImageUrl() yields a usable address. With mode "image" and
    // no address, the camera test fails too and the result is "color", as it is for an unknown
    // mode.
    if (form.startScreenBackgroundMode == QLatin1String("image") && !startImageUrl().isEmpty())
        return QStringLiteral("image");
    // The same mode makes wantsLiveCamera() true while the start screen section is open, so the
    // background and the live view rule have to agree on this word.
    if (form.startScreenBackgroundMode == QLatin1String("camera")) return QStringLiteral("camera");
    return QStringLiteral("color");
}

// A missing address and one that webURL() does not accept both come back as an empty QUrl, which
// is what startBackground() tests for.
QUrl DevicePreviewPanelModel::startImageUrl() const {
    const std::optional<QString>& text = m_inputs.interfaceForm.startScreenImageUrl;
    if (!text) return {};
    return webURL(*text).value_or(QUrl());
}

bool DevicePreviewPanelModel::startImageContain() const {
    // Any value other than exactly "contain" answers false.
    return m_inputs.interfaceForm.startScreenImageFit == QLatin1String("contain");
}

QColor DevicePreviewPanelModel::startBackgroundColor() const {
    return colorFromHex(m_inputs.interfaceForm.backgroundStartColorHex);
}

// An empty QUrl stands both for an event without a link and for a link from which no address could
// be made.
QUrl DevicePreviewPanelModel::virtualPageUrl() const {
    if (!m_inputs.virtualBoothLink) return {};
    return EventSettingsViewModel::virtualBoothURL(*m_inputs.virtualBoothLink).value_or(QUrl());
}
