#include "EventSettingsSection.h"

namespace {

struct SettingsSectionInfo {
    const char* raw;
    const char* title;
    const char* systemImage;
    std::optional<SettingsGroup> group;
    bool implemented;
};

SettingsSectionInfo settingsSectionInfo(EventSettingsSection section) {
    using S = EventSettingsSection;
    using G = SettingsGroup;
    switch (section) {
    case S::welcomeScreen: return {"welcomeScreen", "Welcome Screen", "photo.on.rectangle", std::nullopt, true};
    case S::captureMode: return {"captureMode", "Capture Mode", "camera.fill", G::setUp, true};
    case S::printSetup: return {"printSetup", "Print Setup", "printer.fill", G::setUp, true};
    case S::backgroundRemoval:
        return {"backgroundRemoval", "Background Removal", "person.crop.rectangle", G::setUp, false};
    case S::cameraSettings: return {"cameraSettings", "Camera Settings", "camera.viewfinder", G::setUp, false};
    case S::stickers: return {"stickers", "Stickers", "face.smiling", G::extras, false};
    case S::effects: return {"effects", "Effects", "wand.and.stars", G::extras, false};
    case S::aiPortraits: return {"aiPortraits", "AI Portraits", "sparkles", G::extras, false};
    case S::emailSMS: return {"emailSMS", "Email/SMS", "envelope.fill", G::sharingAddOns, false};
    case S::sharingSettings:
        return {"sharingSettings", "Sharing Settings", "square.and.arrow.up", G::sharingAddOns, true};
    case S::virtualAttendant: return {"virtualAttendant", "Virtual Attendant", "waveform", G::sharingAddOns, false};
    case S::disclaimer: return {"disclaimer", "Disclaimer", "doc.text", G::sharingAddOns, false};
    case S::survey: return {"survey", "Survey", "list.bullet.clipboard", G::sharingAddOns, false};
    case S::sharingStatus: return {"sharingStatus", "Sharing Status", "chart.bar.fill", G::more, false};
    case S::lockPin: return {"lockPin", "Lock PIN", "lock.fill", G::more, false};
    case S::account: return {"account", "Account", "person.crop.circle", G::more, false};
    case S::about: return {"about", "About", "info.circle", G::more, false};
    }
    return {"", "", "", std::nullopt, false};
}

}  // namespace

QString rawValue(EventSettingsSection section) { return QString::fromLatin1(settingsSectionInfo(section).raw); }
QString title(EventSettingsSection section) { return QString::fromUtf8(settingsSectionInfo(section).title); }
QString systemImage(EventSettingsSection section) { return QString::fromLatin1(settingsSectionInfo(section).systemImage); }
std::optional<SettingsGroup> group(EventSettingsSection section) { return settingsSectionInfo(section).group; }
bool isImplemented(EventSettingsSection section) { return settingsSectionInfo(section).implemented; }
