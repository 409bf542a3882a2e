#include "EventSettingsSection.h"

namespace {

struct SettingsSectionInfo {
    const char* raw;
    const char* title;
    const char* subtitle;
    const char* systemImage;
    std::optional<SettingsGroup> group;
    bool implemented;
};

SettingsSectionInfo settingsSectionInfo(EventSettingsSection section) {
    using S = EventSettingsSection;
    using G = SettingsGroup;
    switch (section) {
    case S::welcomeScreen:
        return {"welcomeScreen", "Welcome Screen", "Customize what guests see on the start screen",
                "photo.on.rectangle", std::nullopt, true};
    case S::captureMode:
        return {"captureMode", "Capture Mode", "Choose modes, layout, and capture add-ons",
                "camera.fill", G::setUp, true};
    case S::printSetup:
        return {"printSetup", "Print Setup", "Configure automatic printing",
                "printer.fill", G::setUp, true};
    case S::backgroundRemoval:
        return {"backgroundRemoval", "Background Removal", "Remove background using green screen or AI",
                "person.crop.rectangle", G::setUp, false};
    case S::cameraSettings:
        return {"cameraSettings", "Camera Settings", "Choose camera, zoom, and rotation",
                "camera.viewfinder", G::setUp, false};
    case S::stickers:
        return {"stickers", "Stickers", "Let guests add stickers to their photos",
                "face.smiling", G::extras, false};
    case S::effects:
        return {"effects", "Effects", "Filters and beauty mode",
                "wand.and.stars", G::extras, false};
    case S::aiPortraits:
        return {"aiPortraits", "AI Portraits", "Transform photos with AI-powered style presets",
                "sparkles", G::extras, false};
    case S::emailSMS:
        return {"emailSMS", "Email/SMS", "Let guests email or text their photos",
                "envelope.fill", G::sharingAddOns, false};
    case S::sharingSettings:
        return {"sharingSettings", "Sharing Settings", "QR code, AirDrop, and cloud sharing options",
                "square.and.arrow.up", G::sharingAddOns, true};
    case S::virtualAttendant:
        return {"virtualAttendant", "Virtual Attendant", "Lead guests through the experience with video prompts",
                "waveform", G::sharingAddOns, false};
    case S::disclaimer:
        return {"disclaimer", "Disclaimer", "Require guests to accept a disclaimer",
                "doc.text", G::sharingAddOns, false};
    case S::survey:
        return {"survey", "Survey", "Ask guests to answer a survey",
                "list.bullet.clipboard", G::sharingAddOns, false};
    case S::sharingStatus:
        return {"sharingStatus", "Sharing Status", "See how your guests share",
                "chart.bar.fill", G::more, false};
    case S::lockPin:
        return {"lockPin", "Lock PIN", "Prevent guests from changing event settings",
                "lock.fill", G::more, false};
    case S::account:
        return {"account", "Account", "Signed-in account and devices",
                "person.crop.circle", G::more, false};
    case S::about:
        return {"about", "About", "App version and support",
                "info.circle", G::more, false};
    }
    return {"", "", "", "", std::nullopt, false};
}

}  // namespace

QString rawValue(EventSettingsSection section) { return QString::fromLatin1(settingsSectionInfo(section).raw); }
QString title(EventSettingsSection section) { return QString::fromUtf8(settingsSectionInfo(section).title); }
QString subtitle(EventSettingsSection section) { return QString::fromUtf8(settingsSectionInfo(section).subtitle); }
QString systemImage(EventSettingsSection section) { return QString::fromLatin1(settingsSectionInfo(section).systemImage); }
std::optional<SettingsGroup> group(EventSettingsSection section) { return settingsSectionInfo(section).group; }
bool isImplemented(EventSettingsSection section) { return settingsSectionInfo(section).implemented; }
