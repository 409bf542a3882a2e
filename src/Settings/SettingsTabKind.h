#pragma once

#include "Settings/SettingsTabTiming.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The settings tabs that load the event document and autosave a body (every
// tab of the editor but the event information tab).
namespace SettingsTabKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsTabKind)
enum class SettingsTabKind { interface, camera, modes, effects, branding, liveGallery, sharing, sharingStation, printing };
Q_ENUM_NS(SettingsTabKind)
}  // namespace SettingsTabKinds
using SettingsTabKind = SettingsTabKinds::SettingsTabKind;

// How the tabs differ, one row per tab. Everything not here is the same for
// every tab.
struct SettingsTabRules {
    // The sentence of a failed load; empty: the failure's own text.
    QString loadFailureText;
    // A save refused with the service's code "EVENT_PAST" shows the
    // service's message instead of the standard sentence.
    bool eventPastShowsServiceMessage = false;
    // Every save failure shows its own text (the APIError's description).
    bool saveFailureOwnText = false;
    // The modes tab's debug log lines around a save.
    bool logsSaves = false;
    // The name its debug log lines give the tab.
    QString logName;
    // An optional key the event held at load and the body no longer holds
    // is sent as null, so the service drops it (left out, its merge would
    // keep the old value).
    bool clearsWithNull = false;

    static const SettingsTabRules& of(SettingsTabKind kind);
    static std::chrono::milliseconds pause(SettingsTabKind kind, const SettingsTabTiming& timing);
    static std::chrono::milliseconds savedShown(SettingsTabKind kind, const SettingsTabTiming& timing);
};

// "Couldn't save changes. Try again."
QString settingsSaveFailureText();
