#pragma once

#include "Model/SettingsGroup.h"
#include "Model/Vocabulary.h"

#include <array>
#include <optional>

// The settings categories of an event on the device, in the event menu's
// order. Only the welcome screen, capture mode, print setup and sharing
// settings have screens of their own (`isImplemented`); the others show a
// placeholder. The welcome screen belongs to no group: the menu reaches it
// through its preview card.
enum class EventSettingsSection {
    welcomeScreen,
    captureMode,
    printSetup,
    backgroundRemoval,
    cameraSettings,
    stickers,
    effects,
    aiPortraits,
    emailSMS,
    sharingSettings,
    virtualAttendant,
    disclaimer,
    survey,
    sharingStatus,
    lockPin,
    account,
    about,
};

template <>
struct Vocabulary<EventSettingsSection> {
    using S = EventSettingsSection;
    static constexpr std::array cases{S::welcomeScreen, S::captureMode,     S::printSetup, S::backgroundRemoval,
                                      S::cameraSettings, S::stickers,       S::effects,    S::aiPortraits,
                                      S::emailSMS,       S::sharingSettings, S::virtualAttendant,
                                      S::disclaimer,     S::survey,         S::sharingStatus, S::lockPin,
                                      S::account,        S::about};
};

// The case's name ("welcomeScreen", …).
QString rawValue(EventSettingsSection section);
// "Welcome Screen", "Capture Mode", …
QString title(EventSettingsSection section);
// The line under the title on the category's screen ("Configure automatic
// printing", …).
QString subtitle(EventSettingsSection section);
// The platform symbol of the category ("photo.on.rectangle", …).
QString systemImage(EventSettingsSection section);
std::optional<SettingsGroup> group(EventSettingsSection section);
bool isImplemented(EventSettingsSection section);

inline size_t qHash(EventSettingsSection section, size_t seed = 0) { return ::qHash(int(section), seed); }
